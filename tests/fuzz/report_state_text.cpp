// The two report inputs that come as raw bytes: a report's ".rpx" state file and a stored report
// file turned into the text block that the viewer shows and another station receives, and whose
// date line a restart reads.
#include "ArchFuzzProject.h"
#include "FuzzSupport.h"
#include "common/QuietRoles.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include <QDateTime>
#include <optional>

namespace {

// A small project whose every point has an archive, with all its days missing.
struct Roles : QuietRoles {
    ArchFuzzProject project;
    ProjectValues& Project() override { return project; }
    int64_t ProjectTime() override { return 1'700'000'000; }
    bool HasArchive(int32_t) const override { return true; }
};

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    Tav_Raport report;
    const bool taken = report.TakeState(bytes);
    Fuzz::Check(!taken || bytes.size() == Tav_Raport::kStateBytes, "a state of the wrong size was taken");
    if (taken)
        Fuzz::Check(report.StateBytes() == bytes, "the state does not write back to its bytes");
    else
        Fuzz::Check(report.GetLastGeneration() == 0 && report.GetLastHour() == -1 && report.GetPeriodStart() == 0,
                    "a refused state changed the report");
    if (taken) {
        // The schedule of every period type from that state, and the statistics of its window.
        Roles roles;
        Tav_RapLn line;
        line.SetKind(Tav_RapLn::FromArchive);
        line.SetPoint(0);
        line.SetMax(1);
        report.SetMode(Tav_Raport::Automatic);
        report.AddLine(line, -1);
        const QByteArray state = report.StateBytes();
        for (int period = Tav_Raport::Shift8h; period <= Tav_Raport::Hourly; ++period) {
            report.TakeState(state);
            report.SetPeriod(period);
            report.SetDayCount(period == Tav_Raport::Daily ? 7 : 5);
            if (report.CheckSchedule(roles.ProjectTime(), roles)) {
                const QByteArray text = report.ReportText(roles, roles);
                Fuzz::Check(text.endsWith('\n'), "a report text without its last line end");
                // A restart reads the time of a report written before it from its date line.
                const std::optional<int64_t> stamp = Tav_Raport::StampOf(text);
                Fuzz::Check(stamp && *stamp <= roles.ProjectTime() && roles.ProjectTime() - *stamp < 60,
                            "a report's date line does not give back its minute");
            }
        }
    }

    // Any file where a report was to be: a time of a valid date, or none.
    if (const std::optional<int64_t> stamp = Tav_Raport::StampOf(bytes))
        Fuzz::Check(QDateTime::fromSecsSinceEpoch(*stamp).isValid(), "a date line gave a time of no date");

    const QByteArray block = Tav_Raport::TextBlock(bytes);
    Fuzz::Check(block.endsWith('\0') && block.indexOf('\0') == block.size() - 1, "the block has another zero byte");
    Fuzz::Check(block.size() == 1 || block.at(block.size() - 2) == '\n', "the block's last line has no end");
    Fuzz::Check(!block.contains("\r\n"), "a line kept its carriage return");
    // The block read as a file again is the same block.
    Fuzz::Check(Tav_Raport::TextBlock(block.left(block.size() - 1)) == block, "the block is not stable");
    return 0;
}
