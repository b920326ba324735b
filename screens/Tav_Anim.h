#pragma once
#include "core/Adres.h"
#include "core/Tav_Element.h"
#include "platform/DcTypes.h"
#include <QString>
#include <cstdint>
#include <optional>

class AddressSpace;
class Archive;

// Comparison of a point's current value v with a value c, signed 32-bit.
enum OperatorPor : uint8_t {
    POR_BRAK = 0,            // no comparison
    POR_WIEKSZY = 1,         // ">"
    POR_WIEKSZY_ROWNY = 2,   // ">="
    POR_MNIEJSZY_ROWNY = 3,  // "<="
    POR_MNIEJSZY = 4,        // "<"
    POR_ROWNY = 5,           // "="
    POR_ROZNY = 6,           // "!="
    POR_ZAWSZE = 7,          // "ALW": always true
};
constexpr int LICZBA_OPERATOROW = 8;

// What an element shows by its animation conditions. The element keeps these between refreshes:
// a true condition overwrites colour, blink and visible; false ones leave them as they were
// (latched) and clear the text.
struct AnimEffect {
    COLORREF colour = 0;
    int32_t blink = 0;
    // The true condition's text (a picture name for bitmaps); none after a false condition.
    std::optional<QString> text;
    int32_t visible = 1;
};

// One animation condition: a test of one point's current value (one comparison, or two joined by
// AND or OR) and what the element shows while it holds: a colour, a blink flag, a text and a draw
// flag. Elements keep lists of them (AnimList); action areas and scripts test one alone.
//
// Change detection: the last value is the point's value at the last true refresh that reported a
// change; a false refresh sets it to BRAK_WARTOSCI, so a condition reports a change again when it
// next wins.
class Tav_Anim : public Tav_Element {
public:
    // Record versions: 0 reads the oldest layout, any other value the newer one (Save always writes
    // the newer one). Elements give their screen file's version.
    static constexpr int32_t kOldestVersion = 0;
    static constexpr int32_t kNewerVersion = 1;
    // Longest condition text a record may carry (bytes of code page 1250, one per character).
    static constexpr int kMaxTextBytes = 4096;
    // The last value of a condition never refreshed.
    static constexpr int32_t kFreshLastValue = -32766;

    explicit Tav_Anim(int32_t recordVersion = kNewerVersion);
    // Every field but the record version (which only Load uses); the copy reads the newer layout.
    Tav_Anim(const Tav_Anim& other);
    // Every field, the record version too.
    Tav_Anim& operator=(const Tav_Anim& other);
    ~Tav_Anim() override = default;

    void SetDefaults();

    Tav_Element* NewInstance() override { return new Tav_Anim(recordVersion_); }
    // Another condition's fields by the copy constructor's rule; other kinds are ignored.
    void CopyFrom(const Tav_Element& other) override;

    Adres GetPoint() const { return point_; }
    void SetPoint(Adres point) { point_ = point; }
    int GetOperator1() const { return op1_; }
    void SetOperator1(int op) { op1_ = uint8_t(op); }
    int GetOperator2() const { return op2_; }
    void SetOperator2(int op) { op2_ = uint8_t(op); }
    // Non-zero: AND; 0: OR.
    int GetAnd() const { return combine_; }
    void SetAnd(int combine) { combine_ = uint8_t(combine); }
    int32_t GetValue1() const { return value1_; }
    void SetValue1(int32_t value) { value1_ = value; }
    int32_t GetValue2() const { return value2_; }
    void SetValue2(int32_t value) { value2_ = value; }
    COLORREF GetColour() const { return colour_; }
    void SetColour(COLORREF colour) { colour_ = colour; }
    int GetBlink() const { return blink_; }
    void SetBlink(int blink) { blink_ = uint8_t(blink); }
    const QString& GetText() const { return text_; }
    void SetText(const QString& text) { text_ = text; }
    int32_t GetDrawFlag() const { return drawFlag_; }
    void SetDrawFlag(int32_t flag) { drawFlag_ = flag; }
    int32_t GetLastValue() const { return lastValue_; }
    int32_t GetRecordVersion() const { return recordVersion_; }
    void SetRecordVersion(int32_t version) { recordVersion_ = version; }

    // v op c; false for POR_BRAK and for codes outside the table.
    static bool Compare(int op, int32_t v, int32_t c);
    // ">", ">=", ... ; empty for 0; "?" for a code outside the table.
    static QString OperatorText(int op);

    // The test on the point's current value (a negative point reads as BRAK_WARTOSCI): false
    // without a first comparison; the first alone without a second; else both by AND or OR.
    bool Evaluate(AddressSpace& values) const;
    // One refresh: 0 false (or a negative point, which changes nothing), 1 true and changed, 2 true
    // and unchanged. A true condition hands out its colour, blink and text (unless noOutput) and
    // its draw flag (always); a false one clears the text. Unchanged means the point's value is the
    // last value and neither operator is "ALW"; with noOutput the last value is not taken, so the
    // condition goes on reporting a change.
    int Apply(AddressSpace& values, AnimEffect& effect, bool noOutput = false);
    void ResetLastValue() { lastValue_ = BRAK_WARTOSCI; }

    // The dialog's line: "if( punkt_1>5 ) AND ( punkt_1<10 ) Alarm, kolor= ff, Mig, Rysowanie".
    // Names and formats come from the address space; without one the name is empty and the
    // values are plain numbers.
    QString Describe(AddressSpace* values) const;

    // Reads the record of the record version. A damaged or short record throws FileError and
    // leaves the condition as it was. 1 when read.
    int Load(Archive& ar);
    // Writes the newer layout; a failed write throws FileError. 1 when written.
    int Save(Archive& ar) const;

private:
    int32_t drawFlag_ = 1;
    Adres point_ = -1;
    int32_t lastValue_ = kFreshLastValue;
    uint8_t op1_ = POR_BRAK;
    uint8_t op2_ = POR_BRAK;
    uint8_t combine_ = 0;
    int32_t value1_ = 0;
    int32_t value2_ = 0;
    uint8_t blink_ = 0;
    QString text_;
    int32_t recordVersion_ = kNewerVersion;
    COLORREF colour_ = 0;

    void CopyConditionOf(const Tav_Anim& other);
    // The comparisons on the value, with a first one present.
    bool Holds(int32_t v) const;
};
