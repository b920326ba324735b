#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include "screens/Tav_Anim.h"
#include <QString>
#include <cstdint>
#include <memory>

class AddressSpace;
class Archive;

// Operations on an element's animation list (an ElementList of Tav_Anim; null: the element has
// none).

// Applies the list: conditions are applied in order until one is true, and the first true one
// alone decides colour, blink, text and visibility; every condition after it is only reset, so
// that it reports a change again when it next wins. With resetAll every condition ends reset.
// No list or an empty one makes the element visible. 1 when the winning condition reported a
// change (the element must be repainted), else 0.
int EvalAnimations(ElementList* list, AddressSpace& values, AnimEffect& effect, bool resetAll = false,
                   bool noOutput = false);

// Every condition's last value reset.
void ResetAnimations(ElementList* list);

// True when a condition of the list tests the address (the point-reference search).
bool AnimationsUsePoint(const ElementList* list, Adres address);

// Blink phases of the 10 ticks of a second: a blinking element is shown for ticks 0 to 4 and
// hidden for ticks 5 to 9.
constexpr bool BlinkPhaseShown(int tick)
{
    return tick % 10 < 5;
}

// The picture a bitmap element shows for a condition's text: the bare file name (no folder, never
// "." or ".."; empty when nothing is left), with ".bmp" added when it has no ".".
QString AnimPictureName(const QString& text);

// The animation list an element owns: missing until it is first needed, deep-copied with the
// element.
class AnimList {
public:
    AnimList() = default;
    // A copy of each condition; a missing list stays missing.
    AnimList(const AnimList& other);
    AnimList& operator=(const AnimList& other);
    AnimList(AnimList&&) noexcept = default;
    AnimList& operator=(AnimList&&) noexcept = default;
    ~AnimList() = default;

    // Null while the element has no list.
    ElementList* Get() const { return list_.get(); }
    // The list, made empty when missing (what the animation dialog edits).
    ElementList& GetOrCreate();
    int Count() const { return list_ ? list_->Count() : 0; }

    // SetAnimations: the list (made when missing) is emptied and takes a copy of each condition of
    // the source; a missing or empty source leaves it empty.
    void Assign(const ElementList* source);

    int Eval(AddressSpace& values, AnimEffect& effect, bool resetAll = false, bool noOutput = false)
    {
        return EvalAnimations(list_.get(), values, effect, resetAll, noOutput);
    }
    void ResetLastValues() { ResetAnimations(list_.get()); }
    bool UsesPoint(Adres address) const { return AnimationsUsePoint(list_.get(), address); }

    // Reads count condition records of the record version (the element's file version) and
    // appends them, making the list on the first one; a count of 0 or less reads nothing. A count
    // that cannot fit in what is left of the archive, or a damaged record, throws FileError with
    // the list as it was.
    void Read(Archive& ar, int64_t count, int32_t recordVersion);
    // The same after an int16 count, as the line, text, bar and bitmap records keep it: a count
    // above 32767 is negative there and reads no condition.
    void ReadAfterShortCount(Archive& ar, int32_t recordVersion);
    // The records of every condition (the element writes the count, in its own width, before).
    void Write(Archive& ar) const;

private:
    std::unique_ptr<ElementList> list_;
};
