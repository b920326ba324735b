#pragma once
#include "core/ui/ListEditor.h"
#include <QDialog>

class ElementList;
class QListWidget;
class QPushButton;
class Tav_Element;

// "Lista elementów": the list dialog of every list of items in the project (text lists and their
// entries, menu items, databases and their tables and fields, archive records), and in select
// mode the picker of one item. The commands change the list at once (see ListEditor).
class XLista : public QDialog {
    Q_OBJECT
public:
    explicit XLista(QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { caption_ = caption; }
    // Required: without a list the dialog ends at once as cancelled.
    void SetList(ElementList* list) { editor_.SetList(list); }
    void SetFactory(Tav_Element* factory) { editor_.SetFactory(factory); }
    void SetCheck(ListEditor::Check check) { editor_.SetCheck(std::move(check)); }
    void SetSelectMode(bool on = true) { editor_.SetSelectMode(on); }
    void SetSelectedId(int id) { editor_.SetSelectedId(id); }
    void SetFirstId(int id) { editor_.SetFirstId(id); }
    void SetNextId(int id) { editor_.SetNextId(id); }
    // The owner stores this back after the dialog, whichever way it ended.
    int GetNextId() const { return editor_.GetNextId(); }
    // Moves the dialog this many pixels right and down from where it would open.
    void SetOffset(int pixels) { offset_ = pixels; }
    void HideCancel() { hideCancel_ = true; }
    // After OK in select mode: the chosen id (the preset one when no line was selected).
    int GetSelectedId() const { return editor_.GetSelectedId(); }
    // Whether the list changed while the dialog was open.
    bool ChangedList() const { return editor_.Changed(); }

    int exec() override;

    // The editor over a section's list, as the editor's menu opens every one of them: "Anuluj"
    // hidden, ids from the section's counter and back into it however the dialog ends. True when
    // the list changed.
    static bool EditSectionList(const QString& caption, ElementList* list, Tav_Element& factory, int32_t& nextId,
                                QWidget* parent = nullptr, ListEditor::Check check = {});

    QListWidget* ListBox() const { return list_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* ChangeButton() const { return change_; }
    QPushButton* DeleteButton() const { return delete_; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListEditor editor_;
    QString caption_;
    int offset_ = 0;
    bool hideCancel_ = false;
    bool opened_ = false;
    bool moved_ = false;
    QListWidget* list_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* add_;
    QPushButton* change_;
    QPushButton* delete_;

    bool Initialise();
    int SelectedRow() const;
    void SelectRow(int row);
    void OnAdd();
    void OnChange();
    void OnDelete();
    void OnDoubleClick();
};
