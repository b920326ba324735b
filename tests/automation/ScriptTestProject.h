#pragma once
#include "QuietRoles.h"
#include "automation/TagProg.h"
#include "automation/TagProgFun.h"
#include "automation/TpProg.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include <QStringList>
#include <atomic>
#include <gtest/gtest.h>
#include <initializer_list>

// A project for the script tests: internal points p0, p1, ... with display formats a test sets,
// text points whose slots a test puts in use, a project clock the test sets, and the roles'
// effects kept (journal lines, screens opened, log-outs). Its scripts section is real.
struct ScriptProject : QuietRoles, ProjectValues, private AddressSpaceHooks {
    PointsDatabase db;
    MTime clock;
    std::atomic<int32_t> failedWrites{0};
    AddressSpace space{db, clock, *this, failedWrites};
    int64_t now = 0;
    QString path;
    QStringList journal;
    QList<int> screensOpened;
    int refreshes = 0;
    int refreshCountdown = 0;
    int logouts = 0;
    QString texts[MAX_TEKST];
    bool textUsed[MAX_TEKST] = {};
    int textCount = 0;
    TpProg scripts{All()};

    // formats[i] is the display format of point i.
    explicit ScriptProject(std::initializer_list<int> formats = {0, 0, 0, 0})
    {
        EXPECT_EQ(db.AllocBaza(), 1);
        db.SetPointCnt(int16_t(formats.size()));
        int i = 0;
        for (int format : formats) {
            db.GetPoint(i)->name = QStringLiteral("p%1").arg(i);
            db.GetPoint(i)->block = -1;
            db.GetPoint(i)->format = int16_t(format);
            db.GetPoint(i)->max = 0;
            db.GetPoint(i)->min = 0;
            ++i;
        }
    }
    void Name(Adres point, const QString& name) { db.GetPoint(point)->name = name; }
    void Set(Adres point, int32_t value) { db.GetValues()[point] = value; }
    int32_t Get(Adres point) const { return db.GetValues()[point]; }
    // Text slot s in use.
    void UseText(int s)
    {
        textUsed[s] = true;
        textCount = std::max(textCount, s + 1);
    }

    ScriptHost& Host() { return scripts.Host(); }

    int64_t ProjectTime() override { return now; }
    void WriteJournal(const QString& text) override { journal.append(text); }
    int IsRunTime() const override { return 1; }
    ProjectValues& Project() override { return *this; }
    QString ProjectPath() const override { return path; }
    int TextPointCount() const override { return textCount; }
    void Logout() override { ++logouts; }
    void OpenScreen(int n) override { screensOpened.append(n); }
    void RefreshAll() override { ++refreshes; }
    void SetRefreshCountdown(int ticks) override { refreshCountdown = ticks; }
    PointsDatabase& Database() override { return db; }
    AddressSpace& Values() override { return space; }

private:
    QString TextPointValue(Adres a) const override
    {
        const int s = a - ADR_TEKST;
        return textUsed[s] ? texts[s] : QString();
    }
    void SetTextPointValue(Adres a, const QString& text) override
    {
        const int s = a - ADR_TEKST;
        if (textUsed[s])
            texts[s] = text;
    }
    QString TextPointName(int s) const override { return textUsed[s] ? QStringLiteral("t%1").arg(s) : QString(); }
    QString OperatorName() const override { return QStringLiteral("jan"); }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return QString(); }
    void SendToDevice(Adres) override {}
};

// References and statements spelt short.
inline TagFunArg* Const(int32_t value, int decimals = 0)
{
    auto* a = new TagFunArg;
    a->Set(decimals, value, ARG_STALA, QString());
    return a;
}
inline TagFunArg* Point(Adres address)
{
    auto* a = new TagFunArg;
    a->Set(0, address, ARG_PUNKT, QString());
    return a;
}
inline TagFunArg* Literal(const QString& text)
{
    auto* a = new TagFunArg;
    a->Set(0, 0, ARG_TEKST, text);
    return a;
}
// A statement of that code with the given references in place of the default ones.
inline TagProgFun* Statement(int code, std::initializer_list<TagFunArg*> inputs,
                             std::initializer_list<TagFunArg*> outputs)
{
    auto* s = new TagProgFun;
    s->SetCode(code);
    s->Inputs()->Clear();
    s->Outputs()->Clear();
    for (TagFunArg* a : inputs)
        s->AddInput(a);
    for (TagFunArg* a : outputs)
        s->AddOutput(a);
    return s;
}
// A script of those statements, run every tick when cyclic is 1.
inline TagProg NamedScript(const QString& name, int cyclic, std::initializer_list<TagProgFun*> statements)
{
    TagProg script;
    script.SetName(name);
    script.SetParams(cyclic, 0);
    for (TagProgFun* s : statements)
        script.AddStatement(s);
    return script;
}
inline TagProgFun* WithCondition(TagProgFun* s, Adres point, int op1, int32_t v1, int op2 = 0, int32_t v2 = 0,
                                 int combine = 0)
{
    s->SetCondition(point, op1, op2, combine, v1, v2);
    return s;
}
