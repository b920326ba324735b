#pragma once
#include "core/ElementList.h"
#include <cstdint>

class Archive;
class QWidget;
class TagMenu;

// The menu-extensions section: user menu items, kept in the project file, of which the first 16
// extend the run-time menu bar with the command ids 33500 to 33515.
class TpMenu {
public:
    static constexpr int kFirstCommandId = 33500;
    static constexpr int kMaxMenuItems = 16;

    TpMenu();
    virtual ~TpMenu();
    TpMenu(const TpMenu&) = delete;
    TpMenu& operator=(const TpMenu&) = delete;

    // Deletes every item; the list and the next id stay.
    void Clear();
    // Appends a copy of the item (list created on first use); 1.
    int AddItem(const TagMenu& item);
    // The items (TagMenu); null until created.
    ElementList* GetItems() const { return items_; }
    // The items, created empty on first use (the editor list works on it).
    ElementList* GetOrCreateItems();

    // The section's record in the project file: Read replaces the items and the next id. A file
    // error, or an item that cannot be read, gives 0 (the items read so far stay).
    int Read(Archive& ar);
    int Write(Archive& ar);

    // Appends the names of the first 16 items, in list order, to the menu (a menu bar or a menu)
    // as actions whose data is the command id firstId + position.
    void AppendToMenu(QWidget* menu, int firstId) const;
    // Runs the item at that 0-based position; nothing when there is none.
    void RunItem(int index);

    // "Zdefiniowane pozycje menu": the list dialog over the items (created when absent), numbering
    // new items from the next id, which it keeps however the dialog ends. True when the items
    // changed.
    bool EditItems(QWidget* parent = nullptr);

    int32_t GetNextId() const { return nextId_; }
    void SetNextId(int32_t id) { nextId_ = id; }

private:
    int32_t nextId_ = -1;
    ElementList* items_ = nullptr;
};
