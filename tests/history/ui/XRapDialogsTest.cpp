/*
 * Drives the report dialogs and the report-line dialogs without a user, and checks what ends up in
 * the report objects. The static and form helpers are tested first without a window, then the
 * widget dialogs, then the buttons of the report dialog on lines saved and read again. Point
 * picks, prompts and nested modal dialogs are answered by callbacks, which have to be registered
 * before the click or call that opens them. The dialogs work on the caller's own line or report,
 * so the tests compare that object after OK and after a cancel. Copied lines are held by the
 * report section, not by the dialog.
 */
#include "../AlarmRig.h"
#include "../ReportRig.h"
#include "PointPicks.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "history/ui/XRap.h"
#include "history/ui/XRapLinia.h"
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// The point picker opens on the rig's project while it lives.
struct ReportPickerDocument {
    // The registered function refers to the rig itself, so the rig has to outlive this object:
    // declare it after the rig, and reverse destruction order does the rest.
    explicit ReportPickerDocument(AlarmRig& rig)
    {
        XBaza::SetActiveDocument([&rig] { return static_cast<BazaDocument*>(&rig.roles.doc); });
    }
    // An empty function replaces the callback, so that nothing in a later test calls into a rig
    // that is gone.
    ~ReportPickerDocument() { XBaza::SetActiveDocument({}); }
};

// The baseline the line tests compare against: average and maximum are switched on here, while
// minimum and the set flag keep their defaults, which the first test expects to be off. The id is
// a value that can be recognised after a store.
Tav_RapLn ArchiveLine(int32_t point)
{
    Tav_RapLn line;
    line.SetId(7);
    line.SetLabel(QStringLiteral("Ciśnienie"));
    line.SetPoint(point);
    line.SetKind(Tav_RapLn::FromArchive);
    line.SetAvg(1);
    line.SetMax(1);
    line.SetSetText(QStringLiteral("1.5"));
    return line;
}
}

TEST(XRapLiniaForm, ReadsAndStoresEveryMemberWithTheTextsCut)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("cisn"), FORMAT_CALKOWITY, 0);
    const Tav_RapLn line = ArchiveLine(p);
    RapLiniaSettings s = XRapLiniaForm::Read(line);
    EXPECT_EQ(s.point, p);
    EXPECT_EQ(s.kind, 0);
    EXPECT_TRUE(s.avg && s.max && !s.min && !s.setFlag);

    // 60 characters against a limit of 45, and below it ten digits against a limit of 6, so that
    // the cut shows: "1234567890" is stored as "123456".
    s.label = QString(60, QChar('x'));
    s.setText = QStringLiteral("1234567890");
    s.kind = 2;
    s.min = true;
    s.avg = false;
    s.setFlag = true;
    // Storing goes over a copy of the line, not a blank one, so a member that the settings do not
    // carry, the id, can be seen to survive. The maximum is left as read and has to come back as
    // 1.
    Tav_RapLn stored = line;
    XRapLiniaForm::Store(s, stored);
    EXPECT_EQ(stored.GetLabel(), QString(45, QChar('x')));
    EXPECT_EQ(stored.GetSetText(), QStringLiteral("123456"));
    EXPECT_EQ(stored.GetKind(), 2);
    EXPECT_EQ(stored.GetMin(), 1);
    EXPECT_EQ(stored.GetAvg(), 0);
    EXPECT_EQ(stored.GetMax(), 1);
    EXPECT_EQ(stored.GetSetFlag(), 1);
    EXPECT_EQ(stored.GetId(), 7);   // the dialog does not touch the id

    // The picker: a cancel keeps the point; a name only for a real point.
    AddressSpace& values = rig.roles.doc.Values();
    const int q = rig.Point(QStringLiteral("temp"), FORMAT_CALKOWITY, 0);
    struct Case { int32_t picked; int32_t expected; };
    // The point starts from p again in each case: -1 leaves p standing, q replaces it. Without the
    // reset a kept value could be the result of the case before.
    for (const Case c : { Case{ -1, p }, Case{ q, q } }) {
        int32_t point = p;
        XRapLiniaForm::ChoosePoint(c.picked, values, point);
        EXPECT_EQ(point, c.expected) << c.picked;
    }
    EXPECT_EQ(XRapLiniaForm::PointName(q, values), QStringLiteral("temp"));
    EXPECT_EQ(XRapLiniaForm::PointName(-1, values), QString());
}

TEST(XRapLinia, OkStoresTheWidgetsAndAnulujNothing)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("cisn"), FORMAT_CALKOWITY, 0);
    const int q = rig.Point(QStringLiteral("temp"), FORMAT_1_MIEJSCE, 0);
    ReportPickerDocument picker(rig);
    Tav_RapLn line = ArchiveLine(p);
    {
        XRapLinia dialog(line, rig.roles.doc);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Linia raportu"));
        EXPECT_EQ(dialog.Label()->text(), QStringLiteral("Ciśnienie"));
        EXPECT_EQ(dialog.PointName()->text(), QStringLiteral("cisn"));
        EXPECT_TRUE(dialog.PointName()->isReadOnly());
        EXPECT_TRUE(dialog.Kind(0)->isChecked());
        EXPECT_TRUE(dialog.Avg()->isChecked());
        EXPECT_FALSE(dialog.Min()->isChecked());
        EXPECT_EQ(dialog.Label()->maxLength(), 45);
        EXPECT_EQ(dialog.SetText()->maxLength(), 6);

        // -2 is neither the line's point nor the cancel value -1, so the comparison with p below
        // passes only if the picker was called and was given the current point to start from.
        Adres preselected = -2;
        PointPicks picks([&](Adres at) {
            preselected = at;
            return Adres(q);
        });
        // The pick is answered during the click, so the new name can be checked on the next lines
        // without an event loop.
        dialog.PointButton()->click();
        EXPECT_EQ(preselected, p);
        EXPECT_EQ(dialog.PointName()->text(), QStringLiteral("temp"));
        dialog.Label()->setText(QStringLiteral("Temperatura"));
        dialog.Kind(1)->click();
        dialog.SetFlag()->setChecked(true);
        dialog.SetText()->setText(QStringLiteral("20.5"));
        // The maximum goes off while the average is left alone; afterwards they must read 0 and 1,
        // which shows that the check boxes are stored separately.
        dialog.Max()->setChecked(false);
        // The dialog is bound to the line itself. The values are checked after the block, when the
        // dialog is destroyed, so they have to be in the line and not just in the widgets.
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    EXPECT_EQ(line.GetPoint(), q);
    EXPECT_EQ(line.GetLabel(), QStringLiteral("Temperatura"));
    EXPECT_EQ(line.GetKind(), int(Tav_RapLn::Current));
    EXPECT_EQ(line.GetSetFlag(), 1);
    EXPECT_EQ(line.GetSetText(), QStringLiteral("20.5"));
    EXPECT_EQ(line.GetMax(), 0);
    EXPECT_EQ(line.GetAvg(), 1);

    // Anuluj, after a pick the picker cancelled and changes in the widgets: nothing changes.
    const Tav_RapLn before = line;
    XRapLinia cancelled(line, rig.roles.doc);
    // By now the line holds q from the first dialog, so a cancelled pick has to leave the name
    // "temp" in the field.
    PointPicks none([](Adres) { return Adres(-1); });
    cancelled.PointButton()->click();
    EXPECT_EQ(cancelled.PointName()->text(), QStringLiteral("temp"));
    cancelled.Label()->setText(QStringLiteral("x"));
    cancelled.Kind(2)->click();
    cancelled.reject();
    EXPECT_EQ(line.GetLabel(), before.GetLabel());
    EXPECT_EQ(line.GetKind(), before.GetKind());
    EXPECT_EQ(line.GetPoint(), before.GetPoint());
}

// The value a current-value line sets its point to is a value of the point's format: letters are
// refused with the edit fields' message and the line keeps its own. Unset, the text is not read.
TEST(XRapLinia, ASetValueThatIsNoNumberIsRefused)
{
    AlarmRig rig;
    const int q = rig.Point(QStringLiteral("temp"), FORMAT_1_MIEJSCE, 0);
    Tav_RapLn line = ArchiveLine(q);
    // Both the current-value kind and the set flag are put on, the combination in which the set
    // text is checked on OK.
    line.SetKind(Tav_RapLn::Current);
    line.SetSetFlag(1);
    const Tav_RapLn before = line;
    QStringList said;
    TestUi ui([&](const Prompt::Request& r) {
        said << r.text;
        return int(Prompt::AnswerOk);
    });
    XRapLinia dialog(line, rig.roles.doc);
    dialog.show();
    // The three texts are letters, nothing at all, and a number with a letter after it. "2x"
    // matters because a parser that stops at the first bad character would take it as 2.
    for (const char* typed : {"abc", "", "2x"}) {
        SCOPED_TRACE(typed);
        // Cleared in each turn, so the comparison below demands exactly one message for each
        // refused OK.
        said.clear();
        dialog.SetText()->setText(QString::fromLatin1(typed));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(said, QStringList{QStringLiteral("Zły format wartości.\nWpisz liczbę.")});
        EXPECT_EQ(line.GetSetText(), before.GetSetText());
    }
    // The field still holds "2x" from the last turn of the loop. With the flag off the same text
    // passes and is stored as typed.
    dialog.SetFlag()->setChecked(false);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(line.GetSetText(), QStringLiteral("2x"));
}

TEST(XRapLinia, EditWithoutALineClosesAsCancelledAndModalOkGivesOne)
{
    AlarmRig rig;
    // No dialog handler exists yet, so this call has to return 0 without opening a window that
    // would wait for an answer.
    EXPECT_EQ(XRapLinia::Edit(nullptr, rig.roles.doc), 0);
    Tav_RapLn line;
    TestUi ui;
    // The handler runs inside the modal call below and plays the user; the result it returns
    // becomes the outcome of the dialog, here accepted, which Edit reports as 1.
    ui.OnDialog<XRapLinia>([](XRapLinia& d) {
        d.Label()->setText(QStringLiteral("Operator"));
        d.Kind(2)->click();
        d.accept();
        return d.result();
    });
    EXPECT_EQ(XRapLinia::Edit(&line, rig.roles.doc), 1);
    EXPECT_EQ(line.GetLabel(), QStringLiteral("Operator"));
    EXPECT_EQ(line.GetKind(), int(Tav_RapLn::Operator));
}

namespace {
// A report section on the alarm rig's project (its points have names the picker shows).
struct ReportDialogRig {
    AlarmRig rig;
    TpRaporty reports{ rig.roles, rig.roles, rig.roles };
    Tav_Raport report;

    // Lines labelled "a", "b", ..., with no ids, as the project file gives them.
    void Lines(const QStringList& labels)
    {
        // -1 as the position appends, so the lines stand in the order of the labels.
        for (const QString& l : labels) {
            Tav_RapLn line;
            line.SetLabel(l);
            line.SetKind(Tav_RapLn::Operator);
            report.AddLine(line, -1);
        }
    }
    QStringList Labels() const
    {
        QStringList out;
        // A report may have no line list at all, which reads as no labels.
        if (report.GetLines())
            for (Tav_Element* e : *report.GetLines())
                out << static_cast<Tav_RapLn*>(e)->GetLabel();
        return out;
    }
};
}

TEST(XRapForm, FieldsAndChecksFollowThePeriodType)
{
    struct Case { int period; bool hour; bool day; const char* label; };
    // Period 0 takes neither hour nor day; the others listed take both. Period 2 alone changes the
    // caption, because its number is a count of days and not a particular day.
    const Case cases[] = { { 0, false, false, "dzień:" }, { 1, true, true, "dzień:" },   // 8-hour: start hour too
                           { 2, true, true, "Ile dni:" }, { 3, true, true, "dzień:" },
                           { 6, true, true, "dzień:" } };
    for (const Case& c : cases) {
        EXPECT_EQ(XRapForm::HourEnabled(c.period), c.hour) << c.period;
        EXPECT_EQ(XRapForm::DayEnabled(c.period), c.day) << c.period;
        EXPECT_EQ(XRapForm::DayLabel(c.period), QString::fromUtf8(c.label)) << c.period;
    }
    struct Check { int period; const char* hour; const char* day; bool ok; };
    // The limits are tried from both sides. For period 2 the hour 24 and the days 0 and 32 are
    // refused; for period 3 the day may be 0 to 6, so 7 fails. Period 0 accepts "99" twice because
    // its two fields are not used.
    const Check checks[] = { { 2, "6", "1", true }, { 2, "24", "1", false }, { 2, "x", "1", false },
                             { 2, "6", "0", false }, { 2, "6", "32", false }, { 0, "99", "99", true },
                             { 3, "6", "0", true }, { 3, "6", "6", true }, { 3, "6", "7", false },
                             { 1, "22", "1", true }, { 1, "-1", "1", false } };
    // Confirm returns the message to show, and an empty one means the input is accepted. Only that
    // is compared here, not the wording.
    for (const Check& c : checks)
        EXPECT_EQ(XRapForm::Confirm(c.period, c.hour, c.day).isEmpty(), c.ok) << c.period << c.hour << c.day;
    EXPECT_EQ(XRapForm::WeekdayNotice(3, 7),
              QStringLiteral("Dzień tygodnia musi być od 0 (niedziela) do 6 (sobota) - zmień go"));
    // 0 is a valid weekday and not a missing value. The next line shows that the notice belongs to
    // period 3 alone: the same 7 with period 4 gives none.
    EXPECT_TRUE(XRapForm::WeekdayNotice(3, 0).isEmpty());
    EXPECT_TRUE(XRapForm::WeekdayNotice(4, 7).isEmpty());
}

// The form takes line ids and returns the position to select, and the two soon differ: the line
// inserted after "a" stands at position 1 but has id 3. Mixing them up would work on the wrong
// line.
TEST(XRapForm, LineListNewInsertDeleteMoveCopyPaste)
{
    ReportDialogRig r;
    r.Lines({ "a", "b", "c" });
    XRapForm form(r.report, r.reports);
    // The lines come without ids, and the calls below find their line by id, so numbering has to
    // come first.
    form.NumberLines();   // as the dialog lists them: ids 0, 1, 2
    Tav_RapLn fresh;
    fresh.SetLabel(QStringLiteral("n"));
    EXPECT_EQ(form.AddLine(fresh, 0), 1);          // after "a"
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "n", "b", "c" }));
    EXPECT_EQ(form.LineById(3)->GetLabel(), QStringLiteral("n"));   // the next free id
    EXPECT_EQ(form.AddLine(fresh, -1), 4);
    EXPECT_EQ(form.LineById(4)->GetLabel(), QStringLiteral("n"));
    EXPECT_EQ(form.DeleteLine(4), 3);              // the last one: the new last is selected
    // Id 3 is the "n" at position 1. Once it is gone "b" stands there, so the selection stays at
    // 1.
    EXPECT_EQ(form.DeleteLine(3), 1);
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "b", "c" }));

    struct Move { int (XRapForm::*op)(int); int id; int selected; QStringList after; };
    // Each move starts from the order the one before left, so rows cannot be reordered alone. The
    // ids travel with their lines: a is 0, b is 1, c is 2. From b, a, c, moving id 2 first gives
    // c, b, a and position 0; moving it last restores b, a, c and position 2.
    const Move moves[] = {
        { &XRapForm::MoveUp, 0, 0, { "a", "b", "c" } },   // the first stays first
        { &XRapForm::MoveDown, 0, 1, { "b", "a", "c" } },
        { &XRapForm::MoveDown, 2, 2, { "b", "a", "c" } },  // the last stays last
        { &XRapForm::MoveFirst, 2, 0, { "c", "b", "a" } },
        { &XRapForm::MoveLast, 2, 2, { "b", "a", "c" } },
        { &XRapForm::MoveUp, 0, 0, { "a", "b", "c" } },
        { &XRapForm::MoveDown, 99, -1, { "a", "b", "c" } },  // no such line
    };
    for (const Move& m : moves) {
        EXPECT_EQ((form.*m.op)(m.id), m.selected) << m.id;
        EXPECT_EQ(r.Labels(), m.after) << m.id;
    }

    EXPECT_EQ(form.PasteLine(-1), -1);   // nothing held yet
    form.CopyLine(1);
    ASSERT_NE(r.reports.GetHeldLine(), nullptr);
    form.LineById(1)->SetLabel(QStringLiteral("b2"));   // the held line is a copy
    // The held line goes in after the line with the given id: after "c" at position 2, so at 3.
    // The next paste puts it after "a", at 1, which shows that pasting does not use up the held
    // line.
    EXPECT_EQ(form.PasteLine(2), 3);
    EXPECT_EQ(form.PasteLine(0), 1);
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "b", "b2", "c", "b" }));
    // Every line keeps an id of its own.
    QSet<int> ids;
    for (Tav_Element* e : *r.report.GetLines())
        ids.insert(e->GetId());
    EXPECT_EQ(ids.size(), 5);
}

TEST(XRap, StoresTheSettingsOnOkAndTheWeekdayRuling)
{
    ReportDialogRig r;
    const int start = r.rig.Point(QStringLiteral("start"), FORMAT_CALKOWITY, 0);
    const int end = r.rig.Point(QStringLiteral("stop"), FORMAT_CALKOWITY, 0);
    ReportPickerDocument picker(r.rig);
    r.report.SetPeriod(Tav_Raport::Weekly);
    r.report.SetDayCount(7);   // stored outside 0-6
    r.Lines({ "a", "b" });
    QStringList said;
    // The first pick answers with the start point and later ones with the end point, so the start
    // button has to be clicked before the end button below.
    int picked = 0;
    PointPicks picks([&](Adres) { return Adres(picked++ == 0 ? start : end); });
    picks.OnPrompt([&](const Prompt::Request& req) {
        said << req.text;
        return int(Prompt::AnswerOk);
    });
    // The last argument is the row to select when the dialog opens, here the second line.
    XRap dialog(r.report, r.reports, 1);
    // The window has to be shown, since the notice counts as visible only inside a visible window.
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edycja raportu"));
    EXPECT_EQ(dialog.Lines()->count(), 2);
    EXPECT_EQ(dialog.Lines()->currentRow(), 1);
    EXPECT_EQ(dialog.Period()->currentText(), QStringLiteral("1 tydzień"));
    EXPECT_EQ(dialog.Day()->text(), QStringLiteral("7"));   // shown as it is, with the notice
    EXPECT_TRUE(dialog.Notice()->isVisible());
    // A weekly report with day 7 is refused: one message, the dialog not accepted, and the report
    // still holding its old 7.
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(said.size(), 1);
    EXPECT_EQ(r.report.GetDayCount(), 7);
    dialog.Day()->setText(QStringLiteral("0"));   // Sunday
    EXPECT_FALSE(dialog.Notice()->isVisible());

    dialog.StartButton()->click();
    EXPECT_EQ(dialog.StartName()->text(), QStringLiteral("start"));
    dialog.EndButton()->click();
    EXPECT_EQ(dialog.EndName()->text(), QStringLiteral("stop"));
    // The list index is the period value itself, so the order of the entries has to match the
    // enum.
    dialog.Period()->setCurrentIndex(Tav_Raport::Shift8h);
    EXPECT_TRUE(dialog.Hour()->isEnabled());   // ruling: 8-hour reports take a start hour
    EXPECT_EQ(dialog.DayLabel()->text(), QStringLiteral("dzień:"));
    dialog.Hour()->setText(QStringLiteral("22"));
    dialog.Day()->setText(QStringLiteral("1"));
    dialog.Auto()->click();
    dialog.Name()->setText(QStringLiteral("Zmiana"));
    dialog.Title()->setText(QStringLiteral("Raport zmianowy"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(r.report.GetName(), QStringLiteral("Zmiana"));
    EXPECT_EQ(r.report.GetTitle(), QStringLiteral("Raport zmianowy"));
    EXPECT_EQ(r.report.GetPeriod(), int(Tav_Raport::Shift8h));
    EXPECT_EQ(r.report.GetMode(), int(Tav_Raport::Automatic));
    EXPECT_EQ(r.report.GetStartHour(), 22);
    EXPECT_EQ(r.report.GetDayCount(), 1);
    EXPECT_EQ(r.report.GetStartPoint(), start);
    EXPECT_EQ(r.report.GetEndPoint(), end);

    // Period "sterowany": the hour and day are not used and stay as they were.
    XRap controlled(r.report, r.reports);
    EXPECT_EQ(controlled.DayLabel()->text(), QStringLiteral("dzień:"));
    controlled.Period()->setCurrentIndex(Tav_Raport::Controlled);
    EXPECT_FALSE(controlled.Hour()->isEnabled());
    EXPECT_FALSE(controlled.Day()->isEnabled());
    // Setting the text from code works on a disabled field too. The dialog is then rejected, so
    // neither this nor the new name may reach the report.
    controlled.Hour()->setText(QStringLiteral("99"));
    controlled.Name()->setText(QStringLiteral("inna"));
    controlled.reject();   // closing the window: nothing stored
    EXPECT_EQ(r.report.GetName(), QStringLiteral("Zmiana"));
}

TEST(XRap, LineButtonsOpenTheLineDialogAndKeepTheSelection)
{
    ReportDialogRig r;
    r.Lines({ "a", "b" });
    TestUi ui;
    // The handler reads these two by reference each time a line dialog opens, so the test steers
    // the next opening by changing them before a click.
    QString label = QStringLiteral("nowa");
    bool ok = true;
    ui.OnDialog<XRapLinia>([&](XRapLinia& d) {
        d.Label()->setText(label);
        d.Kind(2)->click();
        if (!ok)
            return int(QDialog::Rejected);
        d.accept();
        return d.result();
    });
    // Opened without a line argument, so no row is selected, which the next click depends on.
    XRap dialog(r.report, r.reports);
    dialog.InsertLineButton()->click();   // no selection: nothing
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "b" }));
    dialog.NewLineButton()->click();
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "b", "nowa" }));
    EXPECT_EQ(dialog.Lines()->currentRow(), 2);
    // A row shows the label followed by the text for the line's kind, which the handler set with
    // button 2.
    EXPECT_EQ(dialog.Lines()->item(2)->text(), QStringLiteral("nowa - wartość operatora"));
    dialog.Lines()->setCurrentRow(0);
    label = QStringLiteral("wstawiona");
    dialog.InsertLineButton()->click();
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "wstawiona", "b", "nowa" }));
    EXPECT_EQ(dialog.Lines()->currentRow(), 1);
    ok = false;
    dialog.NewLineButton()->click();   // Anuluj: no line
    EXPECT_EQ(r.report.GetLines()->Count(), 4);

    // The cancelled dialog left the selection on "wstawiona" in row 1, so that is the line that
    // moves to the end.
    dialog.LastButton()->click();
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "b", "nowa", "wstawiona" }));
    EXPECT_EQ(dialog.Lines()->currentRow(), 3);
    dialog.CopyButton()->click();
    dialog.Lines()->setCurrentRow(0);
    dialog.PasteButton()->click();
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "wstawiona", "b", "nowa", "wstawiona" }));
    // Deletes the selected row without choosing one first. The pasted line disappears and not "a",
    // so pasting must have moved the selection to the new line.
    dialog.DeleteLineButton()->click();
    EXPECT_EQ(r.Labels(), (QStringList{ "a", "b", "nowa", "wstawiona" }));

    // A double click edits the line in place.
    ok = true;
    label = QStringLiteral("zmieniona");
    dialog.Lines()->setCurrentRow(0);
    // The signal is sent directly in place of a real double click, with the item it would carry.
    emit dialog.Lines()->itemDoubleClicked(dialog.Lines()->item(0));
    EXPECT_EQ(r.Labels(), (QStringList{ "zmieniona", "b", "nowa", "wstawiona" }));
    EXPECT_EQ(dialog.Lines()->currentRow(), 0);
}

TEST(XRap, PointSearchHitOpensTheDialogThroughTheSection)
{
    ReportDialogRig r;
    Tav_Raport report;
    report.SetName(QStringLiteral("Dobowy"));
    r.reports.AddReport(report);
    // The section's own report is fetched by key, because the dialog has to change that one and
    // not the local object it was added from.
    Tav_Raport* stored = r.reports.FindById(report.GetKey());
    ASSERT_NE(stored, nullptr);
    // The section opens no window itself: EditReport calls this function, which connects it to the
    // dialog. It has to be set before the call below.
    r.reports.SetEditor([&r](Tav_Raport& rep, int line) { XRap::Edit(&rep, r.reports, line); });
    TestUi ui;
    QString seen;
    ui.OnDialog<XRap>([&](XRap& d) {
        seen = d.Name()->text();
        d.Title()->setText(QStringLiteral("z wyszukiwania"));
        d.accept();
        return d.result();
    });
    // -1 asks for the report without a particular line.
    r.reports.EditReport(report.GetKey(), -1);
    EXPECT_EQ(seen, QStringLiteral("Dobowy"));
    EXPECT_EQ(stored->GetTitle(), QStringLiteral("z wyszukiwania"));
    EXPECT_EQ(XRap::Edit(nullptr, r.reports), 0);
}

// Lines read from "raporty.arc" carry no ids of their own: the dialog gives them ids when it lists
// them, so every button works on the line that is selected.
TEST(XRap, LinesReadFromTheProjectFileAreEditedWhereTheyStand)
{
    report_rig::ReportSection s;
    {
        Tav_Raport report;
        report.SetName(QStringLiteral("Dobowy"));
        for (const char* l : { "a", "b", "c", "d" }) {
            Tav_RapLn line;
            line.SetLabel(QString::fromLatin1(l));
            line.SetKind(Tav_RapLn::Operator);
            report.AddLine(line, -1);
        }
        s.Add(report);
        ASSERT_EQ(s.reports->Save(), 1);
    }
    s.Restart();
    // Looked up after the restart, since the reports are loaded anew and the section is reached
    // through s.reports again.
    Tav_Raport* report = s.reports->FindByName(QStringLiteral("Dobowy"));
    ASSERT_NE(report, nullptr);
    auto labels = [report] {
        QStringList out;
        for (Tav_Element* e : *report->GetLines())
            out << static_cast<Tav_RapLn*>(e)->GetLabel();
        return out;
    };
    ASSERT_EQ(labels(), (QStringList{ "a", "b", "c", "d" }));

    TestUi ui;
    QString typed = QStringLiteral("nowa");
    ui.OnDialog<XRapLinia>([&](XRapLinia& d) {
        d.Label()->setText(typed);
        d.accept();
        return d.result();
    });
    XRap dialog(*report, *s.reports);
    struct Step { const char* what; int row; QPushButton* button; QStringList after; int selected; };
    // Each step works on the order the one before left. Deleting row 1 of a, b, c, d leaves a, c,
    // d with "c" selected in its place; moving row 0 down gives c, a, d and the selection follows
    // "a" to row 1. From then on rows no longer match the order in the file.
    const Step steps[] = {
        { "Usuń linię", 1, dialog.DeleteLineButton(), { "a", "c", "d" }, 1 },
        { "w dół", 0, dialog.DownButton(), { "c", "a", "d" }, 1 },
        { "w górę", 2, dialog.UpButton(), { "c", "d", "a" }, 1 },
        { "na koniec", 0, dialog.LastButton(), { "d", "a", "c" }, 2 },
        { "na początek", 2, dialog.FirstButton(), { "c", "d", "a" }, 0 },
        { "Wstaw linię", 0, dialog.InsertLineButton(), { "c", "nowa", "d", "a" }, 1 },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        dialog.Lines()->setCurrentRow(step.row);
        step.button->click();
        EXPECT_EQ(labels(), step.after);
        EXPECT_EQ(dialog.Lines()->currentRow(), step.selected);
    }

    // "Kopiuj" takes the selected line and "Wklej" puts it after the selected one.
    dialog.Lines()->setCurrentRow(2);
    dialog.CopyButton()->click();
    dialog.Lines()->setCurrentRow(0);
    dialog.PasteButton()->click();
    EXPECT_EQ(labels(), (QStringList{ "c", "d", "nowa", "d", "a" }));

    // A double click edits the line clicked, not the first one.
    typed = QStringLiteral("zmieniona");
    // There are two lines labelled "d" now, the pasted one in row 1 and the one it was copied from
    // in row 3. Only row 3 may change, so the line cannot be found by its label.
    dialog.Lines()->setCurrentRow(3);
    emit dialog.Lines()->itemDoubleClicked(dialog.Lines()->item(3));
    EXPECT_EQ(labels(), (QStringList{ "c", "d", "nowa", "zmieniona", "a" }));
    EXPECT_EQ(dialog.Lines()->currentRow(), 3);
}
