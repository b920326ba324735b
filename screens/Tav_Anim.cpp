/*
 * Tests a point's value with one or two comparisons and hands out what to show while the test
 * holds. Evaluate and Apply share Holds, and both first make sure that there is a first operator.
 * Apply also remembers the last reported value, to tell a change from a repeat, whereas Evaluate
 * leaves the condition untouched. Load collects a whole record before changing any field, and Save
 * writes the layout that Load expects for every record version but the oldest.
 */
#include "screens/Tav_Anim.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/PaletteColor.h"
#include "platform/Archive.h"

namespace {

// The fields of one record, read whole before any of them is taken.
struct AnimRecord {
    Adres point = -1;
    uint8_t op1 = 0;
    uint8_t op2 = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    COLORREF colour = 0;
    uint8_t combine = 0;
    int32_t drawFlag = 1;
    uint8_t blink = 0;
    QString text;
};

// A text of 4096 characters passes and one of 4097 throws, before Load has changed any field.
QString ReadConditionText(Archive& ar)
{
    QString text = ar.ReadLine();
    // One byte a character in code page 1250.
    if (text.size() > Tav_Anim::kMaxTextBytes)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("tekst warunku animacji"));
    return text;
}

}   // namespace

Tav_Anim::Tav_Anim(int32_t recordVersion) : recordVersion_(recordVersion) {}

Tav_Anim::Tav_Anim(const Tav_Anim& other) : Tav_Element(other)
{
    CopyConditionOf(other);
}

Tav_Anim& Tav_Anim::operator=(const Tav_Anim& other)
{
    if (&other != this) {
        CopyConditionOf(other);
        recordVersion_ = other.recordVersion_;
    }
    return *this;
}

// Leaves out recordVersion_, so each caller decides about it: assignment copies it separately,
// while CopyFrom and SetDefaults keep the present one.
void Tav_Anim::CopyConditionOf(const Tav_Anim& other)
{
    drawFlag_ = other.drawFlag_;
    point_ = other.point_;
    lastValue_ = other.lastValue_;
    op1_ = other.op1_;
    op2_ = other.op2_;
    combine_ = other.combine_;
    value1_ = other.value1_;
    value2_ = other.value2_;
    blink_ = other.blink_;
    text_ = other.text_;
    colour_ = other.colour_;
}

// Copies from a newly built condition, so the defaults are written only once, as member
// initialisers. The last value returns to kFreshLastValue as well.
void Tav_Anim::SetDefaults()
{
    const int32_t version = recordVersion_;
    CopyConditionOf(Tav_Anim(version));
}

void Tav_Anim::CopyFrom(const Tav_Element& other)
{
    if (const auto* condition = dynamic_cast<const Tav_Anim*>(&other); condition && condition != this)
        CopyConditionOf(*condition);
}

bool Tav_Anim::Compare(int op, int32_t v, int32_t c)
{
    switch (op) {
    case POR_WIEKSZY: return v > c;
    case POR_WIEKSZY_ROWNY: return v >= c;
    case POR_MNIEJSZY_ROWNY: return v <= c;
    case POR_MNIEJSZY: return v < c;
    case POR_ROWNY: return v == c;
    case POR_ROZNY: return v != c;
    case POR_ZAWSZE: return true;
    default: return false;
    }
}

QString Tav_Anim::OperatorText(int op)
{
    static const char* const texts[LICZBA_OPERATOROW] = {"", ">", ">=", "<=", "<", "=", "!=", "ALW"};
    if (op < 0 || op >= LICZBA_OPERATOROW)
        return QStringLiteral("?");
    return QString::fromLatin1(texts[op]);
}

bool Tav_Anim::Evaluate(AddressSpace& values) const
{
    if (op1_ == POR_BRAK)
        return false;
    return Holds(values.GetValue(point_));
}

bool Tav_Anim::Holds(int32_t v) const
{
    const bool c1 = Compare(op1_, v, value1_);
    if (op2_ == POR_BRAK)
        return c1;
    const bool c2 = Compare(op2_, v, value2_);
    // For "> 5" and "< 10", a value of 7 passes either way, while 12 fails with AND but passes
    // with OR.
    return combine_ ? c1 && c2 : c1 || c2;
}

int Tav_Anim::Apply(AddressSpace& values, AnimEffect& effect, bool noOutput)
{
    if (point_ < 0)
        return 0;
    // The value is read once: some system variables clear themselves when read.
    const int32_t v = op1_ != POR_BRAK ? values.GetValue(point_) : BRAK_WARTOSCI;
    // The operator test comes first because Holds expects a first comparison; a second one alone
    // never makes the condition true.
    if (op1_ == POR_BRAK || !Holds(v)) {
        effect.text.reset();
        lastValue_ = BRAK_WARTOSCI;
        return 0;
    }
    if (!noOutput) {
        effect.colour = colour_;
        effect.blink = blink_;
        effect.text = text_;
    }
    effect.visible = drawFlag_;
    // With "> 5", a value of 7 returns 1 and is remembered, and the next 7 returns 2. A drop to 3
    // returns 0 and forgets it, so a later 7 returns 1 again. An "ALW" operator in either place
    // makes every true refresh count as a change.
    if (v == lastValue_ && op1_ != POR_ZAWSZE && op2_ != POR_ZAWSZE)
        return 2;
    if (!noOutput)
        lastValue_ = v;
    return 1;
}

QString Tav_Anim::Describe(AddressSpace* values) const
{
    const QString name = values ? values->GetAddrName(point_) : QString();
    const int format = values ? values->GetFormat(point_) : FORMAT_CALKOWITY;
    QString out = QStringLiteral("if( ");
    if (op1_ != POR_BRAK) {
        out += name + OperatorText(op1_) + FormatValue(value1_, format) + QStringLiteral(" )");
        if (op2_ != POR_BRAK)
            out += combine_ ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
    }
    if (op2_ != POR_BRAK)
        out += QStringLiteral("( ") + name + OperatorText(op2_) + FormatValue(value2_, format) + QStringLiteral(" )");
    // The colour is a COLORREF in hexadecimal without leading zeros, with red in the low byte:
    // pure red gives "ff" and pure blue "ff0000".
    out += QLatin1Char(' ') + text_ + QStringLiteral(", kolor= ") + QString::number(colour_, 16);
    if (blink_)
        out += QStringLiteral(", Mig");
    if (drawFlag_)
        out += QStringLiteral(", Rysowanie");
    return out;
}

int Tav_Anim::Load(Archive& ar)
{
    AnimRecord r;
    // This layout has 16-bit numbers, a palette index for the colour, and neither a combine nor a
    // draw flag, so AnimRecord's defaults apply: OR, and drawing on.
    if (recordVersion_ == kOldestVersion) {
        r.point = ar.ReadInt16();
        r.op1 = ar.ReadUInt8();
        r.op2 = ar.ReadUInt8();
        r.value1 = ar.ReadInt16();
        r.value2 = ar.ReadInt16();
        r.colour = PaletteColor(ar.ReadInt8());
        r.blink = ar.ReadUInt8();
        r.text = ReadConditionText(ar);
    } else {
        r.point = ar.ReadInt32();
        r.op1 = ar.ReadUInt8();
        r.op2 = ar.ReadUInt8();
        r.value1 = ar.ReadInt32();
        r.value2 = ar.ReadInt32();
        r.colour = ar.ReadUInt32();
        r.combine = ar.ReadUInt8();
        r.drawFlag = ar.ReadInt32();
        ar.ReadInt32();   // reserved
        r.blink = ar.ReadUInt8();
        r.text = ReadConditionText(ar);
    }
    // All reads have succeeded by now, so the fields change together. The last value is not part
    // of a record and stays as it was.
    point_ = r.point;
    op1_ = r.op1;
    op2_ = r.op2;
    value1_ = r.value1;
    value2_ = r.value2;
    colour_ = r.colour;
    combine_ = r.combine;
    drawFlag_ = r.drawFlag;
    blink_ = r.blink;
    text_ = r.text;
    return 1;
}

// The record version is ignored. A condition still set to the oldest version must be given the
// newer one before it loads what was written here.
int Tav_Anim::Save(Archive& ar) const
{
    ar.WriteInt32(point_);
    ar.WriteUInt8(op1_);
    ar.WriteUInt8(op2_);
    ar.WriteInt32(value1_);
    ar.WriteInt32(value2_);
    ar.WriteUInt32(colour_);
    ar.WriteUInt8(combine_);
    ar.WriteInt32(drawFlag_);
    ar.WriteInt32(0);   // reserved
    ar.WriteUInt8(blink_);
    // One line, and one the reader takes back.
    ar.WriteLine(text_.section(QLatin1Char('\n'), 0, 0).left(kMaxTextBytes));
    return 1;
}
