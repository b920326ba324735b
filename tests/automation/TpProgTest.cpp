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
// project's other files, and the texts after it.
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
    EXPECT_FALSE(QFile::exists(folder.File("punkty.war.uszk")));
}

namespace {

// A retained-values file of the current form: values 15, -100000, -7 and one text block per text.
QByteArray ValuesWithTexts(const QList<QByteArray>& blocks)
{
    ByteFixture f;
    f.i32(10).i32(32).i32(1700000000).i32(0).i32(7);
    f.i32(3).i32(15).i32(-100000).i32(-7);
    f.i32(1001).i32(int32_t(blocks.size()));
    for (const QByteArray& block : blocks)
        f.i32(int32_t(block.count('\n'))).raw(block);
    return f.bytes;
}

}   // namespace

// A file past the bound or damaged keeps what it can: the values first, then the texts that fit
// the bound (the later ones empty) or come before the damage (the later ones keep theirs). The file is copied beside
// before anything is written over it, told in one journal line, and the copy outlives the next
// save and the next start.
TEST(TpProg, RetainedValuesPastTheBoundOrDamagedKeepWhatTheyCanAndACopy)
{
    const QByteArray nearlyAll(TpProg::kMaxTextBytes - 10, 'x');
    const QByteArray whole = ValuesWithTexts({"przed\n", nearlyAll + "\n", "po\n"});
    QByteArray trailing = ValuesWithTexts({"przed\n", "pompa\r\nstoi\n", "po\n"});
    trailing.append(QByteArray(TpProg::kMaxValuesFileBytes, '\0'));
    struct Case {
        const char* name;
        QByteArray file;
        QStringList texts;   // t0, t1, t2 after the start; "stary…": kept, empty: dropped
        int values;          // of p0, p1, p2 taken
        QString line;        // the journal line begins so
    };
    const QString damaged = QStringLiteral("Uszkodzony plik wartości: ");
    const Case cases[] = {
        {"texts past the bound", ValuesWithTexts({"przed\n", nearlyAll + "xyz\r\nab\n", "po\n"}),
         {"przed", "", ""}, 3, QStringLiteral("Plik wartości ")},
        {"the last text past the bound", ValuesWithTexts({"przed\n", nearlyAll + "\n", "pompy!\n"}),
         {"przed", QString::fromLatin1(nearlyAll), ""}, 3, QStringLiteral("Plik wartości ")},
        {"cut in the second text", whole.left(whole.size() - 1000), {"przed", "stary1", "stary2"}, 3, damaged},
        {"cut in the values", whole.left(30), {"stary0", "stary1", "stary2"}, 1, damaged},
        {"no line in a block", ValuesWithTexts({"przed\n", QByteArray(), "po\n"}), {"przed", "stary1", "stary2"}, 3,
         damaged},
        {"bytes past the bound after whole texts", trailing, {"przed", "pompa\r\nstoi", "po"}, 3,
         QStringLiteral("Plik wartości ")},
    };
    {
        // Texts that fill the bound to its last character, line breaks included, are whole.
        Folder folder;
        const QByteArray full = ValuesWithTexts({"przed\n", nearlyAll + "\r\na\n", "po\n"});
        PutFile(folder.File("punkty.war"), full);
        ScriptProject p({1, 0, 0});
        for (int s = 0; s < 3; ++s)
            p.UseText(s);
        p.scripts.Load(folder.Project());
        p.scripts.LoadValues();
        EXPECT_TRUE(p.journal.isEmpty());
        EXPECT_EQ(p.texts[1].size(), TpProg::kMaxTextBytes - 7);
        EXPECT_EQ(p.texts[2], QStringLiteral("po"));
        EXPECT_FALSE(QFile::exists(folder.File("punkty.war.uszk")));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder;
        PutFile(folder.File("punkty.war"), c.file);
        ScriptProject p({1, 0, 0});
        for (int s = 0; s < 3; ++s) {
            p.UseText(s);
            p.texts[s] = QStringLiteral("stary%1").arg(s);
            p.Set(s, 99);
        }
        p.scripts.Load(folder.Project());
        p.scripts.LoadValues();
        const int32_t values[] = {15, -100000, -7};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(p.Get(i), i < c.values ? values[i] : 99) << i;
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(p.texts[s], c.texts[s]) << s;
        ASSERT_EQ(p.journal.size(), 1);
        EXPECT_TRUE(p.journal[0].startsWith(c.line)) << p.journal[0].toStdString();
        EXPECT_TRUE(p.journal[0].contains(QStringLiteral("kopia pliku: ") + folder.File("punkty.war.uszk")));
        EXPECT_EQ(FileBytes(folder.File("punkty.war.uszk")), c.file);

        // The next save writes what was taken; the copy stays, and a start from the new file
        // reads it whole and leaves the copy.
        ASSERT_EQ(p.scripts.SaveValues(), 1);
        EXPECT_NE(FileBytes(folder.File("punkty.war")), c.file);
        EXPECT_EQ(FileBytes(folder.File("punkty.war.uszk")), c.file);
        p.journal.clear();
        p.scripts.LoadValues();
        EXPECT_TRUE(p.journal.isEmpty());
        EXPECT_EQ(p.texts[0], c.texts[0]);
        EXPECT_EQ(FileBytes(folder.File("punkty.war.uszk")), c.file);
    }
}

// A copy that cannot be made: the damaged file is not written over until it can.
TEST(TpProg, RetainedValuesWithoutTheirCopyAreNotWrittenOver)
{
    Folder folder;
    const QByteArray cut = CurrentValues().bytes.chopped(3);
    PutFile(folder.File("punkty.war"), cut);
    ASSERT_TRUE(QDir().mkpath(folder.File("punkty.war.uszk")));   // no file can take its name
    ScriptProject p({1, 0, 0});
    p.UseText(0);
    p.UseText(1);
    p.scripts.Load(folder.Project());
    p.scripts.LoadValues();
    EXPECT_EQ(p.Get(0), 15);
    ASSERT_EQ(p.journal.size(), 1);
    EXPECT_TRUE(p.journal[0].contains(QStringLiteral("nie mogę zapisać kopii pliku: ") + folder.File("punkty.war.uszk")));

    for (int save = 0; save < 2; ++save)
        EXPECT_EQ(p.scripts.SaveValues(), 0);
    EXPECT_EQ(FileBytes(folder.File("punkty.war")), cut);
    ASSERT_EQ(p.journal.size(), 2);   // the refused save told once
    EXPECT_TRUE(p.journal[1].startsWith(QStringLiteral("Nie zapisano pliku wartości ")));

    // Another project's file is written: the copy owed is of this one.
    Folder other;
    p.scripts.Load(other.Project());
    EXPECT_EQ(p.scripts.SaveValues(), 1);
    EXPECT_TRUE(QFile::exists(other.File("punkty.war")));

    p.scripts.Load(folder.Project());
    p.scripts.LoadValues();
    ASSERT_TRUE(QDir(folder.File("punkty.war.uszk")).removeRecursively());
    EXPECT_EQ(p.scripts.SaveValues(), 1);
    EXPECT_EQ(FileBytes(folder.File("punkty.war.uszk")), cut);
    EXPECT_EQ(FileBytes(folder.File("punkty.war")).left(24), cut.left(24));
}
