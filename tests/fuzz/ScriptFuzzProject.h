#pragma once
#include "automation/TpProg.h"
#include "common/QuietRoles.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "platform/Archive.h"
#include "platform/FileError.h"
#include <QBuffer>
#include <atomic>

// A small project for the script targets: three internal points p0..p2 (formats 0, 1, 2), two
// text points in use, and its scripts section.
class ScriptFuzzProject final : public QuietRoles, public ProjectValues, private AddressSpaceHooks {
public:
    ScriptFuzzProject()
    {
        db_.AllocBaza();
        db_.SetPointCnt(3);
        for (int i = 0; i < 3; ++i) {
            db_.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            db_.GetPoint(i)->block = -1;
            db_.GetPoint(i)->format = int16_t(i);
        }
    }

    int IsRunTime() const override { return 1; }
    ProjectValues& Project() override { return *this; }
    int TextPointCount() const override { return 2; }
    PointsDatabase& Database() override { return db_; }
    AddressSpace& Values() override { return space_; }
    TpProg& Scripts() { return scripts_; }
    QString Text(int slot) const { return texts_[slot]; }

private:
    QString TextPointValue(Adres a) const override { return a - ADR_TEKST < 2 ? texts_[a - ADR_TEKST] : QString(); }
    void SetTextPointValue(Adres a, const QString& text) override
    {
        if (a - ADR_TEKST < 2)
            texts_[a - ADR_TEKST] = text;
    }
    QString TextPointName(int s) const override { return s < 2 ? QStringLiteral("t%1").arg(s) : QString(); }
    QString OperatorName() const override { return {}; }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return {}; }
    void SendToDevice(Adres) override {}

    PointsDatabase db_;
    MTime clock_;
    std::atomic<int32_t> failedWrites_{0};
    AddressSpace space_{db_, clock_, static_cast<AddressSpaceHooks&>(*this), failedWrites_};
    QString texts_[2];
    TpProg scripts_{All()};
};

// The bytes fn writes through a storing archive, and fn run over bytes through a loading one
// (false when the bytes are damaged; *toEnd tells whether every byte was taken).
template <typename Fn>
QByteArray FuzzWrite(Fn&& fn)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    fn(ar);
    buffer.close();
    return out;
}

template <typename Fn>
bool FuzzRead(const QByteArray& bytes, Fn&& fn, bool* toEnd = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    bool ok = true;
    try {
        fn(ar);
    } catch (const FileError&) {
        ok = false;
    }
    if (toEnd)
        *toEnd = buffer.atEnd();
    return ok;
}
