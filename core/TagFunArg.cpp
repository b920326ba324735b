/*
 * Resolves a value reference by its kind, which decides whether value_ is a constant, an address
 * or a screen number and whether text_ counts. Point references go on to the project's address
 * space, so they give the value of the moment, while constants and literals are answered from the
 * reference's own fields. Screen titles come from one process-wide namer, which must be registered
 * before Describe can add them.
 */
#include "core/TagFunArg.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/ProjectValues.h"
#include "platform/Archive.h"

namespace {

const char16_t* const kKindNames[TagFunArg::kKindCount] = {u"stała", u"punkt", u"?????", u"plansza", u"tekst"};

// Built on first use, so a namer can be registered even while other statics are still being
// initialised.
TagFunArg::ScreenNamer& Namer()
{
    static TagFunArg::ScreenNamer namer;
    return namer;
}

// Null without a project; callers test the result before using it.
AddressSpace* ValuesOf(ProjectValues* document)
{
    return document ? &document->Values() : nullptr;
}

// What a record's text line can carry back: the text up to a line feed, without the carriage
// returns a reader drops before it.
QString LineOf(const QString& text)
{
    // A line feed left in the text would end the record's line early and shift every read after
    // it. "ab\r\ncd" gives "ab"; a carriage return in the middle of the line stays.
    QString line = text.section(QLatin1Char('\n'), 0, 0);
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line;
}

}   // namespace

TagFunArg::TagFunArg(const TagFunArg& other)
    : Tav_Element(other), id_(other.id_), text_(other.text_), kind_(other.kind_), decimals_(other.decimals_),
      value_(other.value_)
{
}

TagFunArg& TagFunArg::operator=(const TagFunArg& other)
{
    id_ = other.id_;
    text_ = other.text_;
    kind_ = other.kind_;
    decimals_ = other.decimals_;
    value_ = other.value_;
    return *this;
}

void TagFunArg::CopyFrom(const Tav_Element& other)
{
    // The id is copied too, so the copy equals its source under operator==.
    if (const auto* arg = dynamic_cast<const TagFunArg*>(&other); arg && arg != this)
        *this = *arg;
}

bool TagFunArg::operator==(const TagFunArg& o) const
{
    // The id takes part: two references with the same content but different ids are not equal.
    return id_ == o.id_ && text_ == o.text_ && kind_ == o.kind_ && decimals_ == o.decimals_ && value_ == o.value_;
}

int TagFunArg::Load(Archive& ar)
{
    // Everything is read into locals and assigned at the end, so a read that throws halfway
    // changes no field.
    const int32_t decimals = ar.ReadInt32();
    const int32_t id = ar.ReadInt32();
    const int32_t kind = ar.ReadInt32();
    const int32_t value = ar.ReadInt32();
    const int32_t version = ar.ReadInt32();
    QString text;
    // A version 0 record ends after its five int32 values (20 bytes); reading a line there would
    // swallow the start of whatever follows.
    if (version != 0)
        text = ar.ReadLine();
    decimals_ = decimals;
    id_ = id;
    kind_ = kind;
    value_ = value;
    text_ = text;
    return 1;
}

int TagFunArg::Save(Archive& ar) const
{
    // The order must match Load, which has no field markers to go by.
    ar.WriteInt32(decimals_);
    ar.WriteInt32(id_);
    ar.WriteInt32(kind_);
    ar.WriteInt32(value_);
    ar.WriteInt32(kRecordVersion);
    ar.WriteLine(LineOf(text_));
    return 1;
}

void TagFunArg::Set(int32_t decimals, int32_t value, int32_t kind, const QString& text)
{
    // The id is left alone, as it is not among the edited fields.
    decimals_ = decimals;
    value_ = value;
    kind_ = kind;
    text_ = text;
}

void TagFunArg::Get(int32_t& decimals, int32_t& value, int32_t& kind, QString& text) const
{
    decimals = decimals_;
    value = value_;
    kind = kind_;
    text = text_;
}

void TagFunArg::GetKindName(int kind, QString& text)
{
    text = KindName(kind);
}

QString TagFunArg::KindName(int kind)
{
    if (kind < 0 || kind >= kKindCount)
        return QString();
    return QString::fromUtf16(kKindNames[kind]);
}

int32_t TagFunArg::GetDecimals(ProjectValues* document) const
{
    switch (kind_) {
    case ARG_STALA:
        return decimals_;
    case ARG_PUNKT:
        // The two missing cases differ: no address gives the no-value mark, no project gives 0.
        if (value_ < 0)
            return BRAK_WARTOSCI;
        if (AddressSpace* values = ValuesOf(document))
            return values->GetFormat(value_);
        return 0;
    default:
        return 0;
    }
}

int32_t TagFunArg::GetValue(ProjectValues* document) const
{
    switch (kind_) {
    case ARG_STALA:
    case ARG_PLANSZA:
        return value_;
    case ARG_PUNKT:
        // Without an address or a project, control falls through to the no-value mark below.
        if (value_ >= 0)
            if (AddressSpace* values = ValuesOf(document))
                return values->GetValue(value_);
        return BRAK_WARTOSCI;
    default:
        return BRAK_WARTOSCI;
    }
}

void TagFunArg::SetPointValue(ProjectValues* document, int32_t value) const
{
    if (kind_ != ARG_PUNKT || value_ < 0)
        return;
    AddressSpace* values = ValuesOf(document);
    if (values && values->IsValidAddr(value_))
        values->SetValue(value_, value);
}

void TagFunArg::GetText(ProjectValues* document, QString& text) const
{
    switch (kind_) {
    case ARG_STALA:
        // The decimal count is ignored: 125 with two decimals gives "125" here but "1.25" in
        // Describe.
        text = QString::number(value_);
        return;
    case ARG_PUNKT: {
        if (value_ < 0)
            return;
        AddressSpace* values = ValuesOf(document);
        if (AddressSpace::IsTextAddr(value_) || AddressSpace::IsDatabaseAddr(value_)) {
            // The operator, the text points in use, a database item's name; past the table of
            // text points nothing.
            text.clear();
            if (values && (value_ < ADR_TEKST + MAX_TEKST || AddressSpace::IsDatabaseAddr(value_)))
                values->GetValueText(value_, text);
            return;
        }
        // Without a project the text is the digits of the no-value mark itself, not an empty text.
        text = QString::number(values ? values->GetValue(value_) : BRAK_WARTOSCI);
        return;
    }
    case ARG_TEKST:
        text = text_;
        return;
    case ARG_BRAK:
    case ARG_PLANSZA:
        text = QStringLiteral("???");
        return;
    default:
        return;
    }
}

void TagFunArg::SetPointText(ProjectValues* document, const QString& text) const
{
    if (kind_ != ARG_PUNKT || value_ < 0 || !AddressSpace::IsTextAddr(value_))
        return;
    if (AddressSpace* values = ValuesOf(document))
        values->SetValueText(value_, text);
}

int TagFunArg::RefersTo(Adres address) const
{
    // The kind is tested because value_ means something else in other kinds: a constant 40 does
    // not refer to address 40.
    return kind_ == ARG_PUNKT && value_ == address ? 1 : 0;
}

void TagFunArg::Describe(QString& text, ProjectValues* document) const
{
    switch (kind_) {
    // With value 125, a count of 2 adds "1.25" and a count of 5 adds "125"; a negative count adds
    // nothing.
    case ARG_STALA:
        // A count past 3 would read as a time or a date format: it is taken as 0, as everywhere.
        if (decimals_ >= 0)
            text += FormatValue(value_, decimals_ <= 3 ? decimals_ : 0);
        return;
    case ARG_PUNKT:
        if (value_ >= 0)
            if (AddressSpace* values = ValuesOf(document))
                text += values->GetAddrName(value_);
        return;
    case ARG_BRAK:
        text += QStringLiteral("?????");
        return;
    case ARG_PLANSZA:
        // Calling an empty std::function throws, so the namer is tested first.
        if (value_ >= 0 && Namer())
            text += Namer()(value_);
        return;
    case ARG_TEKST:
        text += text_;
        return;
    default:
        return;
    }
}

TagFunArg::ScreenNamer TagFunArg::SetScreenNamer(ScreenNamer namer)
{
    // The replaced namer is handed back so that a caller can restore it later; passing an empty
    // one leaves screens without titles.
    ScreenNamer previous = std::move(Namer());
    Namer() = std::move(namer);
    return previous;
}

bool TagFunArg::HasScreenNamer()
{
    return bool(Namer());
}
