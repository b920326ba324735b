#pragma once
#include "core/Adres.h"
#include "platform/DcTypes.h"
#include <QString>
#include <cstdint>

class AddressSpace;
class Tav_Trend;

// What a "Wykres" page shows and edits of one pen. top and bottom are numbers of the point's
// scaled units with a fixed range, point addresses with a bound one.
struct TrendWykresSettings {
    Adres point = -1;
    bool bold = false;
    bool drawRanges = true;
    bool rangesBound = false;
    int32_t top = 1000;
    int32_t bottom = 0;
    COLORREF color = 0;
    bool smoothing = true;
    bool filling = false;

    bool operator==(const TrendWykresSettings&) const = default;
};

// What a "Wykres" page decides apart from its widgets: the pen's working copy, the texts of the
// name and range edits, which controls take input, the pickers' results and what OK stores.
class XTrendWykresForm {
public:
    // The trend and the pen's index; the project's values name the points and give their display
    // formats (null: no names, one decimal). In run time the point and the range binding stay.
    XTrendWykresForm(Tav_Trend* trend, int penIndex, AddressSpace* values, bool runTime);

    // Reads the pen; false without trend or pen (the page then gives up and stores nothing).
    bool Open();
    bool IsOpen() const { return open_; }
    const TrendWykresSettings& Settings() const { return s_; }
    TrendWykresSettings& Settings() { return s_; }
    int GetPenIndex() const { return penIndex_; }

    // "Argument", "zmienne zakresy", "zakres górny" and "zakres dolny" as they are enabled.
    bool PointEnabled() const { return !runTime_; }
    bool BindingEnabled() const { return !runTime_; }
    bool RangeButtonsEnabled() const { return s_.rangesBound && !runTime_; }
    // The range edits take numbers with a fixed range only.
    bool RangeEditsEnabled() const { return !s_.rangesBound; }

    QString PointName() const;
    // The range edits: the range points' names with a bound range, else the numbers with as many
    // decimals as the pen's point shows.
    QString TopText() const { return EndText(s_.top); }
    QString BottomText() const { return EndText(s_.bottom); }
    // The decimals of the pen's point (one without a point or its record); formats without
    // decimals (whole numbers, time, date) show and read plain whole numbers.
    int Decimals() const;

    // The archived-point list closed with OK on that choice (-1: none): a point not in use gives
    // none. The range edits then show the ends in the new point's decimals (TopText, BottomText).
    void ChoosePoint(Adres chosen);
    // With a fixed range, the range edits' texts read in the pen's point's decimals become the
    // ends; a text that is no number leaves its end (OK refuses it later).
    void KeepTypedRanges(const QString& topText, const QString& bottomText);
    // The point picker closed with OK for one range end: it becomes that address, or -1 for one
    // not in use.
    void ChooseRange(bool top, Adres chosen);
    // "zmienne zakresy" ticked or cleared: both ends start again from the trend's series range;
    // bound, an end that is no address in use becomes -1.
    void SetRangesBound(bool bound);

    enum Field { FieldNone, FieldTop, FieldBottom };
    // OK's reading of the range edits (with a fixed range only): each text in the point's scaled
    // units. Empty when taken; else the message to show, and the edit it is about.
    QString TakeRanges(const QString& topText, const QString& bottomText, Field& failed);
    // The working copy into the pen; nothing without trend or pen.
    void Apply() const;

private:
    Tav_Trend* trend_;
    int penIndex_;
    AddressSpace* values_;
    bool runTime_;
    bool open_ = false;
    TrendWykresSettings s_;

    QString EndText(int32_t end) const;
    QString NameOf(Adres address) const;
    bool InUse(Adres address) const;
};
