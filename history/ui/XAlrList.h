#pragma once
#include "history/AlrListEditor.h"
#include <QDialog>

class QComboBox;
class QListWidget;
class QPushButton;
class TpAlarmy;

// "Konfiguracja Alarmów": the alarm definitions of the chosen group, with "Nowy", "Zmień",
// "Usuń", "Kopiuj", "Wytnij", "Wstaw" and the groups ("Filtry").
class XAlrList : public QDialog {
    Q_OBJECT
public:
    explicit XAlrList(TpAlarmy& section, QWidget* parent = nullptr);
    static int Run(TpAlarmy* section, QWidget* parent = nullptr);

    AlrListEditor& Editor() { return editor_; }
    QListWidget* List() const { return list_; }
    QComboBox* Filter() const { return filter_; }
    QPushButton* Button(const QString& text) const;

    void OnNew();
    void OnChange();
    void OnDelete();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnGroups();

private:
    TpAlarmy& section_;
    AlrListEditor editor_;
    QListWidget* list_;
    QComboBox* filter_;
    void FillFilter();
    void ShowLines(int select = -1);
};
