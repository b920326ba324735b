/*
 * Holds the definition of one table field together with its current value, and converts that value
 * between text, database record and archive. Text fields keep the value in text_; the others keep
 * a 32-bit integer in value_, which is a plain number, seconds since 1970 or a fixed-point number
 * whose decimals are set by format_. The flag empty_ marks a field without a value and is tested
 * before either is read. Values from a record go through VariantToText and SetValueText, apart
 * from a shortcut for dates, and ToRecord turns them back.
 */
#include "automation/TagBDPole.h"
#include "automation/ui/XBDPole.h"
#include "core/FormatPkt.h"
#include "core/ui/ListEditor.h"
#include "platform/Archive.h"
#include "platform/Dao.h"
#include "platform/LocalZone.h"
#include "platform/UiServices.h"
#include <QApplication>
#include <charconv>
#include <limits>
#include <utility>

namespace {

const char* const kDateTimeText = "HH:mm:ss, dd-MM-yyyy";

// The variant type names up to 72; empty where the type has none.
QString TypeName(int vt)
{
    // The position in the array is the type number, so the empty strings at 14 and 15 must stay to
    // keep the later names in place. The second array starts at 64: type 65 is high[1], "VT_BLOB".
    static const char* const low[] = {"VT_EMPTY", "VT_NULL", "VT_I2", "VT_I4", "VT_R4", "VT_R8", "VT_CY", "VT_DATE",
        "VT_BSTR", "VT_DISPATCH", "VT_ERROR", "VT_BOOL", "VT_VARIANT", "VT_UNKNOWN", "", "", "VT_I1", "VT_UI1",
        "VT_UI2", "VT_UI4", "VT_I8", "VT_UI8", "VT_INT", "VT_UINT", "VT_VOID", "VT_HRESULT", "VT_PTR",
        "VT_SAFEARRAY", "VT_CARRAY", "VT_USERDEFINED", "VT_LPSTR", "VT_LPWSTR"};
    static const char* const high[] = {"VT_FILETIME", "VT_BLOB", "VT_STREAM", "VT_STORAGE", "VT_STREAMED_OBJECT",
        "VT_STORED_OBJECT", "VT_BLOB_OBJECT", "VT_CF", "VT_CLSID"};
    if (vt >= 0 && vt < 32)
        return QString::fromLatin1(low[vt]);
    if (vt >= 64 && vt <= 72)
        return QString::fromLatin1(high[vt - 64]);
    return QString();
}

// The shortest text that reads back as the same double, never with an exponent.
QString FullPrecision(double v)
{
    // Large enough for any finite double in fixed form: the greatest has 309 digits and the
    // smallest, 5e-324, takes 326 characters. An exponent would not do here, since FixedPoint
    // stops reading at the first letter.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

QString Scientific(double v)
{
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 6);
    if (r.ec != std::errc())
        return QStringLiteral("0");
    QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    // Exponents of at least two digits, as the C library writes them.
    const qsizetype e = text.indexOf(u'e');
    // An "e", a sign and one digit make three characters; the zero goes in after the sign, so
    // "e+5" becomes "e+05".
    if (e >= 0 && text.size() - e == 3)
        text.insert(e + 2, u'0');
    return text;
}

// The whole number at the start of the text (blanks, a sign, digits); false without a digit or
// when it does not fit 32 bits.
bool LeadingNumber(const QString& text, int32_t& value)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int64_t v = 0;
    const qsizetype first = i;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        // Stops before a long run of digits could overflow 64 bits. The bound is one above the
        // 32-bit maximum so that -2147483648 gets through; the positive 2147483648 is refused by
        // the range test below.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return false;
    }
    if (i == first)
        return false;
    v = negative ? -v : v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    // Written only on success, so a refused text leaves the caller's variable alone. Whatever
    // follows the digits is ignored: "12 szt" gives 12.
    value = int32_t(v);
    return true;
}

// A decimal text ("," or ".") as a fixed-point number of n decimals, further decimals cut off.
bool FixedPoint(const QString& text, int n, int32_t& value)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool negative = false;
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    int64_t v = 0;
    int digits = 0;
    // -1 means that no decimal point has been met; from 0 up it counts the decimals taken into v.
    // With n = 2, "-12,345" gives v = 1234 and the result -1234.
    int decimals = -1;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        // Any other character ends the number, and so does a second point.
        if (c < u'0' || c > u'9')
            break;
        ++digits;
        if (decimals >= 0) {
            // A decimal beyond n is dropped without rounding but still counts as a digit, so ".9"
            // with n = 0 is a valid 0 and not a text without a number.
            if (decimals == n)
                continue;
            ++decimals;
        }
        v = v * 10 + (c.unicode() - u'0');
        // Anything above this is far outside 32 bits already, and the bound leaves room for the
        // multiplications by ten below.
        if (v > int64_t(1) << 40)
            return false;
    }
    if (digits == 0)
        return false;
    // Fills up the decimals that were not typed: with n = 2, "7" becomes 700 and "7.5" becomes
    // 750.
    for (int d = decimals < 0 ? 0 : decimals; d < n; ++d)
        v *= 10;
    v = negative ? -v : v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = int32_t(v);
    return true;
}

// Reading and writing of a float field both take the scale from here, so they agree even on a
// format outside 0 to 3, which counts as no decimals.
int Decimals(int32_t format) { return format >= 0 && format <= 3 ? format : 0; }

}   // namespace

QString VariantToText(const DaoValue& value)
{
    // The low 16 bits hold the type number together with the array and pointer bits, so a marked
    // type matches none of the plain cases and is named after the switch.
    const int vt = value.vt & 0xFFFF;
    QString text;
    switch (vt) {
    case DaoValue::Empty:
    // Callers test IsNull first, as SetFromRecord and TagBD::FillListView do; otherwise a text
    // field would take the word NULL as its content.
    case DaoValue::Null: text = QStringLiteral("NULL"); break;
    case DaoValue::I2: text = QString::number(int16_t(value.integer)); break;
    case DaoValue::I4: text = QString::number(int32_t(value.integer)); break;
    case DaoValue::R4: text = Scientific(value.real); break;
    case DaoValue::R8: text = FullPrecision(value.real); break;
    case DaoValue::Currency: {
        // The integer counts ten-thousandths. The sign is taken off before the point is put in and
        // set back afterwards, so that only digits are counted from the right.
        QString digits = QString::number(value.integer < 0 ? -value.integer : value.integer);
        InsertDecimalPoint(digits, 4);
        text = value.integer < 0 ? QStringLiteral("-") + digits : digits;
        break;
    }
    // SetValueText has this very form first in its list; a change here has to be made there too,
    // or dates would no longer read back.
    case DaoValue::DateTime: text = value.date.toString(QStringLiteral("HH:mm:ss dd-MM-yyyy")); break;
    case DaoValue::Text: text = value.text; break;
    case DaoValue::Bool: text = value.integer ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); break;
    // Two hexadecimal digits in capitals: 10 is written as "0x0A".
    case DaoValue::UI1: text = QStringLiteral("0x") + QString::number(uint(value.integer & 0xFF), 16).toUpper().rightJustified(2, u'0'); break;
    default: {
        const bool named = (vt >= 9 && vt <= 31 && vt != 11 && vt != 14 && vt != 15 && vt != 17) || (vt >= 64 && vt <= 72);
        text = named ? TypeName(vt) : QStringLiteral("Fish");
    }
    }
    const bool array = vt & DaoValue::ArrayBit;
    const bool byRef = vt & DaoValue::ByRefBit;
    // Replaces what the switch put in, since the value itself is not shown for an array, just its
    // element type, as in "Array of VT_I4".
    if (array)
        text = QStringLiteral("Array of ");
    if (byRef)
        text += QStringLiteral("Pointer to ");
    const int rest = vt & ~(DaoValue::ArrayBit | DaoValue::ByRefBit);
    if ((array || byRef) && rest < 73)
        text += TypeName(rest);
    return text;
}

TagBDPole::TagBDPole(const TagBDPole& other) : Tav_Element(other) { CopyFrom(other); }

void TagBDPole::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const TagBDPole*>(&other);
    if (!src || src == this)
        return;
    // Only the definition is copied. The value (text_, value_ and empty_) is left out, so a copy
    // does not carry over the contents of the current record.
    id_ = src->id_;
    type_ = src->type_;
    size_ = src->size_;
    name_ = src->name_;
    caption_ = src->caption_;
    shown_ = src->shown_;
    position_ = src->position_;
    indexed_ = src->indexed_;
    format_ = src->format_;
}

QString TagBDPole::TypeWord(int32_t type)
{
    switch (type) {
    case POLE_TEKST: return QStringLiteral("tekst");
    case POLE_LICZBA: return QStringLiteral("liczba");
    case POLE_DATA: return QStringLiteral("data / czas");
    case POLE_FLOAT: return QStringLiteral("float");
    case POLE_DATA_CZAS: return QStringLiteral("ole data / czas");
    default: return QStringLiteral("???");
    }
}

void TagBDPole::GetDescription(QString& text) { text = name_ + QStringLiteral(" (") + TypeWord(type_) + u')'; }

int TagBDPole::GetDaoType()
{
    switch (type_) {
    case POLE_TEKST:
        // Sets size_ as well as giving the type, which is why the method is not const. A text
        // length outside 0 to 255 becomes 255; the number and date types get the fixed width of
        // their column.
        if (size_ < 0 || size_ > 255)
            size_ = 255;
        return Dao::Text;
    case POLE_LICZBA:
    case POLE_DATA: size_ = 4; return Dao::Long;
    case POLE_FLOAT: size_ = 8; return Dao::Double;
    case POLE_DATA_CZAS: size_ = 8; return Dao::Date;
    default: return type_;
    }
}

QString TagBDPole::GetValueText() const
{
    if (empty_)
        return QString();
    switch (type_) {
    case POLE_TEKST: return text_;
    // With two decimals, 1234 is written as 12.34, the form that SetValueText and ToRecord read
    // back. Widening to 64 bits before the minus keeps -2147483648 from overflowing.
    case POLE_FLOAT: {
        // The whole value, whatever its size: the no-value mark of points means nothing here.
        QString digits = QString::number(value_ < 0 ? -int64_t(value_) : int64_t(value_));
        InsertDecimalPoint(digits, Decimals(format_));
        return value_ < 0 ? QStringLiteral("-") + digits : digits;
    }
    case POLE_DATA_CZAS: return QDateTime::fromSecsSinceEpoch(value_).toString(QLatin1String(kDateTimeText));
    default: return QString::number(value_);
    }
}

bool TagBDPole::SetValueText(const QString& text)
{
    int32_t v = 0;
    bool ok = false;
    switch (type_) {
    case POLE_TEKST:
        // Any text is accepted, and an empty one still counts as a value: empty_ is cleared,
        // unlike after a null from a record.
        text_ = text;
        empty_ = false;
        return true;
    case POLE_FLOAT: ok = FixedPoint(text, Decimals(format_), v); break;
    case POLE_DATA_CZAS: {
        // Tried in this order. The first is what VariantToText writes, the second what
        // GetValueText writes; the last two have no time and give midnight.
        static const char* const forms[] = {"HH:mm:ss dd-MM-yyyy", kDateTimeText, "yyyy-MM-dd HH:mm:ss", "dd-MM-yyyy",
                                            "yyyy-MM-dd"};
        for (const char* form : forms) {
            // A time that the clock repeats is its earlier instant, as in a date column.
            const QDateTime when = LocalZone::Earlier(QDateTime::fromString(text.trimmed(), QLatin1String(form)));
            if (!when.isValid())
                continue;
            const int64_t secs = when.toSecsSinceEpoch();
            // Seconds since 1970 in 32 bits: a date outside them does not convert.
            if (secs >= 0 && secs <= std::numeric_limits<int32_t>::max()) {
                v = int32_t(secs);
                ok = true;
            }
            // The first form that fits decides, even when its date is out of range; the later ones
            // are not tried then.
            break;
        }
        break;
    }
    // Also serves POLE_DATA, whose text is the number of seconds and not a written date.
    default: ok = LeadingNumber(text, v); break;
    }
    // A text that does not convert empties the field instead of leaving the former value, so data
    // of an earlier record cannot stay behind unnoticed.
    if (!ok) {
        text_.clear();
        value_ = 0;
        empty_ = true;
        return false;
    }
    value_ = v;
    empty_ = false;
    return true;
}

void TagBDPole::SetFromRecord(const DaoValue& value)
{
    if (value.IsNull()) {
        text_.clear();
        value_ = 0;
        empty_ = true;
        return;
    }
    // A date of the file straight into seconds: the same as through its text, which walks would
    // pay for at every record.
    if (type_ == POLE_DATA_CZAS && value.vt == DaoValue::DateTime && value.date.isValid()) {
        const int64_t secs = value.date.toSecsSinceEpoch();
        // A date outside the range is not cut to fit: it falls through to the text path, which
        // refuses it as well and leaves the field empty.
        if (secs >= 0 && secs <= std::numeric_limits<int32_t>::max() && value.date.date().year() <= 9999) {
            value_ = int32_t(secs);
            empty_ = false;
            return;
        }
    }
    SetValueText(VariantToText(value));
}

DaoValue TagBDPole::ToRecord() const
{
    if (empty_)
        return DaoValue{};
    switch (type_) {
    case POLE_TEKST: return DaoValue::String(text_);
    case POLE_LICZBA:
    case POLE_DATA: return DaoValue::Int(value_);
    // Goes through the decimal text: 1234 with two decimals becomes "12.34" and then the double
    // 12.34.
    case POLE_FLOAT: {
        // The nearest double of the decimal text, read by our own code whatever the locale.
        const QByteArray digits = GetValueText().toLatin1();
        double v = 0;
        std::from_chars(digits.constData(), digits.constData() + digits.size(), v);
        return DaoValue::Real(v);
    }
    case POLE_DATA_CZAS: return DaoValue::When(QDateTime::fromSecsSinceEpoch(value_));
    default: return DaoValue::String(GetValueText());
    }
}

void TagBDPole::Write(Archive& ar) const
{
    // The layout version. Read takes the items in this same order, so a new one belongs at the
    // end, under a higher number.
    ar.WriteInt32(2);
    ar.WriteInt32(id_);
    ar.WriteInt32(type_);
    ar.WriteInt32(size_);
    ar.WriteInt32(shown_);
    ar.WriteInt32(position_);
    ar.WriteLine(name_);
    ar.WriteInt32(indexed_);
    ar.WriteInt32(format_);
    ar.WriteLine(caption_);
}

void TagBDPole::Read(Archive& ar)
{
    const int32_t version = ar.ReadInt32();
    id_ = ar.ReadInt32();
    type_ = ar.ReadInt32();
    size_ = ar.ReadInt32();
    shown_ = ar.ReadInt32();
    position_ = ar.ReadInt32();
    name_ = ar.ReadLine();
    indexed_ = ar.ReadInt32();
    // Version 0 has no format and gets no decimals; versions below 2 have no caption and show the
    // field's name in its place. Reading either item without this test would consume the data of
    // the next field.
    format_ = version != 0 ? ar.ReadInt32() : 0;
    caption_ = version >= 2 ? ar.ReadLine() : name_;
}

int TagBDPole::Edit()
{
    XBDPole dialog(QApplication::activeModalWidget());
    dialog.SetField(name_, type_, size_, shown_, position_, indexed_, format_);
    dialog.SetCaption(caption_);
    // The table's rule for field names is applied at the dialog's OK, so that nothing typed is lost.
    dialog.SetNameCheck([this](const QString& typed) {
        // The typed name is in place only during the check and is put back in either case; the
        // field takes it over from the dialog after OK.
        const QString kept = std::exchange(name_, typed);
        const QString refused = ListEditor::CheckEdited(*this);
        name_ = kept;
        return refused;
    });
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return 0;
    // The definition changes only here, after OK, so a cancelled dialog leaves the field as it
    // was.
    dialog.GetField(name_, type_, size_, shown_, position_, indexed_, format_);
    caption_ = dialog.GetCaption();
    return 1;
}
