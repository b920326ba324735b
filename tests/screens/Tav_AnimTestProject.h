#pragma once
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/BazaDocument.h"
#include "core/MTime.h"
#include "core/PointFinders.h"
#include "core/PointsDatabase.h"
#include "core/ui/XBaza.h"
#include <QString>
#include <atomic>
#include <vector>

// A project for the animation tests: internal points (no block, values set straight) with names
// and formats, its address space, and the point picker answered from a queue while it lives.
class AnimTestProject final : public BazaDocument, private AddressSpaceHooks, private TextPointSlots {
public:
    static constexpr Adres kPunkt1 = 0;   // "punkt_1", format 0
    static constexpr Adres kPoziom = 1;   // "poziom", format 1
    static constexpr Adres kStan = 2;     // "stan", format 0

    AnimTestProject()
    {
        db_.AllocBaza();
        Name(kPunkt1, "punkt_1", 0);
        Name(kPoziom, "poziom", 1);
        Name(kStan, "stan", 0);
        db_.SetPointCnt(3);
        previousPicker_ = XBaza::SetPickAnswerer([this](Adres preselected) {
            asked.push_back(preselected);
            if (picks.empty())
                return Adres(-1);
            const Adres a = picks.front();
            picks.erase(picks.begin());
            return a;
        });
    }
    ~AnimTestProject() { XBaza::SetPickAnswerer(previousPicker_); }

    void Set(Adres point, int32_t value) { db_.GetValues()[point] = value; }

    // Answers of the point picker (-1: cancelled) and what it was preselected on.
    std::vector<Adres> picks;
    std::vector<Adres> asked;

    PointsDatabase& Database() override { return db_; }
    AddressSpace& Values() override { return space_; }
    const QString& GetTitle() const override { return title_; }
    bool IsModified() const override { return false; }
    void SetModifiedFlag(bool) override {}
    TextPointSlots& TextPoints() override { return *this; }
    std::vector<DatabaseNode> DatabaseTree() override { return {}; }
    std::vector<LinkChoice> LinkChoices() override { return {}; }
    int SaveDatabase() override { return 1; }
    PointFinders& Finders() override { return finders_; }

private:
    void Name(Adres point, const char* name, int format)
    {
        PktRec* p = db_.GetPoint(point);
        p->name = QString::fromUtf8(name);
        p->block = -1;
        p->format = int16_t(format);
    }

    QString TextPointValue(Adres) const override { return {}; }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return {}; }
    QString OperatorName() const override { return {}; }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return {}; }
    void SendToDevice(Adres) override {}
    int GetCount() const override { return 0; }
    QString GetName(int) const override { return {}; }
    int Add() override { return -1; }
    int Copy(int) override { return -1; }
    void Rename(Adres, const QString&) override {}
    void Delete(int) override {}

    PointsDatabase db_;
    MTime clock_;
    std::atomic<int32_t> failedWrites_{0};
    AddressSpace space_{db_, clock_, static_cast<AddressSpaceHooks&>(*this), failedWrites_};
    PointFinders finders_;
    QString title_ = QStringLiteral("Animacje");
    XBaza::PickAnswerer previousPicker_;
};
