#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TagSterArch;

// What the controller-archive dialog does to a definition, without its widgets. Picks, additions
// and removals change the definition at once (the list dialog edits a working copy); the name and
// the flags are taken on OK. Archived points are tied to the dialog's lines by a key kept as the
// second value of their list items.
class SterArchForm {
public:
    // The points the dialog picks: the six handshake points, the minutes register and the clear
    // coil.
    enum Slot { kAccessRequest, kAccessState, kIndex, kDate, kTime, kDataFlag, kMinutes, kClear, kSlotCount };

    struct Line {
        QString name;
        int32_t key = 0;
    };
    using Namer = std::function<QString(int32_t point)>;

    // Keys the archived points 0, 1, ... in list order and lists them.
    SterArchForm(TagSterArch& definition, Namer nameOf);

    TagSterArch& Definition() { return definition_; }
    int32_t Point(Slot slot) const;
    // The point's name; empty for -1.
    QString NameOf(int32_t point) const;
    // A pick's answer replaces the setting (-1, the picker cancelled, too): a handshake point
    // keeps the other five, the minutes register keeps the definition's minutes flag, the clear
    // coil takes the clear flag as the dialog last had it.
    void Pick(Slot slot, int32_t point);

    // The dialog's minutes and clear flags: they enable their pick buttons and are written on OK.
    bool MinutesFlag() const { return minutesFlag_; }
    bool ClearFlag() const { return clearFlag_; }
    void SetMinutesFlag(bool on) { minutesFlag_ = on; }
    void SetClearFlag(bool on) { clearFlag_ = on; }

    // The archived points' lines in Polish alphabetical order.
    const std::vector<Line>& Lines() const { return lines_; }
    // Appends the point to the archived points with the next key; gives the row of its new line.
    int Add(int32_t point);
    // Deletes the line and the archived point of the key; false when no line has it.
    bool Remove(int32_t key);

    // OK: the name and every flag into the definition.
    void Apply(const QString& name, bool autoDownload, bool minimalDelays);

private:
    TagSterArch& definition_;
    Namer nameOf_;
    int32_t nextKey_ = 0;
    int32_t clearCoil_ = -1;
    bool minutesFlag_ = false;
    bool clearFlag_ = false;
    std::vector<Line> lines_;

    int InsertLine(const QString& name, int32_t key);
};
