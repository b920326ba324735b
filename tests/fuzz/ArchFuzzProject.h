#pragma once
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/SectionRoles.h"
#include <atomic>

// A small project for the archive targets: point 0 "p0" (format 1), an internal point; the clock
// at a fixed time; the journal takes nothing.
class ArchFuzzProject final : public RunTimeServices, public ProjectValues, private AddressSpaceHooks {
public:
    ArchFuzzProject()
    {
        db_.AllocBaza();
        db_.SetPointCnt(2);
        for (int i = 0; i < 2; ++i) {
            db_.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            db_.GetPoint(i)->block = -1;
            db_.GetPoint(i)->format = 1;
        }
    }
    void Set(int point, int32_t value) { db_.GetValues()[point] = value; }

    int64_t ProjectTime() override { return 1'709'633'700; }
    void WriteJournal(const QString&) override {}
    int IsRunTime() const override { return 1; }
    int GetTick() const override { return 0; }
    bool HasAccess(int) const override { return true; }
    QString CurrentUser() const override { return {}; }
    ProjectValues& Project() override { return *this; }
    QString ProjectPath() const override { return {}; }
    int TextPointCount() const override { return 0; }
    void Logout() override {}
    PointsDatabase& Database() override { return db_; }
    AddressSpace& Values() override { return space_; }

private:
    QString TextPointValue(Adres) const override { return {}; }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return {}; }
    QString OperatorName() const override { return {}; }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return {}; }
    void SendToDevice(Adres) override {}

    PointsDatabase db_;
    MTime clock_;
    std::atomic<int32_t> failedWrites_{0};
    AddressSpace space_{db_, clock_, static_cast<AddressSpaceHooks&>(*this), failedWrites_};
};
