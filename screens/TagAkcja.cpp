#include "screens/TagAkcja.h"
#include "platform/Archive.h"

namespace {
const char* const kDescriptionNames[TagAkcja::kKindCount] = {
    "zmiana planszy", "zeruj", "ustaw = 1", "negacja", "edycja", "+1", "-1", "ustaw = ", "skrypt ", "z listy: ",
};
const char* const kDialogNames[TagAkcja::kKindCount] = {
    "zmiana obrazu", "zeruj", "ustaw =1", "negacja", "edycja", "+1", "- 1", "ustaw = ?", "skrypt", "z listy",
};
}

TagAkcja::TagAkcja(int32_t point, int32_t kind, int32_t argument, const QString& text)
    : kind_(kind), point_(point), argument_(argument), text_(text)
{
}

TagAkcja::TagAkcja(const TagAkcja& other)
    : Tav_Element(other), kind_(other.kind_), point_(other.point_), argument_(other.argument_), text_(other.text_)
{
}

void TagAkcja::Get(int32_t& point, int32_t& kind, int32_t& argument, QString& text) const
{
    point = point_;
    kind = kind_;
    argument = argument_;
    text = text_;
}

void TagAkcja::Set(int32_t point, int32_t kind, int32_t argument, const QString& text)
{
    point_ = point;
    kind_ = kind;
    argument_ = argument;
    text_ = text;
}

int32_t TagAkcja::GetPointRef() const
{
    if (kind_ == AKCJA_PLANSZA || kind_ == AKCJA_SKRYPT)
        return -1;
    return point_;
}

int TagAkcja::Load(Archive& ar)
{
    kind_ = ar.ReadInt32();
    point_ = ar.ReadInt32();
    argument_ = ar.ReadInt32();
    text_ = ar.ReadLine();
    ar.ReadInt32();   // reserved
    return 1;
}

int TagAkcja::Save(Archive& ar)
{
    ar.WriteInt32(kind_);
    ar.WriteInt32(point_);
    ar.WriteInt32(argument_);
    ar.WriteLine(text_);
    ar.WriteInt32(0);
    return 1;
}

int TagAkcja::Execute(int x, int y, int left, int top, int right, int bottom)
{
    (void)x, (void)y, (void)left, (void)top, (void)right, (void)bottom;
    return 1;
}

QString TagAkcja::DescriptionName(int32_t kind)
{
    if (kind < 0 || kind >= kKindCount)
        return QString();
    return QString::fromUtf8(kDescriptionNames[kind]);
}

QString TagAkcja::DialogName(int32_t kind)
{
    if (kind < 0 || kind >= kKindCount)
        return QString();
    return QString::fromUtf8(kDialogNames[kind]);
}
