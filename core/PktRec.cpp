/*
 * Maps a point's block field to its group, lists the fields that lie past their tables and moves
 * the record through the archive, Load and Save sharing one field order.
 */
#include "core/PktRec.h"
#include "core/Adres.h"
#include "platform/Archive.h"
#include <QStringList>

int PktRec::Group() const
{
    // Block -603 gives -600 + 603 = group 3; block 5 gives -605, which fails the range test.
    int g = GRUPA_PKT_BAZA - block;
    return g >= 0 && g < MAX_GRUPA ? g : -1;
}

QString PktRec::UnusableFields() const
{
    QStringList fields;
    if (!HasUsableBlock())
        fields << QStringLiteral("blok %1").arg(block);
    if (!HasUsableUnit())
        fields << QStringLiteral("jednostka %1").arg(unit);
    if (!HasUsableFormat())
        fields << QStringLiteral("format %1").arg(format);
    return fields.join(QStringLiteral(", "));
}

void PktRec::Load(Archive& ar)
{
    QString n = ar.ReadLine();
    int16_t b = ar.ReadInt16();
    int16_t r = ar.ReadInt16();
    int16_t u = ar.ReadInt16();
    int16_t f = ar.ReadInt16();
    int16_t mx = ar.ReadInt16();
    int16_t mn = ar.ReadInt16();
    // Members change only after the last read, so a throw part way leaves the old record whole.
    name = n;
    block = b;
    reg = r;
    unit = u;
    format = f;
    max = mx;
    min = mn;
}

void PktRec::Save(Archive& ar) const
{
    ar.WriteLine(name);
    ar.WriteInt16(block);
    ar.WriteInt16(reg);
    ar.WriteInt16(unit);
    ar.WriteInt16(format);
    ar.WriteInt16(max);
    ar.WriteInt16(min);
}
