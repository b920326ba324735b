/*
 * Drives the report window through its widgets against a ReportSection that the test fills with
 * reports and moves to chosen times. Each windowed test adds its reports first, then calls At with
 * the moment that is later fetched, and only then builds the window on the section's reports. From
 * there it picks a report, sets the date, clicks the fetch button and reads the result from the
 * list widget. Messages are caught by a TestUi handler, so a missing report can be checked without
 * a real prompt.
 */
#include "../ReportRig.h"
#include "TestUi.h"
#include "history/ui/XRapRT.h"
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

using namespace report_rig;

namespace {

// Copies the entries in row order, so an index into the result is the row in the list.
QStringList ViewerEntries(const XRapRT& window)
{
    QStringList texts;
    for (int row = 0; row < window.Text()->count(); ++row)
        texts << window.Text()->item(row)->text();
    return texts;
}

}   // namespace

// The window offers the reports by name, starts on today with the hour hidden, shows the hour
// for an hourly report, shows the chosen file's lines and says when there is none.
TEST(XRapRT, PicksAReportAndADateAndShowsItsText)
{
    ReportSection s;
    Tav_Raport hourly = Automatic("Godzinny", Tav_Raport::Hourly);
    hourly.SetTitle(QStringLiteral("Kotłownia"));
    const int hourlyId = s.Add(hourly).GetKey();
    Tav_Raport manual = Automatic("Ręczny", Tav_Raport::Daily);
    manual.SetMode(Tav_Raport::Manual);
    s.Add(manual);
    s.At(ReportTime(2026, 3, 9, 7, 0, 0));
    // The window opens on this date, the 10th, while the file fetched below belongs to the 9th at
    // 7.
    s.roles.SetTime(ReportTime(2026, 3, 10, 9, 30, 0));

    QStringList said;
    // The handler holds said by reference, so said has to be declared before ui and outlive it.
    TestUi ui([&](const Prompt::Request& r) {
        said << r.text;
        return int(Prompt::AnswerOk);
    });
    XRapRT window(*s.reports);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Raporty"));
    ASSERT_EQ(window.Report()->count(), 2);
    EXPECT_EQ(window.Report()->itemText(0), QStringLiteral("Godzinny"));
    EXPECT_EQ(window.Report()->itemText(1), QStringLiteral("Ręczny"));
    EXPECT_EQ(window.Report()->itemData(0).toInt(), hourlyId);
    // Two reports are listed, yet none is chosen until the user picks one.
    EXPECT_EQ(window.ChosenId(), -1);
    EXPECT_EQ(window.Day()->value(), 10);
    EXPECT_EQ(window.Month()->value(), 3);
    EXPECT_EQ(window.Year()->value(), 2026);
    EXPECT_EQ(window.Hour()->value(), 0);
    EXPECT_FALSE(window.Hour()->isVisible());
    EXPECT_FALSE(window.HourLabel()->isVisible());
    EXPECT_EQ(window.Day()->minimum(), 1);
    EXPECT_EQ(window.Day()->maximum(), 31);
    EXPECT_EQ(window.Month()->maximum(), 12);
    EXPECT_EQ(window.Year()->minimum(), 2000);
    EXPECT_EQ(window.Year()->maximum(), 3000);

    // Nothing chosen: nothing happens.
    window.FetchButton()->click();
    EXPECT_TRUE(said.isEmpty());

    window.Report()->setCurrentIndex(0);
    EXPECT_TRUE(window.Hour()->isVisible());
    EXPECT_EQ(window.HourLabel()->text(), QStringLiteral("godzina:"));
    // Month and year keep their opening values, 3 and 2026.
    window.Day()->setValue(9);
    window.Hour()->setValue(7);
    window.FetchButton()->click();
    EXPECT_TRUE(said.isEmpty());
    const QStringList shown = ViewerEntries(window);
    // Stops the test here on a shorter list, since the indexing below would run past its end.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[0], QStringLiteral("          Kotłownia"));
    EXPECT_EQ(shown[2], QStringLiteral("          Z dnia: 9-3-2026, godzina 07:00"));

    // A manual report has no file unless one was written: the list empties and the window says so.
    window.Report()->setCurrentIndex(1);
    EXPECT_FALSE(window.Hour()->isVisible());
    window.FetchButton()->click();
    // Comparing the whole list also proves that the message came exactly once.
    EXPECT_EQ(said, QStringList { QStringLiteral("Wskazany raport nie jest dostępny") });
    EXPECT_EQ(window.Text()->count(), 0);

    // A name typed into the box chooses its report.
    window.Report()->lineEdit()->setText(QStringLiteral("Godzinny"));
    EXPECT_EQ(window.ChosenId(), hourlyId);
    window.Report()->lineEdit()->setText(QStringLiteral("Inny"));
    EXPECT_EQ(window.ChosenId(), -1);
}

// "Drukuj" prints what the list shows: the printout takes the list's entries.
TEST(XRapRT, ThePrintoutTakesTheShownLines)
{
    ReportSection s;
    Tav_Raport daily = Automatic("Dobowy", Tav_Raport::Daily, 6, 7);
    for (int k = 0; k < 42; ++k) {
        Tav_RapLn line;
        line.SetLabel(QStringLiteral("Linia %1").arg(k));
        line.SetKind(Tav_RapLn::Operator);
        daily.AddLine(line, -1);
    }
    s.Add(daily);
    s.At(ReportTime(2026, 3, 9, 6, 0, 0));
    XRapRT window(*s.reports);
    window.Report()->setCurrentIndex(0);
    window.Day()->setValue(9);
    window.Month()->setValue(3);
    window.Year()->setValue(2026);
    window.FetchButton()->click();
    // 42 added lines plus 5 further entries, the number the hourly report above shows with no line
    // added.
    ASSERT_EQ(window.Text()->count(), 47);
    QImage page(850, 1100, QImage::Format_RGB32);
    PrintInfo info;
    // An image serves as the page, so the page count is found without a printer.
    window.Printout().BeginPrinting(page, info);
    EXPECT_EQ(info.maxPage, 2);
}

// With a null section the call returns without waiting for a user.
TEST(XRapRT, RunWithoutASectionEndsAtOnce) { EXPECT_EQ(XRapRT::Run(nullptr), QDialog::Rejected); }
