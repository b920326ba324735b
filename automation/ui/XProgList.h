#pragma once
#include "automation/ui/ScriptListForm.h"
#include <QDialog>
#include <memory>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TpProg;

// "Lista skryptów": the scripts of the section by name, with "Nowy", "Usuń" and "Kopiuj" acting on
// the section at once and a double click editing a script. In select mode it is the script picker
// "Wybierz program": "Usuń" reads "Anuluj" and a double click chooses.
class XProgList : public QDialog {
    Q_OBJECT
public:
    explicit XProgList(QWidget* parent = nullptr);
    ~XProgList() override;

    // The section listed (not owned); without one the dialog ends at once as cancelled.
    void SetSection(TpProg* section) { section_ = section; }
    void SetSelectMode() { selectMode_ = true; }
    // The row (the script's index) selected when the dialog opens; -1 none.
    void SetSelected(int row) { chosen_ = row; }
    // After OK: the selected row, -1 none.
    int GetSelected() const { return chosen_; }
    // Whether the buttons, or a picker opened from a script dialog, changed the section's scripts.
    bool Changed() const;

    // The script picker over the section, preselected on that index: true and the chosen index
    // (-1: none selected) on OK.
    static bool PickScript(TpProg& section, int& index, QWidget* parent = nullptr, bool* changed = nullptr);

    bool Initialise();
    int exec() override;
    void accept() override;

    QListWidget* List() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* CopyButton() const { return copy_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TpProg* section_ = nullptr;
    bool selectMode_ = false;
    int chosen_ = -1;
    bool initialised_ = false;
    int openedRevision_ = 0;
    std::unique_ptr<ScriptListForm> form_;

    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* new_;
    QPushButton* delete_;
    QPushButton* copy_;

    // The rows again, that one selected.
    void Fill(int select);
    int SelectedRow() const;
    void New();
    void CopySelected();
    void DeleteSelected();
    void Open(QListWidgetItem* item);
};
