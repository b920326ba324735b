/*
 * Keeps the shown lines and the section's alarm definitions tied together by a key. Fill numbers
 * the definitions that pass the filter from 0 and puts the same number into the element's id and
 * the line's key; AlarmAt then goes from a row to its key and, through ByKey, to the definition.
 * Add and Paste take the next key and Delete leaves the other keys alone, so the list need not be
 * filled again after them.
 */
#include "history/AlrListEditor.h"
#include "core/Tav_String.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include <algorithm>

namespace {
const QString kAll = QStringLiteral("Wszystkie");
}

QStringList AlrListEditor::GroupFilters() const
{
    QStringList names;
    for (Tav_Element* e : section_.GetGroups())
        names << static_cast<Tav_String*>(e)->GetText();
    names << kAll;
    // The entry for all groups is sorted in among the group names, so its place depends on them.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return names;
}

bool AlrListEditor::ChooseFilter(const QString& text)
{
    const int filter = text == kAll ? -1 : section_.FindGroup(text);
    if (filter == filter_)
        return false;
    filter_ = filter;
    Fill();
    return true;
}

QString AlrListEditor::TextOf(const Tav_Alarm& alarm) const
{
    QString text;
    alarm.GetListText(text, section_.Project());
    return text;
}

void AlrListEditor::Fill()
{
    lines_.clear();
    keyCounter_ = 0;
    if (ElementList* list = section_.GetDefinitions())
        for (Tav_Element* e : *list) {
            auto* alarm = static_cast<Tav_Alarm*>(e);
            if (filter_ == -1 || alarm->GetGroup() == filter_) {
                alarm->SetId(keyCounter_);
                lines_.push_back({TextOf(*alarm), keyCounter_++});
            } else {
                // Hidden definitions lose the id of an earlier filling, which could otherwise
                // equal a key handed out now.
                alarm->SetId(-1);
            }
        }
}

Tav_Alarm* AlrListEditor::ByKey(int key) const
{
    if (key < 0)
        return nullptr;
    if (ElementList* list = section_.GetDefinitions())
        for (Tav_Element* e : *list)
            if (e->GetId() == key)
                return static_cast<Tav_Alarm*>(e);
    return nullptr;
}

Tav_Alarm* AlrListEditor::AlarmAt(int row) const
{
    if (row < 0 || row >= int(lines_.size()))
        return nullptr;
    return ByKey(lines_[size_t(row)].key);
}

int AlrListEditor::Add(const Tav_Alarm& edited)
{
    Tav_Alarm copy(edited);
    // Keys are not reused before the next Fill: with keys 0, 1, 2 and row 1 deleted, the new line
    // gets key 3 on row 2.
    copy.SetId(keyCounter_);
    section_.AddAlarm(copy);
    lines_.push_back({TextOf(copy), keyCounter_++});
    return int(lines_.size()) - 1;
}

void AlrListEditor::Changed(int row)
{
    if (Tav_Alarm* alarm = AlarmAt(row))
        lines_[size_t(row)].text = TextOf(*alarm);
}

void AlrListEditor::Delete(int row)
{
    Tav_Alarm* alarm = AlarmAt(row);
    if (!alarm)
        return;
    section_.GetDefinitions()->Delete(alarm);
    lines_.erase(lines_.begin() + row);
}

void AlrListEditor::Copy(int row)
{
    if (Tav_Alarm* alarm = AlarmAt(row))
        section_.SetClipboard(std::make_unique<Tav_Alarm>(*alarm));
}

void AlrListEditor::Cut(int row)
{
    if (!AlarmAt(row))
        return;
    // Copy comes first, because Delete takes the definition out of the list it is read from.
    Copy(row);
    Delete(row);
}

int AlrListEditor::Paste(int row)
{
    std::unique_ptr<Tav_Alarm> copy = section_.GetClipboardCopy();
    if (!copy)
        return -1;
    const int key = keyCounter_++;
    copy->SetId(key);
    const QString text = TextOf(*copy);
    Tav_Alarm* anchor = AlarmAt(row);
    ElementList* list = section_.GetDefinitions();
    if (anchor && list) {
        // The index counts all definitions, hidden ones too, so it can be larger than the row.
        int index = 0;
        for (Tav_Element* e : *list) {
            if (e == anchor)
                break;
            ++index;
        }
        // The list takes over the pointer here; text and key were taken before, as copy is null
        // from now on.
        list->InsertAfter(copy.release(), index);
        lines_.insert(lines_.begin() + row + 1, {text, key});
        return row + 1;
    }
    section_.AddAlarm(*copy);
    lines_.push_back({text, key});
    return int(lines_.size()) - 1;
}
