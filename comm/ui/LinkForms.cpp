/*
 * Lists, creates, numbers and deletes the link definitions of a network section, and copies a
 * link's settings to and from plain structs that dialogs can edit. LinkListForm works directly on
 * the section's list, so Add and Remove take effect at once and set its modified flag. The two
 * form structs are value copies: FromLink fills one, and the link stays as it was until WriteTo.
 */
#include "comm/ui/LinkForms.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "platform/DialogCheck.h"

QString LinkListForm::Caption() const
{
    return mode_ == ServerLinks ? QStringLiteral("Połączenia do serwerów") : QStringLiteral("Połączenia do urządzeń");
}

std::vector<LinkListForm::Line> LinkListForm::Lines() const
{
    std::vector<Line> lines;
    for (Tav_Element* item : *net_.GetLinks()) {
        auto* link = static_cast<Tav_Link*>(item);
        if (link->GetKind() == mode_)
            lines.insert(lines.begin() + SortedIndex(lines, link->GetName()), Line { link->GetName(), link->GetId() });
    }
    return lines;
}

// Stops at the first line that sorts after the name, so an equal name goes behind those already
// there: "B" into A, B, C gives 2.
int LinkListForm::SortedIndex(const std::vector<Line>& lines, const QString& name)
{
    int i = 0;
    while (i < int(lines.size()) && !DialogCheck::PolishLess(name, lines[size_t(i)].name))
        ++i;
    return i;
}

std::unique_ptr<Tav_Link> LinkListForm::NewLink() const
{
    auto link = std::make_unique<Tav_Link>();
    link->SetKind(mode_);
    return link;
}

Tav_Link* LinkListForm::Add(std::unique_ptr<Tav_Link> link)
{
    if (!link)
        return nullptr;
    // Remove does not turn the counter back, so this class does not hand out a deleted link's id
    // again.
    link->SetId(net_.GetNextLinkId());
    net_.SetNextLinkId(net_.GetNextLinkId() + 1);
    // Taken before release(), which leaves the unique_ptr empty.
    Tav_Link* added = link.get();
    net_.GetLinks()->AddTail(link.release());
    modified_ = true;
    return added;
}

Tav_Link* LinkListForm::Find(int32_t id) const
{
    for (Tav_Element* item : *net_.GetLinks()) {
        auto* link = static_cast<Tav_Link*>(item);
        if (link->GetId() == id && link->GetKind() == mode_)
            return link;
    }
    return nullptr;
}

bool LinkListForm::Remove(int32_t id)
{
    // Find also checks the kind, so the id of a link of the other kind is refused here.
    Tav_Link* link = Find(id);
    if (!link)
        return false;
    net_.GetLinks()->Delete(link);
    modified_ = true;
    return true;
}

DeviceLinkForm DeviceLinkForm::FromLink(const Tav_Link& link)
{
    DeviceLinkForm f;
    f.name = link.GetName();
    f.phone = link.GetPhone();
    int32_t variable = 0, noInit = 0, leased = 0;
    link.GetOptions(variable, noInit, leased);
    f.variableAddress = variable > 0;
    f.noModemInit = noInit > 0;
    f.leasedLine = leased > 0;
    return f;
}

void DeviceLinkForm::WriteTo(Tav_Link& link) const
{
    link.SetName(name);
    link.SetPhone(phone);
    // Writes plain 1 or 0, so a word of -1 that was shown unchecked becomes 0.
    link.SetOptions(variableAddress ? 1 : 0, noModemInit ? 1 : 0, leasedLine ? 1 : 0);
}

FieldRange ServerLinkForm::RangeOf(Field field)
{
    switch (field) {
    case Day: return kDayRange;
    case Month: return kMonthRange;
    case Year: return kYearRange;
    }
    return {};
}

ServerLinkForm ServerLinkForm::FromLink(const Tav_Link& link, int todayYear, int todayMonth, int todayDay)
{
    ServerLinkForm f;
    f.name = link.GetName();
    f.phone = link.GetPhone();
    int32_t alarms = 0, archives = 0, reports = 0, setControl = 0;
    link.GetServerOptions(alarms, archives, reports, setControl);
    f.fetchAlarms = alarms != 0;
    f.fetchArchives = archives != 0;
    f.fetchReports = reports != 0;
    f.setControl = setControl != 0;
    int32_t year = 0, month = 0, day = 0;
    // The date sits in the same three option words that DeviceLinkForm uses for its flags; the
    // link's kind decides how they are read.
    link.GetOptions(year, month, day);
    // One negative part replaces the whole date: 2024, -1, 5 becomes today's year, month and day,
    // not a mixture.
    if (year < 0 || month < 0 || day < 0) {
        year = todayYear;
        month = todayMonth;
        day = todayDay;
    }
    f.year = year;
    f.month = month;
    f.day = day;
    f.statusPoint = link.GetStatusPoint();
    return f;
}

bool ServerLinkForm::WriteTo(Tav_Link& link) const
{
    // Checked before the first setter, so a refused date cannot leave the link half written.
    if (!kDayRange.Contains(day) || !kMonthRange.Contains(month) || !kYearRange.Contains(year))
        return false;
    link.SetStatusPoint(statusPoint);
    link.SetServerOptions(fetchAlarms ? 1 : 0, fetchArchives ? 1 : 0, fetchReports ? 1 : 0, setControl ? 1 : 0);
    link.SetName(name);
    link.SetPhone(phone);
    link.SetOptions(year, month, day);
    return true;
}
