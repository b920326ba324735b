#pragma once
#include "history/RapListEditor.h"
#include <QDialog>

class QListWidget;
class QPushButton;
class TpRaporty;

// "Lista Raportów": every report of the section, sorted; "Otwórz" (also a double click) edits the
// chosen one in the report dialog or, for a network report, in the network-report dialog; "Nowy",
// "Sieciowy", "Kopiuj" and "Usuń" change the section at once. No report is generated while it is
// open.
class XRapLstEd : public QDialog {
    Q_OBJECT
public:
    explicit XRapLstEd(TpRaporty& section, QWidget* parent = nullptr);
    // Runs the list modally; without a section it ends at once as cancelled.
    static int Run(TpRaporty* section, QWidget* parent = nullptr);

    RapListEditor& Editor() { return editor_; }
    QListWidget* List() const { return list_; }
    QPushButton* OpenButton() const { return open_; }
    QPushButton* EndButton() const { return end_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* NetworkButton() const { return network_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* DeleteButton() const { return delete_; }

    // "Otwórz" stays in the list; Enter opens the chosen report.
    void accept() override;
    void OnNew();
    void OnNetwork();
    void OnCopy();
    void OnDelete();

private:
    TpRaporty& section_;
    RapListEditor editor_;
    QListWidget* list_;
    QPushButton* open_;
    QPushButton* end_;
    QPushButton* new_;
    QPushButton* network_;
    QPushButton* copy_;
    QPushButton* delete_;

    int SelectedRow() const;
    void ShowLines(int select);
};
