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
