// "raporty.arc" read by the reports section: the count, then report records with their lines.
// What reads must save, read back from what it saved to the same bytes, and every report it read
// must describe and print without harm.
#include "ArchFuzzProject.h"
#include "FuzzSupport.h"
#include "common/QuietRoles.h"
#include "common/ScriptedPrompt.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "platform/Archive.h"
#include <QBuffer>

namespace {

struct Roles : QuietRoles {
    ArchFuzzProject project;
    ProjectValues& Project() override { return project; }
    int64_t ProjectTime() override { return 1'700'000'000; }
};

int Read(TpRaporty& reports, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    return reports.LoadReports(ar);
}

QByteArray Write(const TpRaporty& reports)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    reports.SaveReports(ar);
    return out;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    Roles roles;
    TpRaporty reports(roles, roles, roles);
    Read(reports, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (reports.GetReports()) {
        for (Tav_Element* item : *reports.GetReports()) {
            auto* report = static_cast<Tav_Raport*>(item);
            QString text;
            report->Describe(text);
            Fuzz::Check(!Tav_Raport::FileName(report->GetName()).contains(QLatin1Char('/')), "a name names a folder");
            // The text of a report as generation prints it, over the days a hostile period start
            // names (bounded), with no archive behind it.
            report->SetPeriodStart(int64_t(report->GetDayCount()) * 86400);
            const QByteArray printed = report->ReportText(roles, roles);
            Fuzz::Check(printed.endsWith('\n'), "a report text without its last line end");
            if (report->GetLines())
                for (Tav_Element* line : *report->GetLines())
                    static_cast<Tav_RapLn*>(line)->Describe(text, roles.project);
        }
    }
    reports.TakeLoadNotice();

    const QByteArray saved = Write(reports);
    TpRaporty again(roles, roles, roles);
    Fuzz::Check(Read(again, saved) == 1, "what was saved does not read");
    Fuzz::Check(Write(again) == saved, "saving again gives other bytes");
    return 0;
}
