/*
 * Watches one value against its limits and turns crossings into messages. Check decides whether a
 * side fires or the alarm ends; Raise and Return then change the state, build a line from time
 * stamp, point value and text, keep it in lastMessage_ and hand it to the section's history. The
 * active flags make a side report once, and one Return ends both sides. Load and Save carry the
 * state along with the definition.
 */
#include "history/Tav_Alarm.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/MTime.h"
#include "core/ProjectValues.h"
#include "history/TpAlarmy.h"
#include "platform/Archive.h"
#include <cstdlib>

namespace {
const QString kAlarm = QStringLiteral("A    ");
const QString kInfo = QStringLiteral("I    ");
const QString kNormal = QStringLiteral("OK  ");
const QString kNormalText = QStringLiteral("Stan Normalny");

QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }
}

void Tav_Alarm::Check(TpAlarmy* section)
{
    if (!section || point_ < 0)
        return;
    const int32_t v = section->Project().Values().GetValue(point_);
    // Without this a lost reading, being a large negative number, could fire the low side.
    if (v <= kNoValue)
        return;
    // The high side goes first, and a value beyond it ends the check before the low side is looked
    // at. A side already active reports nothing more. A jump from one side to the other leaves
    // both flags set until Return.
    if (highCheck_ && v > highLimit_) {
        if (!highActive_)
            Raise(*section, highActive_, highText_);
        return;
    }
    if (lowCheck_ && v < lowLimit_) {
        if (!lowActive_)
            Raise(*section, lowActive_, lowText_);
        return;
    }
    if (!IsActive())
        return;
    // An active side ends only by its own return test (the hysteresis of the side that fired
    // holds whatever the other side's limits are); a side whose check was switched off holds
    // nothing. The divisions truncate before the absolute value is taken.
    const int64_t value = v;
    // 64 bits keep the sums below from overflowing for limits near the ends of the int32 range.
    const int64_t high = highLimit_;
    const int64_t low = lowLimit_;
    // A high limit of 1000 ends at 950 or less, a low limit of 200 at 220 or more. The absolute
    // value keeps the band on the inner side for negative limits: high -1000 ends at -1050. Small
    // limits have no band, as 15 / 20 is 0.
    const bool highBack = !highActive_ || !highCheck_ || value <= high - std::llabs(high / 20);
    const bool lowBack = !lowActive_ || !lowCheck_ || value >= low + std::llabs(low / 10);
    if (highBack && lowBack)
        Return(*section);
}

void Tav_Alarm::Raise(TpAlarmy& section, int32_t& side, const QString& text)
{
    // side is the caller's highActive_ or lowActive_, so setting it here is what stops the next
    // Check from raising again.
    side = 1;
    // Priority 1 waits for an acknowledgement; with another priority the flag stays as it is.
    if (priority_ == 1)
        unacknowledged_ = 1;
    section.MarkNew();
    changeTime_ = section.ProjectTime();
    QString line = priority_ == 1 ? kAlarm : kInfo;
    AppendTimeStamp(line, changeTime_);
    AppendPointValue(line, section.Project());
    line += text;
    // Stored without a star, which GetMessage puts in front while the acknowledgement is waiting.
    lastMessage_ = line;
    section.AppendHistory(line);
}

void Tav_Alarm::Return(TpAlarmy& section)
{
    // Both flags go at once, since Check comes here when neither side holds the alarm any longer.
    lowActive_ = 0;
    highActive_ = 0;
    changeTime_ = section.ProjectTime();
    section.MarkNew();
    QString line = kNormal;
    AppendTimeStamp(line, changeTime_);
    AppendPointValue(line, section.Project());
    line += kNormalText;
    lastMessage_ = line;
    section.AppendHistory(line);
    // The return also ends the wait, so an alarm that came and went needs no acknowledgement.
    unacknowledged_ = 0;
}

bool Tav_Alarm::Acknowledge()
{
    if (!unacknowledged_)
        return false;
    // The active flags are not touched: the alarm stays in the window until its value returns.
    unacknowledged_ = 0;
    const qsizetype star = lastMessage_.indexOf(QLatin1Char('*'));
    if (star >= 0)
        lastMessage_ = lastMessage_.mid(star + 1);
    return true;
}

int Tav_Alarm::GetMessage(QString& out) const
{
    out.clear();
    if (!IsActive())
        return 0;
    if (unacknowledged_)
        out = QStringLiteral("*");
    out += lastMessage_;
    return 1;
}

void Tav_Alarm::ResetState()
{
    // Unlike Return, this reports nothing to the section.
    lastMessage_.clear();
    lowActive_ = 0;
    highActive_ = 0;
}

void Tav_Alarm::GetListText(QString& out, ProjectValues& project) const
{
    // Tested first, because name and format are looked up by this address.
    if (point_ < 0) {
        out = QStringLiteral("zła definicja alarmu - brak punktu");
        return;
    }
    AddressSpace& values = project.Values();
    const QString name = values.GetAddrName(point_);
    const int format = values.GetFormat(point_);
    out = priority_ == 1 ? QStringLiteral("ALR:") : QStringLiteral("INFO:");
    // With both checks on, limits shown as 90 and 10 and a point named P, the line reads "ALR:   P
    // > 90 (Za dużo) ::lub:: P < 10 (Za mało)".
    if (highCheck_)
        out += QStringLiteral("   ") + name + QStringLiteral(" > ") + FormatValue(highLimit_, format) +
               QStringLiteral(" (") + highText_ + QStringLiteral(")");
    if (lowCheck_)
        out += (highCheck_ ? QStringLiteral(" ::lub:: ") : QStringLiteral("   ")) + name + QStringLiteral(" < ") +
               FormatValue(lowLimit_, format) + QStringLiteral(" (") + lowText_ + QStringLiteral(")");
    if (secondPoint_ >= 0)
        out += QStringLiteral("[") + values.GetAddrName(secondPoint_) + QStringLiteral("]");
}

void Tav_Alarm::AppendTimeStamp(QString& text, int64_t time)
{
    // Seconds become milliseconds for the calendar call. The parts are padded with zeros, 7 to 07,
    // so stamps keep one width.
    const MTime::Calendar c = MTime::LocalCalendar(time * 1000);
    text += Two(c.day) + QLatin1Char('-') + Two(c.month) + QLatin1Char('-') +
            QStringLiteral("%1").arg(int(c.year), 4, 10, QLatin1Char('0')) + QLatin1Char(' ') + Two(c.hour) +
            QLatin1Char(':') + Two(c.minute) + QLatin1Char(':') + Two(c.second) + QStringLiteral("  ");
}

void Tav_Alarm::AppendPointValue(QString& text, ProjectValues& project) const
{
    if (appendValue_ == 1) {
        AddressSpace& values = project.Values();
        // The second point changes what is shown, not what is watched: Check tests point_.
        const int32_t shown = secondPoint_ >= 0 ? secondPoint_ : point_;
        text += values.GetAddrName(shown) + QStringLiteral(" = ") +
                FormatValue(values.GetValue(shown), values.GetFormat(shown));
    }
    text += QStringLiteral("  ");
}

Tav_Alarm::Settings Tav_Alarm::GetSettings() const
{
    // Filled by position, so the order must follow the declaration of Settings; two swapped
    // int32_t fields would still compile.
    return {highCheck_, lowCheck_, priority_, point_, highLimit_, lowLimit_, highText_, lowText_};
}

void Tav_Alarm::SetSettings(const Settings& s)
{
    // The run-time state is left alone: an active alarm stays active until a later Check judges it
    // by the new limits.
    highCheck_ = s.highCheck;
    lowCheck_ = s.lowCheck;
    priority_ = s.priority;
    point_ = s.point;
    highLimit_ = s.highLimit;
    lowLimit_ = s.lowLimit;
    highText_ = s.highText;
    lowText_ = s.lowText;
}

void Tav_Alarm::Load(Archive& ar)
{
    // Starting from a copy keeps what the record lacks, such as key_ or, in an older file,
    // appendValue_.
    Tav_Alarm r(*this);
    r.priority_ = ar.ReadInt32();
    r.highCheck_ = ar.ReadInt32();
    r.lowCheck_ = ar.ReadInt32();
    r.highLimit_ = ar.ReadInt32();
    r.point_ = ar.ReadInt32();
    r.lowLimit_ = ar.ReadInt32();
    r.highText_ = ar.ReadLine();
    r.lowText_ = ar.ReadLine();
    r.lowActive_ = ar.ReadInt32();
    r.highActive_ = ar.ReadInt32();
    r.unacknowledged_ = ar.ReadInt32();
    r.changeTime_ = ar.ReadInt64();
    r.lastMessage_ = ar.ReadLine();
    r.secondPoint_ = ar.ReadInt32();
    r.group_ = -1;
    // Version 100 has the group but no append value, and lower versions have neither.
    // SetFileVersion must come before Load, as the initial 0 skips both.
    if (fileVersion_ >= kVersionGroups)
        r.group_ = ar.ReadInt32();
    if (fileVersion_ >= kVersionAppendValue)
        r.appendValue_ = ar.ReadInt32();
    // Taken over whole: a record cut short leaves this definition as it was.
    *this = r;
}

void Tav_Alarm::Save(Archive& ar) const
{
    // The order must match Load. Both late fields are written unconditionally, so the record reads
    // back whole with a file version of 101 or higher.
    ar.WriteInt32(priority_);
    ar.WriteInt32(highCheck_);
    ar.WriteInt32(lowCheck_);
    ar.WriteInt32(highLimit_);
    ar.WriteInt32(point_);
    ar.WriteInt32(lowLimit_);
    ar.WriteLine(highText_);
    ar.WriteLine(lowText_);
    ar.WriteInt32(lowActive_);
    ar.WriteInt32(highActive_);
    ar.WriteInt32(unacknowledged_);
    ar.WriteInt64(changeTime_);
    ar.WriteLine(lastMessage_);
    ar.WriteInt32(secondPoint_);
    ar.WriteInt32(group_);
    ar.WriteInt32(appendValue_);
}
