#pragma once
#include <QDialog>

class QListWidget;
class QPushButton;
class TpAlarmy;

// "Grupy alarmów": the alarm groups, sorted by name; every change acts on the section at once.
class XFiltryAlarmow : public QDialog {
    Q_OBJECT
public:
    explicit XFiltryAlarmow(TpAlarmy& section, QWidget* parent = nullptr);
    static int Run(TpAlarmy* section, QWidget* parent = nullptr);
    // A group is found by its name: a name must be non-empty and no other group's (self: the id
    // of the group renamed, -1 for a new one). Empty when the name is fine, else what to say.
    static QString CheckGroupName(const TpAlarmy& section, const QString& name, int self);

    QListWidget* List() const { return list_; }
    QPushButton* NewButton() const { return new_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* DeleteButton() const { return delete_; }

    void OnNew();
    void OnChange();
    void OnDelete();

private:
    TpAlarmy& section_;
    QListWidget* list_;
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* ok_;
    void AddLine(const QString& name, int id);
};
