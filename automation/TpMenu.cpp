/*
 * Keeps the user's menu items in list order and ties them to command numbers by position.
 * AppendToMenu hands out firstId plus position, and RunItem walks the same list to a position, so
 * reordering the list between the two makes a number run another item. Read and Write carry the
 * items and the next id through the project archive.
 */
#include "automation/TpMenu.h"
#include "automation/TagMenu.h"
#include "core/ui/XLista.h"
#include "platform/Archive.h"
#include <QAction>
#include <QWidget>

TpMenu::TpMenu() = default;

TpMenu::~TpMenu()
{
    delete items_;
}

void TpMenu::Clear()
{
    if (items_)
        items_->Clear();
}

ElementList* TpMenu::GetOrCreateItems()
{
    if (!items_)
        items_ = new ElementList;
    return items_;
}

int TpMenu::AddItem(const TagMenu& item)
{
    GetOrCreateItems()->AddTail(new TagMenu(item));
    return 1;
}

int TpMenu::Read(Archive& ar)
{
    // Emptied before the try, so a record that fails at its first word leaves no items rather than
    // the old ones.
    Clear();
    try {
        nextId_ = ar.ReadInt32();
        const int32_t count = ar.ReadInt32();
        if (count < 0)
            throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba pozycji menu"));
        for (int32_t i = 0; i < count; ++i) {
            TagMenu item;
            if (!item.Load(ar))
                return 0;
            if (!AddItem(item))
                return 0;
        }
        ar.ReadInt32();   // reserved
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

int TpMenu::Write(Archive& ar)
{
    try {
        ar.WriteInt32(nextId_);
        ar.WriteInt32(items_ ? items_->Count() : 0);
        if (items_) {
            for (Tav_Element* item : *items_) {
                if (!static_cast<TagMenu*>(item)->Save(ar))
                    return 0;
            }
        }
        ar.WriteInt32(0);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

void TpMenu::AppendToMenu(QWidget* menu, int firstId) const
{
    if (!menu || !items_)
        return;
    int position = 0;
    for (Tav_Element* item : *items_) {
        if (position >= kMaxMenuItems)
            break;
        QAction* action = menu->addAction(static_cast<TagMenu*>(item)->GetName());
        // With firstId 33500 the third item has position 2 and carries 33502; RunItem wants the 2,
        // not the 33502.
        action->setData(firstId + position);
        ++position;
    }
}

void TpMenu::RunItem(int index)
{
    if (!items_ || index < 0 || index >= items_->Count())
        return;
    // A walk by links: running the item may open dialogs whose own walks move the list's cursor.
    int position = 0;
    for (Tav_Element* item : *items_) {
        if (position++ == index) {
            static_cast<TagMenu*>(item)->Run();
            // Leaving at once keeps the loop from following another link after Run, whatever the
            // item did to the list.
            return;
        }
    }
}

bool TpMenu::EditItems(QWidget* parent)
{
    TagMenu factory;
    return XLista::EditSectionList(QStringLiteral("Zdefiniowane pozycje menu"), GetOrCreateItems(), factory, nextId_, parent);
}
