#pragma once
#include "app/ui/UserListModel.h"
#include <QDialog>
#include <functional>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QPushButton;
class TpLogIn;

// "Lista użytkowników": the project's users, sorted by text. "Dodaj", "Zmień" and "Usuń" change
// the section at once; "Zapisz" saves the project (with an administrator among the users) and
// ends the dialog; "Koniec" only closes it.
class XLogLst : public QDialog {
    Q_OBJECT
public:
    // The saver saves the project: 1 when saved.
    using Saver = std::function<int()>;

    XLogLst(TpLogIn* section, Saver saver, QWidget* parent = nullptr);
    // Without a section the dialog ends at once as cancelled; without the right to change the
    // users it says so and ends as cancelled. With it, its buttons change the users until it
    // closes.
    int exec() override;

    QListWidget* List() const { return list_; }
    QPushButton* SaveButton() const { return save_; }
    QPushButton* EndButton() const { return end_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* DeleteButton() const { return delete_; }
    // The id of a line's user (its item data).
    static int32_t IdOf(const QListWidget* list, int row);

    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnSave();

private:
    TpLogIn* section_;
    Saver saver_;
    std::optional<UserListModel> model_;
    QListWidget* list_;
    QPushButton* save_;
    QPushButton* end_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* delete_;

    QListWidgetItem* InsertLine(const UserListModel::Line& line);
    void RemoveLine(int32_t id);
    int SelectedId() const;
};
