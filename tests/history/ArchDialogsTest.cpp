/*
 * Drives the archive dialogs as a user would, through their buttons and fields, and checks what
 * reached the record, the returned choice or the network section. The point picker and the
 * messages are answered by the test, so nothing waits for a person. Names of points come from
 * whichever document is active, which is state shared by the whole program, so the tests that need
 * it set it up before the dialog and clear it afterwards. The fetch date tests fix the time zone
 * first, because a date is stored as the seconds of its local midnight.
 */
#include "ArchSectionRig.h"
#include "PointPicks.h"
#include "ScriptedPrompt.h"
#include "TzScope.h"
#include "UiDrive.h"
#include "comm/TpNet.h"
#include "comm/ui/SpinEdit.h"
#include "core/ui/BazaTestDocument.h"
#include "core/ui/XBaza.h"
#include "history/ui/UpDateArch.h"
#include "history/ui/UpDateArchForm.h"
#include "history/ui/XArch.h"
#include "history/ui/XArchLst.h"
#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// The points the dialogs name come from the active document.
struct ActiveDocument {
    // Has to stay above the two points: members are initialised in the order of declaration, and
    // both points are made in doc.
    BazaTestDocument doc;
    int kociol = doc.Point(QStringLiteral("kocioł"), -1);
    int zawor = doc.Point(QStringLiteral("zawór"), -1);
    // The function keeps the address of this object, so the object must not be copied or moved
    // while it is active.
    ActiveDocument() { XBaza::SetActiveDocument([this] { return static_cast<BazaDocument*>(&doc); }); }
    // Takes the function back before doc is gone, or a later lookup of a name would reach a dead
    // document.
    ~ActiveDocument() { XBaza::SetActiveDocument({}); }
};

}

// "OK" without a point keeps the dialog open with its message; a cancelled picker leaves no point
// and says why; a point picked and "OK" store the dialog's settings and mark the project changed.
TEST(XArchDialog, NeedsAPointThenStoresItsSettings)
{
    ActiveDocument active;
    std::vector<Adres> preselected;
    Adres answer = -1;
    // The function holds answer by reference, so the test changes the next pick by assigning to
    // it. The value -1 plays a cancelled picker. The points the picker is opened on are kept and
    // compared at the end.
    PointPicks picks([&](Adres at) {
        preselected.push_back(at);
        return answer;
    });
    ScriptedPrompt prompts;
    Tav_Rekord record;
    XArch dialog(&record);
    dialog.show();
    // A new record opens with fifteen minutes, the average and no CSV. While CSV is off, neither
    // folder choice is checked or enabled.
    EXPECT_TRUE(dialog.FifteenMinutes()->isChecked());
    EXPECT_FALSE(dialog.CsvOn()->isChecked());
    EXPECT_FALSE(dialog.CsvDaily()->isChecked() || dialog.CsvMonthly()->isChecked());
    EXPECT_FALSE(dialog.CsvDaily()->isEnabled() || dialog.CsvMonthly()->isEnabled());
    EXPECT_TRUE(dialog.Average()->isChecked());

    dialog.OkButton()->click();
    EXPECT_TRUE(dialog.isVisible());
    // Rejected is also the result a dialog starts with, so the real sign that it stayed open is
    // that it is visible.
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(prompts.Texts(), QStringList { XArchForm::NoPointMessage() });

    // Forgets the earlier message, so that the next comparison sees only what the next click
    // causes.
    prompts.Clear();
    dialog.PointButton()->click();   // cancelled
    EXPECT_EQ(record.GetPoint(), -1);
    EXPECT_EQ(prompts.Texts(), QStringList { XArchForm::BadPointMessage() });

    prompts.Clear();
    answer = active.kociol;
    dialog.PointButton()->click();
    EXPECT_EQ(record.GetPoint(), active.kociol);
    EXPECT_EQ(dialog.PointName()->text(), QStringLiteral("kocioł"));
    EXPECT_TRUE(prompts.Texts().isEmpty());
    answer = active.zawor;
    dialog.LockButton()->click();
    EXPECT_EQ(record.GetLockAddr(), active.zawor);
    EXPECT_EQ(dialog.LockName()->text(), QStringLiteral("zawór"));
    // Without a lock the picker opens on the project's last pick.
    EXPECT_EQ(preselected, (std::vector<Adres> { -1, -1, active.kociol }));

    dialog.OneMinute()->click();
    dialog.CsvOn()->click();
    EXPECT_TRUE(dialog.CsvDaily()->isEnabled());
    // Possible only after CSV is switched on, since the folder choices are disabled until then.
    dialog.CsvMonthly()->click();
    dialog.Current()->click();
    dialog.Label()->setText(QStringLiteral("temperatura wody kotła"));   // 22 characters typed
    EXPECT_EQ(record.GetCsvOn(), 0);   // nothing but the point and the lock before "OK"
    dialog.OkButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The two periods exclude each other: choosing one minute also switches off the fifteen
    // minutes the record began with.
    EXPECT_TRUE(record.IsArch1());
    EXPECT_FALSE(record.IsArch15());
    EXPECT_EQ(record.GetCsvOn(), 1);
    // 1 stands for monthly folders and 0 for daily ones. In the value type below, 1 stands for the
    // current value.
    EXPECT_EQ(record.GetCsvFolders(), 1);
    EXPECT_EQ(record.GetValueType(), 1);
    // 16 of the 22 characters typed are kept.
    EXPECT_EQ(record.GetLabel(), QStringLiteral("temperatura wody"));
    EXPECT_TRUE(active.doc.modified);
}

// Opening shows the record; the picker opens on the record's point; a cancelled write-lock picker
// clears the lock; "Anuluj" keeps the picks but not the rest.
TEST(XArchDialog, OpensOnTheRecordAndCancelKeepsOnlyThePicks)
{
    ActiveDocument active;
    std::vector<Adres> preselected;
    Adres answer = -1;
    PointPicks picks([&](Adres at) {
        preselected.push_back(at);
        return answer;
    });
    ScriptedPrompt prompts;
    Tav_Rekord record;
    record.SetPoint(active.zawor);
    record.SetLockAddr(active.kociol);
    // The period, CSV and value type differ from those of a new record, so the checks below show
    // that the dialog reads the record and not its own defaults.
    record.SetArch1(1);
    record.SetArch15(0);
    record.SetCsvOn(1);
    record.SetCsvFolders(0);
    record.SetValueType(1);
    record.SetLabel(QStringLiteral("zasilanie"));
    XArch dialog(&record);
    dialog.show();
    EXPECT_EQ(dialog.PointName()->text(), QStringLiteral("zawór"));
    EXPECT_EQ(dialog.LockName()->text(), QStringLiteral("kocioł"));
    EXPECT_TRUE(dialog.OneMinute()->isChecked());
    EXPECT_TRUE(dialog.CsvOn()->isChecked());
    EXPECT_TRUE(dialog.CsvDaily()->isChecked() && dialog.CsvDaily()->isEnabled());
    EXPECT_TRUE(dialog.Current()->isChecked());
    EXPECT_EQ(dialog.Label()->text(), QStringLiteral("zasilanie"));

    dialog.LockButton()->click();   // cancelled: no write lock
    EXPECT_EQ(record.GetLockAddr(), -1);
    EXPECT_EQ(dialog.LockName()->text(), QString());
    answer = active.kociol;
    dialog.PointButton()->click();
    // The lock picker opened on the old lock, kociol, and the point picker on the old point,
    // zawor.
    EXPECT_EQ(preselected, (std::vector<Adres> { active.kociol, active.zawor }));
    dialog.FifteenMinutes()->click();
    dialog.CsvOn()->click();
    EXPECT_FALSE(dialog.CsvDaily()->isEnabled());
    // Picks go into the record at once, so the new point stays. The period and CSV clicked just
    // before would be stored only by "OK", so the record still has one minute and CSV on.
    dialog.reject();
    EXPECT_EQ(record.GetPoint(), active.kociol);
    EXPECT_TRUE(record.IsArch1());
    EXPECT_EQ(record.GetCsvOn(), 1);
    // Cancelling the lock picker gives no message, unlike cancelling the point picker: a record
    // may do without a lock, but not without a point.
    EXPECT_TRUE(prompts.Texts().isEmpty());

    // Without a record exec has to return by itself, as nobody is there to close the dialog.
    XArch none(nullptr);
    EXPECT_EQ(none.exec(), QDialog::Rejected);
}

// The choice of an archived point: lines sorted by text, none selected; "Bez wyboru" gives -1 even
// with a line selected; OK and a double click give the line's point; OK with no line gives -1.
TEST(XArchLstDialog, ChoosesAPointOrNone)
{
    arch_section::Roles roles;
    roles.project.db.GetPoint(2)->name = QStringLiteral("zbiornik");
    roles.project.db.GetPoint(4)->name = QStringLiteral("ciśnienie");
    roles.project.db.GetPoint(6)->name = QStringLiteral("łącznik");
    TpArchiw archives(roles, roles);
    // The points are added in the order 2, 4, 6, but sorted by name they are 4, 6, 2. So row 1 in
    // the cases below means point 6, and a choice is a point's number, not a row.
    archives.AddRecord(arch_section::RecordOf(roles, 2));
    archives.AddRecord(arch_section::RecordOf(roles, 4, true));
    archives.AddRecord(arch_section::RecordOf(roles, 6));

    struct Case {
        const char* name;
        int row;   // -1 none selected
        std::function<void(XArchLst&)> end;
        int result;
        int32_t choice;
    };
    const Case cases[] = {
        { "OK", 1, [](XArchLst& d) { d.OkButton()->click(); }, QDialog::Accepted, 6 },
        { "OK without a line", -1, [](XArchLst& d) { d.OkButton()->click(); }, QDialog::Accepted, -1 },
        { "double click", 0, [](XArchLst& d) { UiDrive::DoubleClickRow(d.List(), 0); }, QDialog::Accepted, 4 },
        { "Bez wyboru", 2, [](XArchLst& d) { d.NoChoiceButton()->click(); }, QDialog::Accepted, -1 },
        { "Anuluj", 2, [](XArchLst& d) { d.CancelButton()->click(); }, QDialog::Rejected, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for each case, so that no selection or result carries over from the one
        // before.
        XArchLst dialog(&archives);
        dialog.show();
        ASSERT_EQ(dialog.List()->count(), 3);
        EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("ciśnienie [1 min.]"));
        // By character code "ł" would come after "z", so this order needs a comparison that knows
        // the Polish alphabet.
        EXPECT_EQ(dialog.List()->item(1)->text(), QStringLiteral("łącznik [15 min.]"));
        EXPECT_EQ(dialog.List()->item(2)->text(), QStringLiteral("zbiornik [15 min.]"));
        EXPECT_TRUE(dialog.List()->selectedItems().isEmpty());
        if (c.row >= 0)
            dialog.List()->item(c.row)->setSelected(true);
        c.end(dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), c.result);
        // After "Anuluj" the choice is not compared, so the -1 in that row has no effect.
        if (c.result == QDialog::Accepted)
            EXPECT_EQ(dialog.GetChoice(), c.choice);
    }
    XArchLst none(nullptr);
    EXPECT_EQ(none.exec(), QDialog::Rejected);
}

// The fetch date: opens on the network section's date (today when none), a day past the month's
// end rolls over, a date whose time does not fit 32 bits is refused, and the ranges are checked.
TEST(UpDateArchDialog, TakesTheFetchDate)
{
    TzScope tz("Europe/Warsaw");
    arch_section::Roles roles;
    TpArchiw archives(roles, roles);
    TpNet net;
    // 17-5-2024 is what the first dialog has to show, as the network section has no date yet.
    const int64_t now = QDateTime(QDate(2024, 5, 17), QTime(13, 45)).toSecsSinceEpoch();
    ScriptedPrompt prompts;
    {
        UpDateArch dialog(net, archives, now);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Pobieranie danych archiwalnych z sieci"));
        EXPECT_EQ(dialog.YearEdit()->Edit()->text(), QStringLiteral("2024"));
        EXPECT_EQ(dialog.MonthEdit()->Edit()->text(), QStringLiteral("5"));
        EXPECT_EQ(dialog.DayEdit()->Edit()->text(), QStringLiteral("17"));
        dialog.show();
        dialog.YearEdit()->Edit()->setText(QStringLiteral("2023"));
        dialog.MonthEdit()->Edit()->setText(QStringLiteral("2"));
        // February 2023 has 28 days, so day 31 runs 3 days over and becomes 3 March.
        dialog.DayEdit()->Edit()->setText(QStringLiteral("31"));
        dialog.FetchButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(net.GetArchiveFetchTime(), QDateTime(QDate(2023, 3, 3), QTime(0, 0)).toSecsSinceEpoch());
    }
    {
        UpDateArch dialog(net, archives, now);
        // The dialog now opens on the date stored by the first one, no longer on today's.
        EXPECT_EQ(dialog.MonthEdit()->Edit()->text(), QStringLiteral("3"));
        EXPECT_EQ(dialog.DayEdit()->Edit()->text(), QStringLiteral("3"));
        dialog.show();
        // Only the year changes, so the date is 3 March 2040, past what 32 bits of seconds can
        // hold. The fields are within their ranges, so the message is the one about the date.
        dialog.YearEdit()->Edit()->setText(QStringLiteral("2040"));
        dialog.FetchButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompts.Texts(), QStringList { QStringLiteral("Podana data jest niewłaściwa") });
        prompts.Clear();
        dialog.YearEdit()->Edit()->setText(QStringLiteral("2024"));
        dialog.MonthEdit()->Edit()->setText(QStringLiteral("13"));
        dialog.FetchButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(prompts.Texts().size(), 1);
        // Month 13 fails the range check, which has a message of its own. The test asks only that
        // it is a different one.
        EXPECT_NE(prompts.Texts()[0], QStringLiteral("Podana data jest niewłaściwa"));
        // Neither refused attempt touched the date stored earlier.
        EXPECT_EQ(net.GetArchiveFetchTime(), QDateTime(QDate(2023, 3, 3), QTime(0, 0)).toSecsSinceEpoch());
        dialog.reject();
    }
}

TEST(UpDateArchForm, DatesAndTimes)
{
    TzScope tz("Europe/Warsaw");
    struct Case {
        UpDateArchForm::Date date;
        bool ok;
        QDate expected;
    };
    // Leap years count: 31 February 2024 is 2 days past the 29th, so 2 March, against 3 March in
    // 2023. Signed 32-bit seconds end on 19 January 2038 at 03:14:07 UTC, so the 18th still fits
    // and the 20th does not.
    const Case cases[] = {
        { { 2023, 2, 31 }, true, QDate(2023, 3, 3) },
        { { 2024, 2, 31 }, true, QDate(2024, 3, 2) },
        { { 2024, 3, 31 }, true, QDate(2024, 3, 31) },   // the night the clocks go forward
        { { 2038, 1, 18 }, true, QDate(2038, 1, 18) },
        { { 2038, 1, 20 }, false, QDate() },               // past 2^31 seconds
        { { 3000, 12, 31 }, false, QDate() },
    };
    for (const Case& c : cases) {
        // No case expects -7, so a call that reports success without setting the time fails the
        // comparison below.
        int64_t t = -7;
        EXPECT_EQ(UpDateArchForm::ToTime(c.date, t), c.ok) << c.date.year << "-" << c.date.month << "-" << c.date.day;
        if (c.ok)
            EXPECT_EQ(QDateTime::fromSecsSinceEpoch(t), QDateTime(c.expected, QTime(0, 0)));
    }
    // A stored time of 0 means no date, so the given present time is used. Half past midnight in
    // Warsaw is still 1 January in UTC, so the expected 2 January shows that the local day is
    // taken.
    const UpDateArchForm::Date opened = UpDateArchForm::Opening(0, QDateTime(QDate(2024, 1, 2), QTime(0, 30)).toSecsSinceEpoch());
    // Packs the date into one number to compare it at once: 2024 * 10000 + 1 * 100 + 2 = 20240102.
    EXPECT_EQ(opened.year * 10000 + opened.month * 100 + opened.day, 20240102);
}
