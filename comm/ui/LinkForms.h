#pragma once
#include "core/Adres.h"
#include "core/ui/FieldRange.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class Tav_Link;
class TpNet;

// The connection list (XMLinks) without its widgets: the definitions of one kind, in Polish order
// of their names, and what "Nowe" and "Usuń" do to the network section (at once).
class LinkListForm {
public:
    enum Mode { DeviceLinks = 0, ServerLinks = 1 };
    struct Line {
        QString name;
        int32_t id = 0;
    };

    LinkListForm(TpNet& net, int mode) : net_(net), mode_(mode) {}

    int GetMode() const { return mode_; }
    QString Caption() const;
    // The definitions of the list's kind, sorted by name.
    std::vector<Line> Lines() const;
    // Where a name goes in the sorted lines.
    static int SortedIndex(const std::vector<Line>& lines, const QString& name);

    // A new definition of the list's kind with the defaults, not yet in the section.
    std::unique_ptr<Tav_Link> NewLink() const;
    // The definition takes the section's next id (the counter moves on) and joins its list.
    Tav_Link* Add(std::unique_ptr<Tav_Link> link);
    // A definition of the list's kind, or null.
    Tav_Link* Find(int32_t id) const;
    // An edited definition changed the project.
    void Edited() { modified_ = true; }
    bool Remove(int32_t id);
    bool IsModified() const { return modified_; }

private:
    TpNet& net_;
    int mode_;
    bool modified_ = false;
};

// "Właściwości połączenia" (XLink2Dev): a link to a device.
struct DeviceLinkForm {
    QString name;
    QString phone;
    bool variableAddress = false;
    bool noModemInit = false;
    bool leasedLine = false;

    // An option word that is not positive (-1 for a link never edited) shows unchecked.
    static DeviceLinkForm FromLink(const Tav_Link& link);
    void WriteTo(Tav_Link& link) const;
};

// "Własności Połączenia" (XMLink): a link to a server computer.
struct ServerLinkForm {
    enum Field { Day, Month, Year };
    static constexpr FieldRange kDayRange { 1, 31 };
    static constexpr FieldRange kMonthRange { 1, 12 };
    static constexpr FieldRange kYearRange { 2000, 3000 };
    static FieldRange RangeOf(Field field);

    QString name;
    QString phone;
    bool fetchArchives = false;
    bool fetchReports = false;
    bool fetchAlarms = false;
    bool setControl = false;
    int year = 0;
    int month = 0;
    int day = 0;
    Adres statusPoint = -1;

    // A date with a negative part is today's (the project clock's).
    static ServerLinkForm FromLink(const Tav_Link& link, int todayYear, int todayMonth, int todayDay);
    // False, and nothing written, when a date part lies outside its range.
    bool WriteTo(Tav_Link& link) const;
};
