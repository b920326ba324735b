#pragma once
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include <QString>
#include <atomic>

// What a section reaches of a project, with no section above the core behind it: a points database
// of its own with internal points "p0".."p<n-1>" in one display format, and an address space over
// it; text points, the operator, the screens and the network say nothing unless a test says more.
// Its clock is the system's, or with SetClock the time in ms that the test sets.
class TablesProject : public ProjectValues, protected AddressSpaceHooks {
public:
    enum Clock { SystemClock, SetClock };

    explicit TablesProject(int points = 0, int16_t format = 0, Clock kind = SystemClock)
        : clock(kind == SetClock ? MTime::Source([this] { return ms; }) : MTime::Source())
    {
        if (points <= 0)
            return;
        db.AllocBaza();
        db.SetPointCnt(points);
        for (int i = 0; i < points; ++i) {
            db.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            db.GetPoint(i)->block = -1;
            db.GetPoint(i)->format = format;
        }
    }
    TablesProject(const TablesProject&) = delete;
    TablesProject& operator=(const TablesProject&) = delete;

    // The point's current value, set straight into the table.
    void Set(int point, int32_t value) { db.GetValues()[point] = value; }

    PointsDatabase& Database() override { return db; }
    AddressSpace& Values() override { return space; }

    PointsDatabase db;
    int64_t ms = 0;   // the clock's time with SetClock
    MTime clock;
    std::atomic<int32_t> failedWrites{0};
    AddressSpace space{db, clock, *this, failedWrites};

protected:
    QString TextPointValue(Adres) const override { return {}; }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return {}; }
    QString OperatorName() const override { return {}; }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return {}; }
    void SendToDevice(Adres) override {}
};
