#pragma once
#include "QuietRoles.h"
#include "TablesProject.h"
#include "history/TpArchiw.h"
#include <QStringList>
#include <memory>

// The archive section on a small project of its own: internal points "p0".."p<n-1>" (format 0),
// a clock the test sets, and the journal kept.
namespace arch_section {

struct SectionProject : TablesProject {
    explicit SectionProject(int points = 8) : TablesProject(points, 0, SetClock) {}
};

struct Roles : QuietRoles {
    SectionProject project;
    QStringList journal;
    int64_t ProjectTime() override { return project.ms / 1000; }
    void WriteJournal(const QString& text) override { journal << text; }
    ProjectValues& Project() override { return project; }
};

// A record of the point with the one-minute or the fifteen-minute file.
inline Tav_Rekord RecordOf(Roles& roles, int32_t point, bool oneMinute = false, int id = -1)
{
    Tav_Rekord record(&roles);
    record.SetPoint(point);
    record.SetArch1(oneMinute ? 1 : 0);
    record.SetArch15(oneMinute ? 0 : 1);
    record.SetId(id);
    return record;
}

}   // namespace arch_section
