#pragma once
#include "automation/ui/ScriptEditForm.h"
#include <QDialog>
#include <memory>

class ElementList;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class ScriptHost;
class TagProg;

// "Właściwości skryptu": a script's name, its cyclic flag ("okres") and period, and its list of
// statements (several rows may be selected) with "Dodaj", "Usuń", "Wstaw", "Kopiuj", "Wytnij" and
// "Zmień". The list buttons act on the script at once; OK stores the name, flag and period.
class XProgEd : public QDialog {
    Q_OBJECT
public:
    explicit XProgEd(QWidget* parent = nullptr);
    ~XProgEd() override;

    // The script edited (not owned); without one the dialog ends at once as cancelled.
    void SetScript(TagProg* script) { script_ = script; }
    void SetSelectedRow(int row) { selectRow_ = row; }
    // The statement clipboard (the scripts section's); none: the dialog keeps one of its own.
    void SetClipboard(ElementList* clipboard) { clipboard_ = clipboard; }
    void SetHost(ScriptHost* host) { host_ = host; }

    bool Initialise();
    int exec() override;
    void accept() override;

    ScriptEditForm* Form() const { return form_.get(); }
    QListWidget* List() const { return list_; }
    QCheckBox* CyclicBox() const { return cyclic_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* PeriodEdit() const { return period_; }
    QPushButton* AddButton() const { return add_; }
    QPushButton* DeleteButton() const { return delete_; }
    QPushButton* PasteButton() const { return paste_; }
    QPushButton* CopyButton() const { return copy_; }
    QPushButton* CutButton() const { return cut_; }
    QPushButton* ChangeButton() const { return change_; }
    // The selected rows, in row order.
    QList<int> Selected() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    TagProg* script_ = nullptr;
    ElementList* clipboard_ = nullptr;
    ScriptHost* host_ = nullptr;
    int selectRow_ = -1;
    bool initialised_ = false;
    std::unique_ptr<ScriptEditForm> form_;

    QListWidget* list_;
    QCheckBox* cyclic_;
    QLineEdit* name_;
    QLineEdit* period_;
    QPushButton* add_;
    QPushButton* delete_;
    QPushButton* paste_;
    QPushButton* copy_;
    QPushButton* cut_;
    QPushButton* change_;

    void Fill(const QList<int>& select);
    void Add();
    void Change();
};
