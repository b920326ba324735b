#pragma once
#include "automation/TpProg.h"
#include "common/QuietRoles.h"
#include "common/ByteFixture.h"
#include "common/TablesProject.h"
#include "platform/Archive.h"
#include "platform/FileError.h"
#include <utility>

// A small project for the script targets: three internal points p0..p2 (formats 0, 1, 2), two
// text points in use, and its scripts section.
class ScriptFuzzProject final : public QuietRoles, public TablesProject {
public:
    ScriptFuzzProject() : TablesProject(3)
    {
        for (int i = 0; i < 3; ++i)
            db.GetPoint(i)->format = int16_t(i);
    }

    int IsRunTime() const override { return 1; }
    ProjectValues& Project() override { return *this; }
    int TextPointCount() const override { return 2; }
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

    QString texts_[2];
    TpProg scripts_{All()};
};

// The bytes fn writes through a storing archive (WriteWith), and fn run over bytes through a
// loading one: false when the bytes are damaged; *toEnd tells whether every byte was taken.
template <typename Fn>
QByteArray FuzzWrite(Fn&& fn)
{
    return WriteWith(std::forward<Fn>(fn));
}

template <typename Fn>
bool FuzzRead(const QByteArray& bytes, Fn&& fn, bool* toEnd = nullptr)
{
    try {
        ReadFrom(bytes, [&](Archive& ar) { fn(ar); }, toEnd);
    } catch (const FileError&) {
        return false;
    }
    return true;
}
