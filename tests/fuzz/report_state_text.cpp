// The two report inputs that come as raw bytes: a report's ".rpx" state file and a stored report
// file turned into the text block that the viewer shows and another station receives.
#include "ArchFuzzProject.h"
#include "FuzzSupport.h"
#include "common/QuietRoles.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"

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
            if (report.CheckSchedule(roles.ProjectTime(), roles))
                Fuzz::Check(report.ReportText(roles, roles).endsWith('\n'), "a report text without its last line end");
        }
    }

    const QByteArray block = Tav_Raport::TextBlock(bytes);
    Fuzz::Check(block.endsWith('\0') && block.indexOf('\0') == block.size() - 1, "the block has another zero byte");
    Fuzz::Check(block.size() == 1 || block.at(block.size() - 2) == '\n', "the block's last line has no end");
    Fuzz::Check(!block.contains("\r\n"), "a line kept its carriage return");
    // The block read as a file again is the same block.
    Fuzz::Check(Tav_Raport::TextBlock(block.left(block.size() - 1)) == block, "the block is not stable");
    return 0;
}
