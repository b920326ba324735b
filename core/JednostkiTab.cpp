/*
 * Fills a fixed array of unit names from the front, with count_ marking the next free slot.
 */
#include "core/JednostkiTab.h"
#include "platform/Archive.h"

QString JednostkiTab::Get(int slot) const
{
    if (slot < 0 || slot >= MAX_JEDN)
        return QString();
    return slots_[slot];
}

int JednostkiTab::Add(const QString& text)
{
    if (count_ >= MAX_JEDN - 1)
        return 0;
    slots_[count_++] = text.left(kMaxAdded);
    return 1;
}

void JednostkiTab::Clear()
{
    for (QString& s : slots_)
        s.clear();
    count_ = 0;
}

void JednostkiTab::LoadName(Archive& ar)
{
    // Checked before reading, so a surplus name leaves its line unread in the archive.
    if (count_ >= MAX_JEDN)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("jednostki"));
    slots_[count_++] = ar.ReadLine().left(kMaxRead);
}

void JednostkiTab::SaveName(Archive& ar, int slot) const
{
    ar.WriteLine(Get(slot));
}
