#include "../AlarmRig.h"
#include "PointPicks.h"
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
    const QRect r = list->visualRect(list->model()->index(row, 0));
    const QImage shot = list->viewport()->grab().toImage();
    return shot.pixelColor(r.left() + 3, r.center().y());
}

// The point picker opens on the rig's project while it lives.
struct PickerDocument {
    explicit PickerDocument(AlarmRig& rig)
    {
        XBaza::SetActiveDocument([&rig] { return static_cast<BazaDocument*>(&rig.roles.doc); });
    }
    ~PickerDocument() { XBaza::SetActiveDocument({}); }
};
}

TEST(XAlrWindow, ShowsAcknowledgesAndSwitchesToTheHistory)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 50);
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
    window.OnTimer();
    EXPECT_EQ(window.List()->model()->rowCount(), 0);

    window.ModeButton()->click();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Historia alarmów"));
    EXPECT_EQ(window.ModeButton()->text(), QStringLiteral("Pokaż aktywne alarmy"));
    EXPECT_TRUE(window.CompressButton()->isVisible());
    EXPECT_FALSE(window.RefreshButton()->isVisible());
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
    window.OnSwitchMode();
    QStringList asked;
    int answer = Prompt::AnswerNo;
    TestUi ui([&](const Prompt::Request& r) {
        asked << r.text;
        return answer;
    });
    window.CompressButton()->click();
    EXPECT_EQ(asked, QStringList{"Nastąpi wyczyszczenie historii alarmów\nDane zostaną umieszczone w pliku "
                                 "rezerwowym\nKompresować ?"});
    EXPECT_FALSE(QFile::exists(rig.Folder() + "/H0.alr"));
    answer = Prompt::AnswerYes;
    window.CompressButton()->click();
    EXPECT_TRUE(QFile::exists(rig.Folder() + "/H0.alr"));
    EXPECT_EQ(window.List()->model()->rowCount(), 0);
}

TEST(XAlrWindow, OpensWithTenThousandLinesAsAModel)
{
    AlarmRig rig;
    QDir().mkpath(rig.Folder());
    QFile f(rig.Folder() + "/historia.alr");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 0; i < 10000; ++i)
        f.write(QByteArray("A    16-12-2026 10:30:00  p = ") + QByteArray::number(i) + "  Za du\xBF" "o\n");
    f.close();
    XAlrWindow window(rig.alarms);
    window.OnSwitchMode();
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
        PointPicks picks([&](Adres) { return Adres(p); });
        dialog.PointButton()->click();
        EXPECT_EQ(dialog.PointButton()->text(), QStringLiteral("temp"));
        dialog.HighButton()->click();
        EXPECT_EQ(dialog.HighButton()->text(), QStringLiteral(">"));
        EXPECT_TRUE(dialog.HighLimit()->isVisible());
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
    EXPECT_EQ(s.lowCheck, 0);
    EXPECT_EQ(s.highLimit, 125);
    EXPECT_EQ(s.lowLimit, -15);
    EXPECT_EQ(s.priority, 0);
    EXPECT_EQ(alarm.GetAppendValue(), 0);
    EXPECT_EQ(alarm.GetGroup(), -1);
    EXPECT_EQ(rig.alarms.GetGroupCount(), 0);   // ruling: no group for an empty name

    // Again: the limits show in the point's format, a group is made once, the second point named.
    XAlrProg again(alarm, rig.alarms);
    EXPECT_EQ(again.HighLimit()->text(), QStringLiteral("12.5"));
    PointPicks picks([&](Adres) { return Adres(q); });
    again.AppendValue()->setChecked(true);
    again.SecondPointButton()->click();
    EXPECT_EQ(again.SecondPointButton()->text(), QStringLiteral("inny"));
    again.Group()->setEditText(QStringLiteral("Kotłownia"));
    again.accept();
    EXPECT_EQ(alarm.GetGroup(), 0);
    EXPECT_EQ(alarm.GetSecondPoint(), q);
    XAlrProg third(alarm, rig.alarms);
    EXPECT_EQ(third.Group()->currentText(), QStringLiteral("Kotłownia"));
    third.accept();
    EXPECT_EQ(rig.alarms.GetGroupCount(), 1);

    // Anuluj changes nothing.
    const Tav_Alarm::Settings before = alarm.GetSettings();
    XAlrProg cancelled(alarm, rig.alarms);
    cancelled.HighButton()->click();
    cancelled.reject();
    EXPECT_EQ(alarm.GetSettings(), before);
}

TEST(XFiltryAlarmow, NewRenameDeleteThroughTheNamePrompt)
{
    AlarmRig rig;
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
        return int(QDialog::Accepted);
    });
    dialog.NewButton()->click();
    EXPECT_EQ(caption, QStringLiteral("Dodaj nową grupę alarmów"));
    ASSERT_EQ(dialog.List()->count(), 2);
    EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Filtry"));
    answer = QStringLiteral("Pompy");
    dialog.NewButton()->click();   // a name that exists adds nothing
    EXPECT_EQ(dialog.List()->count(), 2);
    dialog.List()->setCurrentRow(1);
    answer = QStringLiteral("Zawory");
    dialog.ChangeButton()->click();
    EXPECT_EQ(caption, QStringLiteral("Zmień nazwę grupy"));
    EXPECT_EQ(rig.alarms.GetGroupName(0), QStringLiteral("Zawory"));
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
    EXPECT_EQ(dialog.Filter()->count(), 2);
    dialog.Button(QStringLiteral("Kopiuj"))->click();
    dialog.Button(QStringLiteral("Wstaw"))->click();
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 2);
    rig.alarms.AddAlarm(MakeAlarm(p, 99, 0, true, false));
    dialog.Filter()->setCurrentText(QStringLiteral("Pompy"));
    dialog.Filter()->setCurrentText(QStringLiteral("Wszystkie"));
    EXPECT_EQ(dialog.List()->count(), 3);
    dialog.Filter()->setCurrentText(QStringLiteral("Pompy"));
    EXPECT_EQ(dialog.List()->count(), 2);
    dialog.List()->setCurrentRow(0);
    dialog.Button(QStringLiteral("Wytnij"))->click();
    EXPECT_EQ(dialog.List()->count(), 1);
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 2);
}
