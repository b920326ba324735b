/*
 * Drives the alarm window, the definition dialog, the definition list and the group editor against
 * the alarms of an AlarmRig, by pressing their buttons and comparing the Polish texts, colours and
 * counts that result. Each test builds its rig first and the dialog on rig.alarms after it, so
 * both sides work on the same alarms. Nested dialogs and message boxes are answered by handlers
 * registered with TestUi or by a scripted prompt, which have to be in place before the click that
 * opens them. Handlers capture local variables by reference, so a test changes the next answer by
 * assigning to the variable.
 */
#include "../AlarmRig.h"
#include "PointPicks.h"
#include "ScriptedPrompt.h"
#include "TestUi.h"
#include "core/Tav_String.h"
#include "core/ui/XBaza.h"
#include "core/ui/XNazwaProf.h"
#include "history/ui/AlrListBox.h"
#include "history/ui/XAlrList.h"
#include "history/ui/XAlrProg.h"
#include "history/ui/XAlrWindow.h"
#include "history/ui/XFiltryAlarmow.h"
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {
// The colour of the pixel in the middle of the row, 3 pixels in from the left.
QColor RowBackground(AlrListBox* list, int row)
{
    // visualRect gives viewport coordinates, so the picture has to be taken of the viewport too; a
    // grab of the whole list would include its frame and shift the pixel.
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QImage shot = list->viewport()->grab().toImage();
    return shot.pixelColor(r.left() + 3, r.center().y());
}

// The point picker opens on the rig's project while it lives.
struct PickerDocument {
    // The callback keeps a reference to the rig, so the rig must be declared before the picker:
    // locals are destroyed in reverse order and the document is then withdrawn while the rig still
    // exists.
    explicit PickerDocument(AlarmRig& rig)
    {
        XBaza::SetActiveDocument([&rig] { return static_cast<BazaDocument*>(&rig.roles.doc); });
    }
    // An empty callback replaces the one that refers to this rig, so a later test cannot reach a
    // project that is gone.
    ~PickerDocument() { XBaza::SetActiveDocument({}); }
};
}

TEST(XAlrWindow, ShowsAcknowledgesAndSwitchesToTheHistory)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 50);
    // The point stands at 50 and the high limit is 10, so the next Tick raises the alarm. The low
    // check is off, which lets the later value 0 end the alarm without raising another.
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    rig.Tick();
    XAlrWindow window(rig.alarms);
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Aktywne alarmy"));
    EXPECT_TRUE(window.AcknowledgeAllButton()->isVisible());
    EXPECT_FALSE(window.CompressButton()->isVisible());
    ASSERT_EQ(window.List()->model()->rowCount(), 1);
    EXPECT_EQ(window.List()->model()->index(0, 0).data().toString(),
              QStringLiteral("*A    16-12-2026 10:30:01  p = 50  Za dużo"));
    EXPECT_EQ(RowBackground(window.List(), 0), QColor(255, 0, 0));   // white on red
    // Double-clicking acknowledges the row: the leading star goes and the colours swap, while the
    // alarm stays in the list because the value is still above its limit.
    window.OnDoubleClick(0);
    EXPECT_EQ(window.List()->model()->index(0, 0).data().toString(),
              QStringLiteral("A    16-12-2026 10:30:01  p = 50  Za dużo"));
    EXPECT_EQ(RowBackground(window.List(), 0), QColor(255, 255, 255));   // red on white
    EXPECT_EQ(AlrLineColours::For(QStringLiteral("OK  x"), false).text, QColor(0, 255, 0));
    EXPECT_EQ(AlrLineColours::For(QStringLiteral("I    x"), false).text, QColor(255, 0, 255));
    EXPECT_EQ(AlrLineColours::For(QStringLiteral("*I    x"), true).background, QColor(0, 0, 128));

    // The timer follows news.
    rig.Set(p, 0);
    rig.Tick();
    // The timer handler is called by hand, so the test need not wait for a real interval. The
    // alarm is both acknowledged and over by now, and therefore leaves the active list.
    window.OnTimer();
    EXPECT_EQ(window.List()->model()->rowCount(), 0);

    window.ModeButton()->click();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Historia alarmów"));
    EXPECT_EQ(window.ModeButton()->text(), QStringLiteral("Pokaż aktywne alarmy"));
    EXPECT_TRUE(window.CompressButton()->isVisible());
    EXPECT_FALSE(window.RefreshButton()->isVisible());
    // One alarm leaves two history lines, its start and its end. The newest comes first, so the OK
    // line is row 0.
    EXPECT_EQ(window.List()->model()->rowCount(), 2);
    EXPECT_TRUE(window.List()->model()->index(0, 0).data().toString().startsWith(QStringLiteral("OK  ")));
}

TEST(XAlrWindow, CompressionAsksFirst)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 50);
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    rig.Tick();
    XAlrWindow window(rig.alarms);
    // The window opens on the active alarms; compressing belongs to the history, so the mode is
    // switched before the button is used.
    window.OnSwitchMode();
    QStringList asked;
    // The prompt handler reads this variable when it is called, so the same handler refuses the
    // first click and agrees to the second.
    int answer = Prompt::AnswerNo;
    TestUi ui([&](const Prompt::Request& r) {
        asked << r.text;
        return answer;
    });
    window.CompressButton()->click();
    EXPECT_EQ(asked, QStringList{"Nastąpi wyczyszczenie historii alarmów\nDane zostaną umieszczone w pliku "
                                 "rezerwowym\nKompresować ?"});
    // After No the reserve file must not exist. Only Yes creates H0.alr, and the history shown is
    // then empty.
    EXPECT_FALSE(QFile::exists(rig.Folder() + "/H0.alr"));
    answer = Prompt::AnswerYes;
    window.CompressButton()->click();
    EXPECT_TRUE(QFile::exists(rig.Folder() + "/H0.alr"));
    EXPECT_EQ(window.List()->model()->rowCount(), 0);
}

TEST(XAlrWindow, OpensWithTenThousandLinesAsAModel)
{
    AlarmRig rig;
    // QFile does not create missing folders, so the rig's folder has to exist before the history
    // file is opened for writing.
    QDir().mkpath(rig.Folder());
    QFile f(rig.Folder() + "/historia.alr");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The history file holds single-byte text: the byte BF has to come back as "ż" in the row text
    // below. The running number in the value's place tells the lines apart.
    for (int i = 0; i < 10000; ++i)
        f.write(QByteArray("A    16-12-2026 10:30:00  p = ") + QByteArray::number(i) + "  Za du\xBF" "o\n");
    // Closing flushes the buffered lines to disk; without it the window could read a shortened
    // history.
    f.close();
    XAlrWindow window(rig.alarms);
    window.OnSwitchMode();
    // All lines are rows of the model, and the last one written, number 9999, is row 0 because the
    // history shows the newest first.
    EXPECT_EQ(window.List()->model()->rowCount(), 10000);
    EXPECT_EQ(window.List()->model()->index(0, 0).data().toString(),
              QStringLiteral("A    16-12-2026 10:30:00  p = 9999  Za dużo"));
    // No widget per line.
    EXPECT_LT(window.findChildren<QWidget*>().size(), 40);
}

TEST(XAlrProg, EditsTheDefinitionAndAnEmptyGroupMakesNone)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("temp"), FORMAT_1_MIEJSCE, 0);
    const int q = rig.Point(QStringLiteral("inny"), FORMAT_CALKOWITY, 0);
    PickerDocument picker(rig);
    Tav_Alarm alarm;
    {
        XAlrProg dialog(alarm, rig.alarms);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Właściwości Alarmu"));
        EXPECT_EQ(dialog.PointButton()->text(), QStringLiteral("..."));
        EXPECT_FALSE(dialog.HighLimit()->isVisible());
        // Stands in for the user's choice in the point picker: whatever address is passed in, p is
        // picked. It ends with this block, so the later picks can answer with q.
        PointPicks picks([&](Adres) { return Adres(p); });
        dialog.PointButton()->click();
        EXPECT_EQ(dialog.PointButton()->text(), QStringLiteral("temp"));
        dialog.HighButton()->click();
        EXPECT_EQ(dialog.HighButton()->text(), QStringLiteral(">"));
        EXPECT_TRUE(dialog.HighLimit()->isVisible());
        // Limits are typed with a comma or a dot and stored as whole numbers in the point's
        // format. With one decimal place "12,5" becomes 125 and "-1.5" becomes -15.
        dialog.HighLimit()->setText(QStringLiteral("12,5"));
        dialog.LowLimit()->setText(QStringLiteral("-1.5"));
        dialog.Priority()->setChecked(false);
        EXPECT_TRUE(dialog.SecondPointButton()->isVisible());
        dialog.AppendValue()->setChecked(false);
        EXPECT_FALSE(dialog.SecondPointButton()->isVisible());
        dialog.Group()->setEditText(QString());
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    const Tav_Alarm::Settings s = alarm.GetSettings();
    EXPECT_EQ(s.point, p);
    EXPECT_EQ(s.highCheck, 1);
    // The low check was never switched on, yet the low limit typed is stored with the rest.
    EXPECT_EQ(s.lowCheck, 0);
    EXPECT_EQ(s.highLimit, 125);
    EXPECT_EQ(s.lowLimit, -15);
    EXPECT_EQ(s.priority, 0);
    EXPECT_EQ(alarm.GetAppendValue(), 0);
    EXPECT_EQ(alarm.GetGroup(), -1);
    EXPECT_EQ(rig.alarms.GetGroupCount(), 0);   // ruling: no group for an empty name

    // Again: the limits show in the point's format, a group is made once, the second point named.
    XAlrProg again(alarm, rig.alarms);
    // The way back from the stored number: 125 in a format with one decimal place is shown as
    // "12.5", with a dot although a comma was typed.
    EXPECT_EQ(again.HighLimit()->text(), QStringLiteral("12.5"));
    PointPicks picks([&](Adres) { return Adres(q); });
    again.AppendValue()->setChecked(true);
    again.SecondPointButton()->click();
    EXPECT_EQ(again.SecondPointButton()->text(), QStringLiteral("inny"));
    again.Group()->setEditText(QStringLiteral("Kotłownia"));
    again.accept();
    EXPECT_EQ(alarm.GetGroup(), 0);
    EXPECT_EQ(alarm.GetSecondPoint(), q);
    // A third dialog accepted without changes finds the group by its name, so the count stays at 1
    // instead of growing with each accept.
    XAlrProg third(alarm, rig.alarms);
    EXPECT_EQ(third.Group()->currentText(), QStringLiteral("Kotłownia"));
    third.accept();
    EXPECT_EQ(rig.alarms.GetGroupCount(), 1);

    // Anuluj changes nothing.
    const Tav_Alarm::Settings before = alarm.GetSettings();
    XAlrProg cancelled(alarm, rig.alarms);
    // The click changes the high check in the dialog only; the alarm is written on accept, so
    // reject leaves the settings equal to the copy taken before.
    cancelled.HighButton()->click();
    cancelled.reject();
    EXPECT_EQ(alarm.GetSettings(), before);
}

TEST(XFiltryAlarmow, NewRenameDeleteThroughTheNamePrompt)
{
    AlarmRig rig;
    // This group gets id 0, "Filtry" gets 1 below, and the last assertion expects 2 for "Nowa"
    // although both earlier groups are deleted by then.
    rig.alarms.AddGroup(QStringLiteral("Pompy"));
    XFiltryAlarmow dialog(rig.alarms);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Grupy alarmów"));
    QString caption, answer = QStringLiteral("Filtry");
    TestUi ui;
    ui.OnDialog<XNazwaProf>([&](XNazwaProf& prompt) {
        prompt.show();
        caption = prompt.windowTitle();
        prompt.TextEdit()->setText(answer);
        prompt.accept();
        return prompt.result();
    });
    QStringList said;
    // Message boxes are recorded and answered with OK; adding a group under a free name must raise
    // none.
    ui.OnPrompt([&](const Prompt::Request& r) {
        said << r.text;
        return int(Prompt::AnswerOk);
    });
    dialog.NewButton()->click();
    EXPECT_EQ(caption, QStringLiteral("Dodaj nową grupę alarmów"));
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Filtry"));
    EXPECT_TRUE(said.isEmpty());
    // The list is in alphabetical order, not in order of creation: "Filtry" took row 0, so "Pompy"
    // is now row 1. Renaming it keeps its id 0, which the name lookup below confirms.
    dialog.List()->setCurrentRow(1);
    answer = QStringLiteral("Zawory");
    dialog.ChangeButton()->click();
    EXPECT_EQ(caption, QStringLiteral("Zmień nazwę grupy"));
    EXPECT_EQ(rig.alarms.GetGroupName(0), QStringLiteral("Zawory"));
    // Deleting shortens the list, so row 0 is selected again before the second click; "Filtry"
    // goes first, then "Zawory".
    dialog.List()->setCurrentRow(0);
    dialog.DeleteButton()->click();
    dialog.List()->setCurrentRow(0);
    dialog.DeleteButton()->click();
    EXPECT_EQ(rig.alarms.GetGroupCount(), 0);
    // Ids go on after the last group was deleted (ruling).
    answer = QStringLiteral("Nowa");
    dialog.NewButton()->click();
    EXPECT_EQ(rig.alarms.FindGroup(QStringLiteral("Nowa")), 2);
}

TEST(XAlrList, NewThroughTheDefinitionDialogAndTheGroupFilter)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 0);
    PickerDocument picker(rig);
    XAlrList dialog(rig.alarms);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Konfiguracja Alarmów"));
    for (const char* text : {"Nowy", "Usuń", "Zmień", "Filtry", "Kopiuj", "Wytnij", "Wstaw", "Koniec"})
        EXPECT_NE(dialog.Button(QString::fromUtf8(text)), nullptr) << text;
    TestUi ui;
    // Runs inside the click on "Nowy": it fills in the definition dialog and hands its result back
    // as if the user had closed it. The group typed here does not exist yet and is made by
    // accepting.
    ui.OnDialog<XAlrProg>([&](XAlrProg& prog) {
        PointPicks picks([&](Adres) { return Adres(p); });
        prog.PointButton()->click();
        prog.HighButton()->click();
        prog.HighLimit()->setText(QStringLiteral("10"));
        prog.Group()->setEditText(QStringLiteral("Pompy"));
        prog.accept();
        return prog.result();
    });
    dialog.Button(QStringLiteral("Nowy"))->click();
    ASSERT_EQ(dialog.List()->count(), 1);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("ALR:   p > 10 (Za dużo)"));
    // The filter now offers "Wszystkie" and the newly made "Pompy".
    EXPECT_EQ(dialog.Filter()->count(), 2);
    // No row is selected by the test, so this also relies on the new definition being the current
    // one after "Nowy". The pasted copy keeps its group, as the filtered count of 2 below shows.
    dialog.Button(QStringLiteral("Kopiuj"))->click();
    dialog.Button(QStringLiteral("Wstaw"))->click();
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 2);
    // Added behind the dialog's back and in no group. Switching the filter to "Pompy" and back
    // makes the list fill again, since setting a combo box to the text it already shows signals no
    // change.
    rig.alarms.AddAlarm(MakeAlarm(p, 99, 0, true, false));
    dialog.Filter()->setCurrentText(QStringLiteral("Pompy"));
    dialog.Filter()->setCurrentText(QStringLiteral("Wszystkie"));
    EXPECT_EQ(dialog.List()->count(), 3);
    dialog.Filter()->setCurrentText(QStringLiteral("Pompy"));
    EXPECT_EQ(dialog.List()->count(), 2);
    // The row counts within the filtered list. Cutting takes one of the two "Pompy" definitions,
    // leaving one on show and two in all, the other being the alarm without a group.
    dialog.List()->setCurrentRow(0);
    dialog.Button(QStringLiteral("Wytnij"))->click();
    EXPECT_EQ(dialog.List()->count(), 1);
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 2);
}

// A limit that is checked must be a number of the point's format: "abc" stored as 0 would raise
// the alarm at once. The refusal is the edit fields' own, the dialog stays open and the definition
// keeps its settings; a limit whose check is off keeps its value.
TEST(XAlrProg, ALimitThatIsNoNumberIsRefusedAndNothingIsStored)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("temp"), FORMAT_1_MIEJSCE, 0);
    // High limit 500, which is 50.0 in this format, with its check on; low limit 100 with its
    // check off. Only the first has to be a valid number on accept.
    Tav_Alarm alarm = MakeAlarm(p, 500, 100, true, false);
    const Tav_Alarm::Settings before = alarm.GetSettings();
    ScriptedPrompt prompt;
    XAlrProg dialog(alarm, rig.alarms);
    dialog.show();
    for (const char* typed : {"abc", "", "12x", "1.2.3", "???"}) {
        SCOPED_TRACE(typed);
        // Cleared for each text, so the comparison below proves that exactly one message came from
        // this accept and none is left from the one before.
        prompt.Clear();
        dialog.HighLimit()->setText(QString::fromLatin1(typed));
        dialog.accept();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Zły format wartości.\nWpisz liczbę.")});
        EXPECT_EQ(alarm.GetSettings(), before);
    }
    dialog.HighLimit()->setText(QStringLiteral("60,5"));
    // The low check is off, so "abc" does not block accepting and the old 100 stays, while "60,5"
    // is stored as 605.
    dialog.LowLimit()->setText(QStringLiteral("abc"));
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(alarm.GetSettings().highLimit, 605);
    EXPECT_EQ(alarm.GetSettings().lowLimit, 100);
}

// Group names find the groups: a new or renamed group needs a name that is not empty and no
// other group's; the prompt refuses it and stays open with what was typed.
TEST(XFiltryAlarmow, GroupNamesAreNonEmptyAndUnique)
{
    AlarmRig rig;
    rig.alarms.AddGroup(QStringLiteral("Pompy"));
    rig.alarms.AddGroup(QStringLiteral("Zawory"));
    XFiltryAlarmow dialog(rig.alarms);
    QStringList typed;
    QStringList refused;
    TestUi ui;
    ui.OnPrompt([&](const Prompt::Request& r) {
        refused << r.text;
        return int(Prompt::AnswerOk);
    });
    ui.OnDialog<XNazwaProf>([&](XNazwaProf& prompt) {
        prompt.show();
        // Types the names one after another into the same open prompt, as a user correcting a
        // refused name would. The first accepted name ends it; if the names run out, the prompt
        // counts as cancelled.
        for (const QString& t : typed) {
            prompt.TextEdit()->setText(t);
            prompt.accept();
            if (prompt.result() == QDialog::Accepted)
                return int(QDialog::Accepted);
            EXPECT_TRUE(prompt.isVisible());
            EXPECT_EQ(prompt.TextEdit()->text(), t);
        }
        return int(QDialog::Rejected);
    });
    struct Case { const char* what; bool rename; QStringList typed; QStringList refused; QStringList after; };
    // The cases share one rig and build on each other: "Kotły", added by the first, is expected in
    // the lists of the other two. In the first case three of the four names are refused, hence
    // three messages in order.
    const Case cases[] = {
        {"new: empty, blank, taken, then free", false, {"", "  ", "Pompy", "Kotły"},
         {"Nazwa grupy nie może być pusta.", "Nazwa grupy nie może być pusta.", "Grupa o nazwie Pompy już istnieje."},
         {"Kotły", "Pompy", "Zawory"}},
        {"rename to another's name, then cancel", true, {"Zawory"}, {"Grupa o nazwie Zawory już istnieje."},
         {"Kotły", "Pompy", "Zawory"}},
        {"rename to its own name", true, {"Pompy"}, {}, {"Kotły", "Pompy", "Zawory"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the click, because the prompt handler reads the names while the click is
        // still running.
        typed = c.typed;
        refused.clear();
        if (c.rename) {
            // The row is looked up by name, since adding "Kotły" moves "Pompy" down by one.
            dialog.List()->setCurrentItem(dialog.List()->findItems(QStringLiteral("Pompy"), Qt::MatchExactly).value(0));
            dialog.ChangeButton()->click();
        } else {
            dialog.NewButton()->click();
        }
        EXPECT_EQ(refused, c.refused);
        QStringList names;
        for (int i = 0; i < dialog.List()->count(); ++i)
            names << dialog.List()->item(i)->text();
        EXPECT_EQ(names, c.after);
        // The count of stored groups is compared as well, so a group that was added or lost
        // without showing in the list is noticed.
        EXPECT_EQ(rig.alarms.GetGroupCount(), c.after.size());
    }
}

// "Filtry" deleting or renaming the group that is the list's filter: the drop-down and the list
// go on showing the same thing.
TEST(XAlrList, TheFilterFollowsItsGroupThroughFiltry)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 0);
    const int pumps = rig.alarms.AddGroup(QStringLiteral("Pompy"));
    // Two definitions on the same point, one in the group and one outside it, so the row count
    // tells whether the filter is at work: 1 with "Pompy", 2 with "Wszystkie".
    Tav_Alarm inGroup = MakeAlarm(p, 10, 0, true, false);
    inGroup.SetGroup(pumps);
    rig.alarms.AddAlarm(inGroup);
    rig.alarms.AddAlarm(MakeAlarm(p, 20, 0, true, false));
    XAlrList dialog(rig.alarms);
    dialog.show();
    dialog.Filter()->setCurrentText(QStringLiteral("Pompy"));
    ASSERT_EQ(dialog.List()->count(), 1);

    TestUi ui;
    // Holds what is done inside the group dialog and is exchanged between the two clicks on
    // "Filtry". It must be assigned before a click, as calling an empty std::function throws.
    std::function<void(XFiltryAlarmow&)> inFiltry;
    ui.OnDialog<XFiltryAlarmow>([&](XFiltryAlarmow& d) {
        inFiltry(d);
        return int(QDialog::Accepted);
    });
    // Opened from within the group dialog's handler by its change button, so two dialogs are
    // nested when the new name is given.
    ui.OnDialog<XNazwaProf>([&](XNazwaProf& prompt) {
        prompt.show();
        prompt.TextEdit()->setText(QStringLiteral("Pompy główne"));
        prompt.accept();
        return prompt.result();
    });
    inFiltry = [](XFiltryAlarmow& d) {
        d.List()->setCurrentRow(0);
        d.ChangeButton()->click();
    };
    dialog.Button(QStringLiteral("Filtry"))->click();
    // The filter stays on the same group under its new name, and the list still shows that group's
    // single definition.
    EXPECT_EQ(dialog.Filter()->currentText(), QStringLiteral("Pompy główne"));
    EXPECT_EQ(dialog.List()->count(), 1);

    inFiltry = [](XFiltryAlarmow& d) {
        d.List()->setCurrentRow(0);
        d.DeleteButton()->click();
    };
    dialog.Button(QStringLiteral("Filtry"))->click();
    // With its group gone the filter falls back to "Wszystkie". Both definitions are listed, so
    // deleting a group does not delete the alarms that were in it.
    EXPECT_EQ(dialog.Filter()->currentText(), QStringLiteral("Wszystkie"));
    EXPECT_EQ(dialog.List()->count(), 2);
}
