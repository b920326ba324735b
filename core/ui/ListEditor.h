#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class ElementList;
class QWidget;
class Tav_Element;

// What the list dialog does to its list: numbering of the items, adding through a factory item,
// changing through a scratch copy, deleting after a question, and picking in select mode. Every
// change goes to the list at once; no end of the dialog undoes it.
//
// Ids: an item whose id is below the first id gets the next id when the list is opened; every other
// item keeps its id. The next id is first raised above every id in the list, so an id is never
// given twice, and it only ever grows, so the id of a deleted item is not given again (the owner
// keeps GetNextId after the dialog, however it ended).
class ListEditor {
public:
    struct Row {
        QString text;
        int id = 0;
        Tav_Element* item = nullptr;   // the list's own item
    };

    void SetList(ElementList* list) { list_ = list; }
    // Not owned; its NewInstance makes the new items. Without one nothing can be added.
    void SetFactory(Tav_Element* factory) { factory_ = factory; }
    // The owner's check of an edited item before it goes to the list: `replaced` is the list's item
    // that it would replace, null for a new one; a non-empty text refuses it with that message.
    using Check = std::function<QString(const Tav_Element& item, const Tav_Element* replaced)>;
    void SetCheck(Check check) { check_ = std::move(check); }
    // While an item's Edit runs under Add or Change: the check of the innermost list editing it,
    // applied to the item as it now stands, so that the item's own dialog refuses a name where it
    // is typed and nothing typed after it is lost. Empty outside an edit or without a check.
    static QString CheckEdited(const Tav_Element& item);
    void SetFirstId(int id) { firstId_ = id; }
    void SetNextId(int id) { nextId_ = id; }
    // The next id as it stands (after Open: at least the first id and above every id in the list).
    int GetNextId() const;
    void SetSelectMode(bool on = true) { selectMode_ = on; }
    bool IsSelectMode() const { return selectMode_; }
    void SetSelectedId(int id) { selectedId_ = id; }
    int GetSelectedId() const { return selectedId_; }

    // Numbers the items and builds the rows in list order; false without a list.
    bool Open();
    const std::vector<Row>& Rows() const { return rows_; }
    // In select mode the row of the preselected id; otherwise, or when no item has it, -1.
    int PreselectedRow() const;

    bool CanAdd() const { return !selectMode_ && factory_; }
    bool CanChangeOrDelete() const { return !selectMode_; }

    // "Dodaj": a new item from the factory and its Edit; on OK it gets the next id and is appended
    // with a row. The new row, or -1 when nothing was added.
    int Add();
    // "Zmień": the row's item edited through a copy of it, copied back on OK; the row's text is
    // renewed. True when the item changed.
    bool Change(int row);
    // "Usuń": asks, then deletes the row's item from the list. True when deleted.
    bool Delete(int row, QWidget* parent = nullptr);
    // Select mode: the row's id becomes the selected id (no row: the preset stays).
    void Choose(int row);

    // Whether any command changed the list since Open (the numbering of Open counts too).
    bool Changed() const { return changed_; }

private:
    ElementList* list_ = nullptr;
    Tav_Element* factory_ = nullptr;
    Check check_;
    int firstId_ = 0;
    int64_t nextId_ = 0;   // one past INT32_MAX: no id left
    bool selectMode_ = false;
    int selectedId_ = -1;
    bool changed_ = false;
    std::vector<Row> rows_;

    bool ValidRow(int row) const { return row >= 0 && row < int(rows_.size()); }
    static QString DescriptionOf(Tav_Element* item);
    bool Refused(const Tav_Element& item, const Tav_Element* replaced) const;
    bool EditItem(Tav_Element& item, const Tav_Element* replaced) const;
};
