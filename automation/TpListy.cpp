/*
 * Keeps the text lists in one container that is made on first need and deleted with the section.
 * Read and the list dialog work on that container, lookups walk it by id, and Write stores it
 * behind the next id and a count.
 */
#include "automation/TpListy.h"
#include "automation/TagLista.h"
#include "core/ui/XLista.h"
#include "platform/Archive.h"

TpListy::TpListy() = default;

TpListy::~TpListy()
{
    delete lists_;
}

ElementList* TpListy::GetLists()
{
    if (!lists_)
        lists_ = new ElementList;
    return lists_;
}

void TpListy::GetListName(int id, QString& text) const
{
    if (!lists_) {
        text.clear();
        return;
    }
    if (const TagLista* list = FindList(id))
        text = list->GetName();
}

TagLista* TpListy::FindList(int id) const
{
    if (!lists_)
        return nullptr;
    for (Tav_Element* item : *lists_) {
        auto* list = static_cast<TagLista*>(item);
        if (list->GetId() == id)
            return list;
    }
    return nullptr;
}

void TpListy::Reset()
{
    if (lists_)
        lists_->Clear();
    nextId_ = 0;
}

int TpListy::AddList(const TagLista& list)
{
    // The container needs its own heap copy: Read passes a local that is gone after each pass of
    // its loop.
    GetLists()->AddTail(new TagLista(list));
    return 1;
}

int TpListy::Read(Archive& ar)
{
    try {
        nextId_ = ar.ReadInt32();
        const int32_t count = ar.ReadInt32();
        // Caught below, so a negative count ends in 0 like a file error; a count of 0 reads no
        // lists.
        if (count < 0)
            throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba list tekstów"));
        for (int32_t i = 0; i < count; ++i) {
            TagLista list;
            if (!list.Load(ar))
                return 0;
            if (!AddList(list))
                return 0;
        }
        ar.ReadInt32();   // reserved
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

int TpListy::Write(Archive& ar)
{
    try {
        ar.WriteInt32(nextId_);
        ar.WriteInt32(lists_ ? lists_->Count() : 0);
        if (lists_) {
            for (Tav_Element* item : *lists_)
                static_cast<TagLista*>(item)->Save(ar);
        }
        // Read takes this word after the last list; without it that read would eat into whatever
        // follows in the archive.
        ar.WriteInt32(0);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

bool TpListy::EditLists(QWidget* parent)
{
    TagLista factory;
    return XLista::EditSectionList(QStringLiteral("Zestawienie list tekstów"), GetLists(), factory, nextId_, parent);
}
