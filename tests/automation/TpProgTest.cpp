#include "ByteFixture.h"
#include "ScriptTestProject.h"
#include "ScriptedPrompt.h"
#include "core/TagFind.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void PutFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

int64_t Local(int h, int mi, int s)
{
    return QDateTime(QDate(2026, 3, 14), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
}

// One script "Pompy", cyclic, period 5, with "Y = A - B" of p1 and the constant 2 into p0.
ByteFixture ScriptsFile()
{
    ByteFixture f;
    f.i32(1);
    f.line(QStringLiteral("Pompy")).i32(1).i32(5).i32(1);
    f.i32(0).i32(0).i32(0).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0).i32(2);
    f.i32(2);
    f.i32(0).i32(0).i32(ARG_PUNKT).i32(1).i32(1).line(QString());
    f.i32(0).i32(1).i32(ARG_STALA).i32(2).i32(1).line(QStringLiteral("dwa"));
    f.i32(1);
    f.i32(0).i32(0).i32(ARG_PUNKT).i32(0).i32(1).line(QString());
    f.i32(0);
    f.i32(0);
    f.i32(0);
    return f;
}

struct Folder {
    QTemporaryDir dir;
    QString Project() const { return dir.filePath(QStringLiteral("Projekt.v2p")); }
    QString File(const char* name) const { return dir.filePath(QStringLiteral("PROGRAMY/") + name); }
};

}   // namespace

TEST(TpProg, EmptyProjectSavesEightZeroBytes)
{
    Folder folder;
    ScriptProject p;
    p.scripts.Load(folder.Project());
    EXPECT_EQ(p.scripts.GetScriptCount(), 0);
    EXPECT_EQ(p.scripts.Save(), 1);
    EXPECT_EQ(FileBytes(folder.File("programy.arc")), QByteArray(8, '\0'));
}

TEST(TpProg, ScriptsFileReadsAndWritesBackByteForByte)
{
    Folder folder;
    PutFile(folder.File("programy.arc"), ScriptsFile().bytes);
    ScriptProject p;
    p.scripts.Load(folder.Project());
    ASSERT_EQ(p.scripts.GetScriptCount(), 1);
    QString name;
    EXPECT_EQ(p.scripts.GetScriptName(0, name), 1);
    EXPECT_EQ(name, QStringLiteral("Pompy"));
    QString row;
    static_cast<TagProgFun*>(p.scripts.GetScript(0)->Statements()->Head())->Describe(row, &p.Host());
    EXPECT_EQ(row, QStringLiteral("Y = A - B ... (Y : p0 )(A : p1, B : 2 )"));
    EXPECT_EQ(p.scripts.Save(), 1);
    EXPECT_EQ(FileBytes(folder.File("programy.arc")), ScriptsFile().bytes);

    // A new project forgets the scripts and the clipboard.
    p.scripts.Clipboard().AddTail(new TagProgFun);
    p.scripts.Reset();
    EXPECT_EQ(p.scripts.GetScriptCount(), 0);
    EXPECT_TRUE(p.scripts.Clipboard().IsEmpty());
}

// A damaged file gives the scripts before the damage and a notice told once the project is open;
// the file itself is kept beside, since the next save rewrites it.
TEST(TpProg, DamagedScriptsFileKeepsACopy)
{
    Folder folder;
    QByteArray bytes = ScriptsFile().bytes;
    bytes[0] = 2;   // a second script that is not there
    bytes.chop(4);
    PutFile(folder.File("programy.arc"), bytes);
    ScriptProject p;
    ScriptedPrompt prompt;
    p.scripts.Load(folder.Project());
    EXPECT_EQ(p.scripts.GetScriptCount(), 1);
    EXPECT_TRUE(prompt.Requests().empty());
    EXPECT_EQ(p.scripts.TakeLoadNotice(), QStringLiteral("Błąd odczytu pliku: %1\nLiczba wczytanych skryptów: 1.\nKopia pliku: %2")
                                              .arg(folder.File("programy.arc"), folder.File("programy.arc.uszk")));
    EXPECT_EQ(p.scripts.TakeLoadNotice(), QString());
    EXPECT_EQ(FileBytes(folder.File("programy.arc.uszk")), bytes);
}

TEST(TpProg, FindsPointReferencesOfEveryScript)
{
    ScriptProject p;
    TagProg a;
    a.AddStatement(Statement(63, {Const(1)}, {Point(2)}));
    TagProg b;
    b.AddStatement(Statement(63, {Const(1)}, {Point(1)}));
    b.AddStatement(Statement(63, {Point(2)}, {Point(0)}));
    p.scripts.AddScript(a);
    p.scripts.AddScript(b);
    ElementList hits;
    p.scripts.FindPointRefs(&hits, 2);
    ASSERT_EQ(hits.Count(), 2);
    auto* first = static_cast<TagFind*>(hits.Head());
    auto* second = static_cast<TagFind*>(hits.Tail());
    EXPECT_EQ(first->GetPlace(), 0);
    EXPECT_EQ(first->GetSecond(), 0);
    EXPECT_EQ(second->GetPlace(), 1);
    EXPECT_EQ(second->GetSecond(), 1);
}

// The tick saves the retained values once when the clock enters a minute ending in 2.
TEST(TpProg, TickSavesAtMinutesEndingInTwo)
{
    Folder folder;
    ScriptProject p;
    p.scripts.Load(folder.Project());
    const QString values = folder.File("punkty.war");
    const struct {
        int64_t t;
        bool saves;
    } ticks[] = {
        {Local(10, 31, 58), false},   // starts the time keeping
        {Local(10, 31, 59), false}, {Local(10, 32, 0), true},  {Local(10, 32, 0), false},
        {Local(10, 32, 30), false}, {Local(10, 33, 0), false}, {Local(10, 42, 0), true},
    };
    for (const auto& tick : ticks) {
        QFile::remove(values);
        p.now = tick.t;
        p.scripts.Tick();
        EXPECT_EQ(QFileInfo::exists(values), tick.saves) << QDateTime::fromSecsSinceEpoch(tick.t).toString().toStdString();
    }
    EXPECT_EQ(p.scripts.GetFirstHour(), 10);
    EXPECT_EQ(p.scripts.GetLastMinute(), 42);
}

namespace {

// "punkty.war" of 3 point values and 2 text points in the current form.
ByteFixture CurrentValues(int textCount = 2)
{
    ByteFixture f;
    f.i32(10).i32(32).i32(1700000000).i32(0).i32(7);   // hour, minute, 64-bit time, reserved
    f.i32(3).i32(15).i32(-100000).i32(-7);
    f.i32(1001).i32(textCount);
    f.i32(2).raw("pompa\r\nstoi\n");
    f.i32(1).raw("\n");
    return f;
}

}   // namespace

TEST(TpProg, RetainedValuesCurrentFormRoundTrip)
{
    Folder folder;
    PutFile(folder.File("punkty.war"), CurrentValues().bytes);
    ScriptProject p({1, 0, 0});
    p.UseText(0);
    p.UseText(1);
    p.texts[1] = QStringLiteral("stary");
    p.scripts.Load(folder.Project());
    p.scripts.LoadValues();
    EXPECT_EQ(p.Get(0), 15);
    EXPECT_EQ(p.Get(1), -100000);
    EXPECT_EQ(p.Get(2), -7);
    EXPECT_EQ(p.texts[0], QStringLiteral("pompa\r\nstoi"));
    EXPECT_EQ(p.texts[1], QString());
    EXPECT_EQ(p.scripts.GetFirstHour(), 10);
    EXPECT_EQ(p.scripts.GetLastMinute(), 32);
    EXPECT_EQ(p.scripts.GetLastTickTime(), 1700000000);
    EXPECT_TRUE(p.journal.isEmpty());

    QFile::remove(folder.File("punkty.war"));
    EXPECT_EQ(p.scripts.SaveValues(), 1);
    EXPECT_EQ(FileBytes(folder.File("punkty.war")), CurrentValues().bytes);
}

// The older form has the text count right after the values and one line per text; the next save
// writes the current form.
TEST(TpProg, RetainedValuesOlderFormIsRead)
{
    Folder folder;
    ByteFixture older;
    older.i32(10).i32(32).i32(1700000000).i32(0).i32(7);
    older.i32(3).i32(15).i32(-100000).i32(-7);
    older.i32(2).raw("pompa stoi\n").raw("\n");
    PutFile(folder.File("punkty.war"), older.bytes);
    ScriptProject p({1, 0, 0});
    p.UseText(0);
    p.UseText(1);
    p.scripts.Load(folder.Project());
    p.scripts.LoadValues();
    EXPECT_EQ(p.Get(0), 15);
    EXPECT_EQ(p.texts[0], QStringLiteral("pompa stoi"));
    p.texts[0] = QStringLiteral("pompa\r\nstoi");
    EXPECT_EQ(p.scripts.SaveValues(), 1);
    EXPECT_EQ(FileBytes(folder.File("punkty.war")), CurrentValues().bytes);
}

// Texts come back only when the counts match; values beyond the points in use are dropped; a
// count beyond the value table is damage: a journal line and nothing taken past it.
TEST(TpProg, RetainedValuesBoundedByTheProject)
{
    Folder folder;
    {
        PutFile(folder.File("punkty.war"), CurrentValues(3).bytes.left(CurrentValues().bytes.size()));
        ScriptProject p({1, 0, 0});
        p.UseText(0);
        p.UseText(1);
        p.texts[0] = QStringLiteral("bez zmian");
        p.scripts.Load(folder.Project());
        p.scripts.LoadValues();
        EXPECT_EQ(p.Get(0), 15);
        EXPECT_EQ(p.texts[0], QStringLiteral("bez zmian"));
        EXPECT_TRUE(p.journal.isEmpty());
    }
    {
        ScriptProject p({1, 0});   // two points now: the third value is dropped
        p.UseText(0);
        p.UseText(1);
        PutFile(folder.File("punkty.war"), CurrentValues().bytes);
        p.scripts.Load(folder.Project());
        p.scripts.LoadValues();
        EXPECT_EQ(p.Get(1), -100000);
        EXPECT_EQ(p.texts[0], QStringLiteral("pompa\r\nstoi"));
    }
    {
        ByteFixture huge;
        huge.i32(10).i32(32).i32(1700000000).i32(0).i32(7).i32(MAX_PKT + 1).i32(15);
        PutFile(folder.File("punkty.war"), huge.bytes);
        ScriptProject p({1, 0});
        p.Set(0, 3);
        p.scripts.Load(folder.Project());
        p.scripts.LoadValues();
        EXPECT_EQ(p.Get(0), 3);
        ASSERT_EQ(p.journal.size(), 1);
        EXPECT_TRUE(p.journal[0].startsWith(QStringLiteral("Uszkodzony plik wartości: ")));
    }
    {
        // No file: no values, the time keeping starts afresh.
        ScriptProject p;
        p.scripts.Load(folder.dir.filePath(QStringLiteral("inny/Projekt.v2p")));
        p.scripts.LoadValues();
        EXPECT_EQ(p.scripts.GetLastTickTime(), 0);
        EXPECT_TRUE(p.journal.isEmpty());
    }
}

// A folder that cannot be made is reported and nothing is written.
TEST(TpProg, FolderThatCannotBeMadeIsReported)
{
    Folder folder;
    PutFile(folder.dir.filePath(QStringLiteral("PROGRAMY")), "plik");
    ScriptProject p;
    ScriptedPrompt prompt;
    p.scripts.Load(folder.Project());
    EXPECT_EQ(p.scripts.Save(), 0);
    EXPECT_EQ(p.scripts.SaveValues(), 0);
    ASSERT_EQ(prompt.Requests().size(), 2u);
    EXPECT_TRUE(prompt.Saw(QStringLiteral("Nie mogę utworzyć katalogu: ")));
    EXPECT_EQ(FileBytes(folder.dir.filePath(QStringLiteral("PROGRAMY"))), QByteArray("plik"));
}

// Whatever a script stores in a text point comes back: a text far past the 64 KiB of a line of the
// project's other files, and the texts after it. The file as a whole is bounded: a larger one is
// damage, told in the journal, and the values stay as they were.
TEST(TpProg, RetainedLongTextsComeBack)
{
    Folder folder;
    QString longText(200 * 1024, QLatin1Char('x'));
    longText.replace(1000, 2, QStringLiteral("\r\n"));
    {
        ScriptProject p;
        for (int s = 0; s < 3; ++s)
            p.UseText(s);
        p.texts[0] = QStringLiteral("przed");
        p.texts[1] = longText;
        p.texts[2] = QStringLiteral("po");
        p.scripts.Load(folder.Project());
        ASSERT_EQ(p.scripts.SaveValues(), 1);
    }
    ScriptProject p;
    for (int s = 0; s < 3; ++s)
        p.UseText(s);
    p.scripts.Load(folder.Project());
    p.scripts.LoadValues();
    EXPECT_TRUE(p.journal.isEmpty());
    EXPECT_EQ(p.texts[0], QStringLiteral("przed"));
    EXPECT_EQ(p.texts[1], longText);
    EXPECT_EQ(p.texts[2], QStringLiteral("po"));

    // A file past the bound is not read at all.
    QFile file(folder.File("punkty.war"));
    ASSERT_TRUE(file.open(QIODevice::Append));
    ASSERT_TRUE(file.resize(TpProg::kMaxValuesFileBytes + 1));
    file.close();
    ScriptProject q;
    q.UseText(0);
    q.texts[0] = QStringLiteral("stary");
    q.scripts.Load(folder.Project());
    q.scripts.LoadValues();
    EXPECT_EQ(q.texts[0], QStringLiteral("stary"));
    ASSERT_EQ(q.journal.size(), 1);
    EXPECT_TRUE(q.journal[0].startsWith(QStringLiteral("Uszkodzony plik wartości: ")));
}
