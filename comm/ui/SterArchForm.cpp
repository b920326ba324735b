/*
 * Edits a controller-archive definition through point slots and a sorted list of lines. Each
 * archived point is a Tav_Idx holding the point and a key, and its line carries the same key, so
 * the lines can be sorted while the items keep their own order and a point may appear twice. The
 * constructor hands out the first keys, Add continues the numbering and Remove finds both sides by
 * key. Picks reach the definition directly, while ticked flags wait here for Apply, except that
 * picking the clear coil also writes the clear flag.
 */
#include "comm/ui/SterArchForm.h"
#include "core/ElementList.h"
#include "core/Tav_Idx.h"
#include "comm/TagSterArch.h"
#include "platform/DialogCheck.h"
#include <algorithm>

SterArchForm::SterArchForm(TagSterArch& definition, Namer nameOf)
    : definition_(definition), nameOf_(std::move(nameOf))
{
    int32_t flag = 0;
    int32_t reg = -1;
    definition_.GetMinutes(flag, reg);
    minutesFlag_ = flag != 0;
    definition_.GetClearing(flag, clearCoil_);
    clearFlag_ = flag != 0;

    // The items carry their keys as their second value; they are made again in the same order.
    ElementList* list = definition_.GetPointList();
    std::vector<int32_t> points;
    for (Tav_Element* item : *list)
        points.push_back(static_cast<Tav_Idx*>(item)->GetFirst());
    // The points were copied out first because this empties the list they are read from.
    list->Clear();
    for (int32_t point : points) {
        list->AddTail(new Tav_Idx(point, nextKey_));
        InsertLine(NameOf(point), nextKey_++);
    }
}

int32_t SterArchForm::Point(Slot slot) const
{
    int32_t p[6];
    // The slots before kMinutes serve as indexes into this array, so the enum must keep those six
    // first.
    definition_.GetPoints(p[kAccessRequest], p[kAccessState], p[kIndex], p[kDate], p[kTime], p[kDataFlag]);
    if (slot < kMinutes)
        return p[slot];
    if (slot == kMinutes) {
        int32_t flag = 0;
        int32_t reg = -1;
        definition_.GetMinutes(flag, reg);
        return reg;
    }
    return slot == kClear ? clearCoil_ : -1;
}

QString SterArchForm::NameOf(int32_t point) const
{
    return point < 0 || !nameOf_ ? QString() : nameOf_(point);
}

void SterArchForm::Pick(Slot slot, int32_t point)
{
    if (slot < kMinutes) {
        int32_t p[6];
        definition_.GetPoints(p[kAccessRequest], p[kAccessState], p[kIndex], p[kDate], p[kTime], p[kDataFlag]);
        p[slot] = point;
        definition_.SetPoints(p[kAccessRequest], p[kAccessState], p[kIndex], p[kDate], p[kTime], p[kDataFlag]);
    } else if (slot == kMinutes) {
        int32_t flag = 0;
        int32_t reg = -1;
        definition_.GetMinutes(flag, reg);
        definition_.SetMinutes(flag, point);
    } else if (slot == kClear) {
        clearCoil_ = point;
        definition_.SetClearing(clearFlag_ ? 1 : 0, clearCoil_);
    }
}

int SterArchForm::InsertLine(const QString& name, int32_t key)
{
    // After the lines of the same name, as a sorted list box adds it.
    const auto at = std::upper_bound(lines_.begin(), lines_.end(), name, [](const QString& n, const Line& line) {
        return DialogCheck::PolishLess(n, line.name);
    });
    // Worked out before insert(), which may move the vector's storage and invalidate the iterator.
    const int row = int(at - lines_.begin());
    lines_.insert(at, Line{name, key});
    return row;
}

int SterArchForm::Add(int32_t point)
{
    definition_.GetPointList()->AddTail(new Tav_Idx(point, nextKey_));
    // The item and its line must share one key, so the counter moves on only at this second use.
    return InsertLine(NameOf(point), nextKey_++);
}

bool SterArchForm::Remove(int32_t key)
{
    const auto line = std::find_if(lines_.begin(), lines_.end(), [key](const Line& l) { return l.key == key; });
    if (line == lines_.end())
        return false;
    lines_.erase(line);
    ElementList* list = definition_.GetPointList();
    for (Tav_Element* item : *list) {
        if (static_cast<Tav_Idx*>(item)->GetSecond() == key) {
            list->Delete(item);
            // The list has just changed under the loop's iterator, so the walk must stop here;
            // keys are unique, so there is no second match to find.
            break;
        }
    }
    return true;
}

void SterArchForm::Apply(const QString& name, bool autoDownload, bool minimalDelays)
{
    definition_.SetName(name);
    definition_.SetAutoDownload(autoDownload ? 1 : 0);
    definition_.SetMinimalDelays(minimalDelays ? 1 : 0);
    int32_t flag = 0;
    int32_t reg = -1;
    // Pick has already stored the register, so it is read back and written again unchanged, this
    // time with the dialog's own flag.
    definition_.GetMinutes(flag, reg);
    definition_.SetMinutes(minutesFlag_ ? 1 : 0, reg);
    definition_.SetClearing(clearFlag_ ? 1 : 0, clearCoil_);
}
