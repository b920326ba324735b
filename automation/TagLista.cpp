/*
 * Keeps a named list of text entries, copies it, stores it and lets the user edit it. The entry
 * list is made only when needed, by GetOrCreateEntries, so the other methods allow for a null
 * list. Save and Load must keep the same order: name, id, count, entries, closing number.
 */
#include "automation/TagLista.h"
#include "core/Tav_String.h"
#include "core/ui/XLista.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Archive.h"
#include "platform/UiServices.h"
#include <QApplication>
#include <memory>

TagLista::TagLista() = default;

TagLista::TagLista(const TagLista& other) : Tav_Element(other)
{
    id_ = other.id_;
    name_ = other.name_;
    CopyEntries(other);
}

TagLista::~TagLista()
{
    delete entries_;
}

void TagLista::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const TagLista*>(&other);
    // Without the test for itself, CopyEntries would clear the very entries it is about to copy.
    if (!src || src == this)
        return;
    id_ = src->id_;
    name_ = src->name_;
    CopyEntries(*src);
}

void TagLista::CopyEntries(const TagLista& other)
{
    if (entries_)
        entries_->Clear();
    if (!other.entries_)
        return;
    ElementList* list = GetOrCreateEntries();
    for (Tav_Element* item : *other.entries_) {
        // Each list deletes with its own entries, so they are copied one by one and never shared.
        auto* entry = new Tav_String;
        entry->CopyFrom(*item);
        list->AddTail(entry);
    }
}

ElementList* TagLista::GetOrCreateEntries()
{
    if (!entries_)
        entries_ = new ElementList;
    return entries_;
}

int TagLista::Save(Archive& ar)
{
    ar.WriteLine(name_);
    ar.WriteInt32(id_);
    ar.WriteInt32(entries_ ? entries_->Count() : 0);
    if (entries_) {
        for (Tav_Element* item : *entries_) {
            // An entry that fails ends the record at once, without the closing number.
            if (!static_cast<Tav_String*>(item)->Save(ar))
                return 0;
        }
    }
    ar.WriteInt32(0);
    return 1;
}

int TagLista::Load(Archive& ar)
{
    name_ = ar.ReadLine();
    id_ = ar.ReadInt32();
    const int32_t count = ar.ReadInt32();
    // Tested before the old entries are cleared; the name and id have already been replaced.
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba elementów listy"));
    ElementList* list = GetOrCreateEntries();
    list->Clear();
    for (int32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<Tav_String>();
        // On failure the entries read so far stay in the list, and the unique_ptr frees the one
        // that failed.
        if (!entry->Load(ar))
            return 0;
        list->AddTail(entry.release());
    }
    ar.ReadInt32();   // reserved
    return 1;
}

int TagLista::Edit()
{
    // Over the list dialog that asked for the edit, so that the offset moves away from it.
    QWidget* parent = QApplication::activeModalWidget();
    XNazwaProf prompt(parent);
    prompt.SetCaption(QStringLiteral("Nazwa Listy Tekstów"));
    prompt.SetText(name_);
    if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
        return 0;
    name_ = prompt.GetText();
    Tav_String factory;
    XLista dialog(parent);
    dialog.SetCaption(QStringLiteral("Lista: ") + name_);
    dialog.SetList(GetOrCreateEntries());
    dialog.SetFactory(&factory);
    dialog.SetOffset(10);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}
