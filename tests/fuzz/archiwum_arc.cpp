// "archiwum.arc" read by the archive section: either layout, any records. What reads must hold no
// second record of a point, save, and read back from what it saved to the same records and the
// same bytes.
#include "FuzzSupport.h"
#include "common/ScriptedPrompt.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "history/TpArchiw.h"
#include "common/QuietRoles.h"
#include "platform/Archive.h"
#include <QBuffer>
#include <atomic>
#include <set>

namespace {

// Four named points, p0 to p3, behind a real address space. The object is its own hooks, so space
// must stay declared after db, clock and failedWrites, whose references it is given: members are
// built in order of declaration.
struct FuzzProject : ProjectValues, private AddressSpaceHooks {
    PointsDatabase db;
    // A fixed clock keeps a run dependent on its input alone.
    MTime clock { [] { return int64_t(0); } };
    std::atomic<int32_t> failedWrites { 0 };
    AddressSpace space { db, clock, *this, failedWrites };
    FuzzProject()
    {
        db.AllocBaza();
        db.SetPointCnt(4);
        for (int i = 0; i < 4; ++i)
            db.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
    }
    PointsDatabase& Database() override { return db; }
    AddressSpace& Values() override { return space; }

private:
    QString TextPointValue(Adres) const override { return QString(); }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return QString(); }
    QString OperatorName() const override { return QString(); }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return QString(); }
    void SendToDevice(Adres) override {}
};

// One object fills both constructor arguments of TpArchiw, and both archives of a run share its
// project.
struct Roles : QuietRoles {
    FuzzProject project;
    ProjectValues& Project() override { return project; }
};

// No FileError is caught here: LoadRecords has to report bad bytes by its result.
int Read(TpArchiw& archives, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    return archives.LoadRecords(ar);
}

QByteArray Write(TpArchiw& archives)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    archives.SaveRecords(ar);
    return out;
}

// Keeps the list order, so comparing two results also catches records that changed places.
std::vector<int32_t> Points(const TpArchiw& archives)
{
    std::vector<int32_t> points;
    for (Tav_Element* item : *archives.GetRecords())
        points.push_back(static_cast<Tav_Rekord*>(item)->GetPoint());
    return points;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    // A huge count in a short file ends at the file's end, not after billions of reads.
    Roles roles;
    TpArchiw archives(roles, roles);
    // The result is not checked, because whatever records a failed read leaves behind must pass
    // the same checks.
    Read(archives, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const std::vector<int32_t> points = Points(archives);
    // The set merges equal points: 1, 2, 1 gives 2 against 3 and fails.
    Fuzz::Check(std::set<int32_t>(points.begin(), points.end()).size() == points.size(), "a point has two records");
    archives.TakeLoadNotice();

    const QByteArray saved = Write(archives);
    // A second object, so that its records and its notice can come only from the saved bytes.
    // Unlike the first read, this one must succeed.
    TpArchiw again(roles, roles);
    Fuzz::Check(Read(again, saved) == 1, "what was saved does not read");
    Fuzz::Check(Points(again) == points, "the records read back differ");
    Fuzz::Check(again.TakeLoadNotice().isEmpty(), "what was saved holds a duplicate");
    // Equal points do not prove the other fields survived; equal bytes cover all that is saved.
    Fuzz::Check(Write(again) == saved, "saving again gives other bytes");
    return 0;
}
