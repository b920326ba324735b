/*
 * Checks the list of active alarms and of the alarm history, the printout of such a list, and the
 * editor of alarm definitions. The list and editor tests each work on an AlarmRig: they add
 * definitions or write a history file, move both clocks with Tick, which is what evaluates the
 * alarms, and compare the resulting lines as text. The printout tests need no alarms, as the
 * printout gets its header and lines from a callback. Expected times follow from the rig's start
 * at 10:30:00 plus the seconds ticked.
 */
#include "AlarmRig.h"
#include "PdfPages.h"
#include "history/AlrLines.h"
#include "history/AlrListEditor.h"
#include "history/AlrPrintout.h"
#include "platform/Dc.h"
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Makes the folder first, since opening a file for writing does not create it. The bytes go out
// unchanged, so a test decides on the line ends itself. The ASSERT leaves only this function, not
// the test that called it.
void WriteHistory(AlarmRig& rig, const QByteArray& bytes)
{
    QDir().mkpath(rig.Folder());
    QFile f(rig.Folder() + "/historia.alr");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
}

TEST(AlrLines, ActiveAlarmsInOrderWithTheirKeysAndAcknowledgement)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 50);
    rig.alarms.AddAlarm(MakeAlarm(p, 100, 0, true, false));   // stays inactive
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    // Priority 0 makes it an information: its line starts with "I" and has no star to acknowledge.
    rig.alarms.AddAlarm(MakeAlarm(p, 20, 0, true, false, 0));
    // Moves the project clock to 10:30:01, the time both lines carry. The value 50 is over the
    // limits 10 and 20 but not over 100.
    rig.Tick();
    AlrLines lines(rig.alarms);
    EXPECT_EQ(lines.Caption(), QStringLiteral("Aktywne alarmy"));
    EXPECT_EQ(lines.ModeButtonText(), QStringLiteral("Pokaż historię alarmów"));
    lines.Fill();
    EXPECT_EQ(lines.Lines(), (QStringList{"*A    16-12-2026 10:30:01  p = 50  Za dużo",
                                          "I    16-12-2026 10:30:01  p = 50  Za dużo"}));
    ElementList& defs = *rig.alarms.GetDefinitions();
    EXPECT_EQ(defs.GetAt(0)->GetId(), -1);
    EXPECT_EQ(defs.GetAt(1)->GetId(), 0);
    EXPECT_EQ(defs.GetAt(2)->GetId(), 1);
    EXPECT_FALSE(lines.AcknowledgeLine(1));   // an information waits for nothing
    EXPECT_TRUE(lines.AcknowledgeLine(0));
    EXPECT_EQ(lines.Lines()[0], QStringLiteral("A    16-12-2026 10:30:01  p = 50  Za dużo"));
    EXPECT_TRUE(rig.alarms.IsSaveNeeded());
    EXPECT_FALSE(lines.AcknowledgeLine(0));
    EXPECT_FALSE(lines.AcknowledgeLine(7));
    // News fills the list again, once.
    rig.Set(p, 0);
    rig.Tick();
    EXPECT_TRUE(lines.Poll());
    EXPECT_TRUE(lines.Lines().isEmpty());
    EXPECT_FALSE(lines.Poll());
}

TEST(AlrLines, HistoryNewestFirstAndRefreshRaisesAgain)
{
    AlarmRig rig;
    // The line ends are mixed on purpose: neither kind may show up in the lines. The last line of
    // the file is the newest and comes first.
    WriteHistory(rig, "A    pierwsza\r\nOK  druga\nI    trzecia\n");
    AlrLines lines(rig.alarms);
    // Changing the mode fills the list as well, so the lines are compared without a call to Fill.
    lines.SetMode(AlrLines::History);
    EXPECT_EQ(lines.Caption(), QStringLiteral("Historia alarmów"));
    EXPECT_EQ(lines.ModeButtonText(), QStringLiteral("Pokaż aktywne alarmy"));
    EXPECT_TRUE(lines.ShowsCompress());
    EXPECT_FALSE(lines.ShowsAcknowledgeAll());
    EXPECT_EQ(lines.Lines(), (QStringList{"I    trzecia", "OK  druga", "A    pierwsza"}));
    EXPECT_FALSE(lines.AcknowledgeLine(0));
    QString error;
    ASSERT_TRUE(lines.Compress(error));
    // Compressing leaves the list empty until the next Fill, which then finds one line, the note
    // about the compression.
    EXPECT_TRUE(lines.Lines().isEmpty());
    lines.Fill();
    ASSERT_EQ(lines.Lines().size(), 1);
    EXPECT_TRUE(lines.Lines()[0].endsWith(QStringLiteral("Kompresja historii alarmów")));

    AlarmRig live;
    const int p = live.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 50);
    live.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    live.Tick();
    AlrLines active(live.alarms);
    // Refresh drops the active alarm, but the value is still 50 and over the limit. The next tick
    // raises it anew at 10:30:02, which makes the second line of the history.
    active.Refresh();
    active.Fill();
    EXPECT_TRUE(active.Lines().isEmpty());
    live.Tick();
    EXPECT_EQ(live.History().size(), 2);
    // The list was last filled while empty, so the line seen next shows that AcknowledgeAll fills
    // it too.
    active.AcknowledgeAll();
    EXPECT_EQ(active.Lines(), QStringList{"A    16-12-2026 10:30:02  p = 50  Za dużo"});
}

TEST(AlrPrintout, FortySixRowsAPageWithTheHeaderOnPageOne)
{
    struct Case {
        int lines, pages, lastPageLines;
    };
    // The header takes the room of two rows, so page one holds 44 lines and each later page 46.
    // Hence 45 lines give 44 + 1, 90 give 44 + 46, and 91 give 44 + 46 + 1. No lines at all still
    // make one page, with the header alone.
    for (const Case c : {Case{0, 1, 0}, Case{44, 1, 44}, Case{45, 2, 1}, Case{90, 2, 46}, Case{91, 3, 1}}) {
        SCOPED_TRACE(c.lines);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << QStringLiteral("linia %1").arg(i);
        AlrPrintout printout([&](QString& header, QStringList& out) {
            header = QStringLiteral("16-12-2026 10:30:00  Historia alarmów");
            out = lines;
        });
        QImage page(850, 1100, QImage::Format_RGB32);
        PrintInfo info;
        printout.BeginPrinting(page, info);
        EXPECT_EQ(info.maxPage, c.pages);
        QStringList printed;
        // The loop has no page limit of its own: it ends when PreparePrintPage clears
        // continuePrinting for the page after the last.
        for (int p = 1;; ++p) {
            info.curPage = p;
            printout.PreparePrintPage(page, info);
            if (!info.continuePrinting)
                break;
            QStringList log;
            Dc dc(&page, true);
            // The log keeps the drawing calls as text, so rows can be counted and read without
            // looking at pixels.
            dc.SetLog(&log);
            printout.PrintPage(dc);
            QStringList texts = log.filter(QStringLiteral("TextOut("));
            if (p == 1) {
                ASSERT_FALSE(texts.isEmpty());
                EXPECT_TRUE(texts[0].contains(QStringLiteral("Historia alarmów")));
                EXPECT_TRUE(texts[0].startsWith(QStringLiteral("TextOut(96,48,")));
                // The header is taken out, so that only list lines are counted and collected
                // below.
                texts.removeFirst();
            }
            if (p == c.pages)
                EXPECT_EQ(texts.size(), c.lastPageLines);
            EXPECT_LE(texts.size(), 46);
            // Takes what stands between the first two quotation marks, the printed text. Joined
            // over all pages it must equal the input, so a line lost, doubled or moved at a page
            // break is caught.
            for (const QString& t : texts)
                printed << t.section('"', 1, 1);
            EXPECT_EQ(log.filter(QStringLiteral("SelectFont(")).value(0),
                      QStringLiteral("SelectFont(14,8,400,0,0,Arial)"));
        }
        EXPECT_EQ(printed, lines);
    }
}

TEST(AlrPrintout, PrintsToPdf)
{
    QTemporaryDir dir;
    QStringList lines;
    for (int i = 0; i < 91; ++i)
        lines << QStringLiteral("A    16-12-2026 10:30:00  p = %1  Za dużo").arg(i);
    AlrPrintout printout([&](QString& header, QStringList& out) {
        header = QStringLiteral("Historia alarmów");
        out = lines;
    });
    // 91 lines again make 44 + 46 + 1, so three pages.
    EXPECT_EQ(PrintToPdfPages(printout, dir.filePath(QStringLiteral("alarmy.pdf"))), 3);
}

TEST(AlrListEditor, FilterNewChangeDeleteCopyCutPaste)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 0);
    const int pumps = rig.alarms.AddGroup(QStringLiteral("Pompy"));
    rig.alarms.AddGroup(QStringLiteral("apteka"));
    Tav_Alarm inGroup = MakeAlarm(p, 10, 0, true, false);
    inGroup.SetGroup(pumps);
    rig.alarms.AddAlarm(inGroup);
    rig.alarms.AddAlarm(MakeAlarm(p, 20, 0, true, false));
    AlrListEditor editor(rig.alarms);
    // The groups are sorted without regard to case: by character code the capital P would come
    // before the small a.
    EXPECT_EQ(editor.GroupFilters(), (QStringList{"apteka", "Pompy", "Wszystkie"}));
    editor.Fill();
    ASSERT_EQ(editor.Lines().size(), 2u);
    EXPECT_EQ(editor.Lines()[1].text, QStringLiteral("ALR:   p > 20 (Za dużo)"));
    EXPECT_TRUE(editor.ChooseFilter(QStringLiteral("Pompy")));
    ASSERT_EQ(editor.Lines().size(), 1u);
    // Choosing the filter already in force reports no change.
    EXPECT_FALSE(editor.ChooseFilter(QStringLiteral("Pompy")));
    // A new definition's line shows whatever the filter.
    EXPECT_EQ(editor.Add(MakeAlarm(p, 30, 0, true, false)), 1);
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 3);
    // Paste with nothing on the clipboard does nothing; with a line it comes right under it.
    EXPECT_EQ(editor.Paste(0), -1);
    editor.Copy(1);
    EXPECT_EQ(editor.Paste(0), 1);
    EXPECT_EQ(editor.Lines()[1].text, QStringLiteral("ALR:   p > 30 (Za dużo)"));
    EXPECT_EQ(static_cast<Tav_Alarm*>(rig.alarms.GetDefinitions()->GetAt(1))->GetSettings().highLimit, 30);
    // The settings go straight into the definition, so the editor has to be told with Changed
    // before its line shows 11.
    editor.AlarmAt(0)->SetSettings(MakeAlarm(p, 11, 0, true, false).GetSettings());
    editor.Changed(0);
    EXPECT_EQ(editor.Lines()[0].text, QStringLiteral("ALR:   p > 11 (Za dużo)"));
    editor.Cut(0);
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 3);
    EXPECT_EQ(editor.Paste(-1), 2);
    EXPECT_EQ(static_cast<Tav_Alarm*>(rig.alarms.GetDefinitions()->Tail())->GetSettings().highLimit, 11);
    editor.Delete(2);
    editor.Delete(9);
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 3);
    EXPECT_TRUE(editor.ChooseFilter(QStringLiteral("Wszystkie")));
    EXPECT_EQ(editor.Lines().size(), 3u);
}
