/*
 * Hands a connection definition's settings to callers in groups and carries the whole definition
 * to and from an archive record. Save and Load go through the same fields in the same order, and
 * nothing in the record marks a field, so the two must change together.
 */
#include "comm/Tav_Link.h"
#include "platform/Archive.h"

Tav_Link::Tav_Link() : name_(QStringLiteral("Nowe połączenie")) {}

void Tav_Link::GetServerOptions(int32_t& alarms, int32_t& archives, int32_t& reports, int32_t& setControl) const
{
    alarms = fetchAlarms_;
    archives = fetchArchives_;
    reports = fetchReports_;
    setControl = setControl_;
}

void Tav_Link::SetServerOptions(int32_t alarms, int32_t archives, int32_t reports, int32_t setControl)
{
    fetchAlarms_ = alarms;
    fetchArchives_ = archives;
    fetchReports_ = reports;
    setControl_ = setControl;
}

void Tav_Link::GetOptions(int32_t& optionA, int32_t& optionC, int32_t& optionB) const
{
    optionA = optionA_;
    optionC = optionC_;
    optionB = optionB_;
}

// For a server link with year 2000, month 5 and day 17 the call is SetOptions(2000, 5, 17), which
// puts 17 in optionB_ and 5 in optionC_.
void Tav_Link::SetOptions(int32_t optionA, int32_t optionC, int32_t optionB)
{
    optionA_ = optionA;
    optionC_ = optionC;
    optionB_ = optionB;
}

int Tav_Link::Save(Archive& ar)
{
    ar.WriteLine(name_);
    ar.WriteLine(phone_);
    ar.WriteInt32(fetchAlarms_);
    ar.WriteInt32(fetchArchives_);
    ar.WriteInt32(fetchReports_);
    ar.WriteInt32(setControl_);
    // That example is written as 17, 5, 2000.
    ar.WriteInt32(optionB_);
    ar.WriteInt32(optionC_);
    ar.WriteInt32(optionA_);
    ar.WriteInt32(statusPoint_);
    ar.WriteInt32(kind_);
    ar.WriteInt32(id_);
    ar.WriteInt32(reserved_);
    return 1;
}

int Tav_Link::Load(Archive& ar)
{
    // Fields are set as they are read, so an error part way leaves the later ones unchanged.
    name_ = ar.ReadLine();
    phone_ = ar.ReadLine();
    fetchAlarms_ = ar.ReadInt32();
    fetchArchives_ = ar.ReadInt32();
    fetchReports_ = ar.ReadInt32();
    setControl_ = ar.ReadInt32();
    optionB_ = ar.ReadInt32();
    optionC_ = ar.ReadInt32();
    optionA_ = ar.ReadInt32();
    statusPoint_ = ar.ReadInt32();
    kind_ = ar.ReadInt32();
    id_ = ar.ReadInt32();
    reserved_ = ar.ReadInt32();
    return 1;
}
