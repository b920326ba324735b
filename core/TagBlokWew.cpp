/*
 * Loads and stores a point group's name; both methods must keep the same field order.
 */
#include "core/TagBlokWew.h"
#include "platform/Archive.h"

void TagBlokWew::Load(Archive& ar)
{
    QString n = ar.ReadLine();
    ar.ReadInt32();
    name_ = n;
}

void TagBlokWew::Save(Archive& ar) const
{
    ar.WriteLine(name_);
    ar.WriteInt32(0);
}
