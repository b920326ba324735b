// The archive viewer and its chart options driven through their widgets: choosing points, reading
// a day, the two views, the options' ranges, measurement sets, the CSV file and printing.
#include "FileDialogAnswer.h"
#include "FullDisk.h"
#include "ScriptedPrompt.h"
#include "TestUi.h"
#include "history/TrendRig.h"
#include "comm/ui/SpinEdit.h"
#include "history/ZestawPomiarow.h"
#include "history/ui/MTrendBtn.h"
#include "history/ui/XArchLst.h"
#include "history/ui/XRtArch.h"
#include "history/ui/XRtArchZakr.h"
#include "platform/DialogCheck.h"
#include "screens/CVitrel2View.h"
#include "screens/ui/KolorButton.h"
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace trend_rig;

namespace {

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// A project of points "p0".."p15" (one decimal) with one-minute records of points 1 and 2, a day
// of values on 5 March 2024, and the viewer open on that day.
struct ViewerWorld {
    TrendWorld world;
    TestUi ui;
    ScriptedPrompt prompts;
    XRtArch viewer;
    int32_t pick = -1;   // the point the archive picker answers

    ViewerWorld()
    {
        Tav_Rekord* one = world.Record(1, true);
        world.Record(2, true)->SetLabel(QStringLiteral("powrót"));
        world.WriteDay(*one, 2024, 3, 5, [](int s) { return s < 50 ? 1000 + s : BRAK_WARTOSCI; });
        world.doc.db.GetPoint(1)->max = 1000;
        world.doc.db.GetPoint(1)->min = 0;
        ui.OnDialog<XArchLst>([this](XArchLst& picker) {
            for (int row = 0; row < picker.List()->count(); ++row)
                picker.List()->item(row)->setSelected(picker.List()->item(row)->data(Qt::UserRole).toInt() == pick);
            picker.accept();
            return int(QDialog::Accepted);
        });
        viewer.SetArchives(&world.archives);
        viewer.SetProject(nullptr, TrendAt(2024, 3, 5, 12, 0).toSecsSinceEpoch());
        viewer.OnInitDialog();
    }
    void Choose(int series, int32_t point)
    {
        pick = point;
        viewer.SeriesButton(series)->click();
    }
    void AnswerFiles(const QString& path)
    {
        ui.OnDialog<QFileDialog>([path](QFileDialog& dialog) { return AnswerFileDialog(dialog, path); });
    }
};

}   // namespace

// Opening: today's date, the table, "Opcje" and "Sieć" hidden. Choosing points names the buttons
// and reads nothing; "Wykonaj" lists the minutes with values; the view toggles with its button.
TEST(XRtArchViewer, ChoosesPointsReadsTheDayAndTogglesTheView)
{
    ViewerWorld w;
    XRtArch& v = w.viewer;
    EXPECT_EQ(v.YearEdit()->Edit()->text(), QStringLiteral("2024"));
    EXPECT_EQ(v.DayEdit()->Edit()->text(), QStringLiteral("5"));
    EXPECT_TRUE(v.OptionsButton()->isHidden());
    EXPECT_TRUE(v.NetButton()->isHidden());
    EXPECT_TRUE(v.Chart()->isHidden());
    EXPECT_EQ(v.SeriesButton(0)->GetText(), QStringLiteral("..."));

    w.Choose(0, 1);
    w.Choose(3, 2);
    EXPECT_EQ(v.SeriesButton(0)->GetText(), QStringLiteral("p1"));
    EXPECT_EQ(v.SeriesButton(3)->GetText(), QStringLiteral("powrót"));
    EXPECT_EQ(v.List()->count(), 0);

    v.ReadButton()->click();
    ASSERT_EQ(v.List()->count(), 50);
    EXPECT_TRUE(v.List()->item(1)->text().startsWith(QStringLiteral("00 : 01")));
    EXPECT_TRUE(v.List()->item(1)->text().contains(QStringLiteral("100.1")));

    v.ToggleButton()->click();
    EXPECT_EQ(v.GetViewMode(), 1);
    EXPECT_TRUE(v.List()->isHidden());
    EXPECT_FALSE(v.OptionsButton()->isHidden());
    EXPECT_EQ(v.ToggleButton()->text(), QStringLiteral("T&abela"));
    EXPECT_EQ(v.Chart()->GetStartText(), QStringLiteral("2024-3-5"));
    v.ToggleButton()->click();
    EXPECT_EQ(v.GetViewMode(), 0);
    EXPECT_TRUE(v.OptionsButton()->isHidden());

    // A date out of range keeps the day read and says why.
    v.MonthEdit()->Edit()->setText(QStringLiteral("13"));
    v.ReadButton()->click();
    EXPECT_EQ(w.prompts.Texts(), QStringList{DialogCheck::RangeMessage(1, 12)});
    EXPECT_EQ(v.List()->count(), 50);
}

// "Opcje wykresów": the labels and ranges of the series' points; "OK" stores typed ranges (comma or
// point) as the points' ranges and gives the title and remarks back; a range a point cannot hold is
// refused; "Anuluj" changes nothing.
TEST(XRtArchViewer, ChartOptionsSetRangesTitleAndRemarks)
{
    ViewerWorld w;
    w.Choose(1, 1);
    std::function<int(XRtArchZakr&)> answer;
    w.ui.OnDialog<XRtArchZakr>([&](XRtArchZakr& d) {
        d.OnInitDialog();
        return answer(d);
    });
    answer = [&](XRtArchZakr& d) {
        EXPECT_EQ(d.Swatch(1)->GetText(), QStringLiteral("p1"));
        EXPECT_EQ(d.Swatch(0)->GetText(), QStringLiteral("..."));
        EXPECT_FALSE(d.LowerEdit(0)->isEnabled() || d.UpperEdit(0)->isEnabled());
        EXPECT_EQ(d.UpperEdit(1)->text(), QStringLiteral("100.0"));
        d.UpperEdit(1)->setText(QStringLiteral("4000"));   // 40000 does not fit 16 bits
        d.OkButton()->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
        d.UpperEdit(1)->setText(QStringLiteral("250,5"));
        d.LowerEdit(1)->setText(QStringLiteral("-12"));
        d.TitleEdit()->setText(QStringLiteral("Kotłownia"));
        d.RemarksEdit()->setPlainText(QStringLiteral("po remoncie\npalnik 2"));
        d.OkButton()->click();
        return d.result();
    };
    w.viewer.ShowChart();
    w.viewer.OptionsButton()->click();
    EXPECT_EQ(w.prompts.Texts(), QStringList{QStringLiteral("Wprowadź liczbę z zakresu od -3276.8 do 3276.7.")});
    EXPECT_EQ(w.world.doc.Values().GetMax(1), 2505);
    EXPECT_EQ(w.world.doc.Values().GetMin(1), -120);
    EXPECT_TRUE(w.world.doc.modified);
    EXPECT_EQ(w.viewer.Form().title, QStringLiteral("Kotłownia"));
    EXPECT_EQ(w.viewer.Form().remarks, QStringLiteral("po remoncie\r\npalnik 2"));

    answer = [](XRtArchZakr& d) {
        d.UpperEdit(1)->setText(QStringLiteral("1"));
        d.TitleEdit()->setText(QStringLiteral("inny"));
        d.CancelButton()->click();
        return d.result();
    };
    w.viewer.OptionsButton()->click();
    EXPECT_EQ(w.world.doc.Values().GetMax(1), 2505);
    EXPECT_EQ(w.viewer.Form().title, QStringLiteral("Kotłownia"));

    // Entered with a point and without decimals.
    for (auto [typed, stored] : {std::pair{"250", 2500}, std::pair{"7.25", 72}}) {
        int32_t value = -1;
        QString message;
        EXPECT_TRUE(XRtArchZakr::RangeValue(QString::fromLatin1(typed), 1, value, message)) << typed;
        EXPECT_EQ(value, stored) << typed;
    }
}

// A set saved with the points' ranges reads back: the points and ranges come back (the project is
// modified only when a range changed); points the project lacks are told once; a wrong marker is
// refused whole with its message.
TEST(XRtArchViewer, SavesAndLoadsMeasurementSets)
{
    ViewerWorld w;
    const QString path = w.world.dir.filePath(QStringLiteral("zestaw.prf"));
    w.Choose(0, 1);
    w.Choose(2, 2);
    w.viewer.Form().title = QStringLiteral("Dzień");
    w.AnswerFiles(path);
    w.viewer.SaveSetButton()->click();
    ZestawPomiarow saved;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    ASSERT_EQ(ZestawPomiarow::Read(file.readAll(), saved), ZestawPomiarow::ReadResult::Ok);
    file.close();
    EXPECT_EQ(saved.upper[0], 1000);
    EXPECT_EQ(saved.day, 5);

    // Read back into a fresh viewer: the same ranges leave the project unmodified.
    ViewerWorld other;
    other.world.doc.db.GetPoint(1)->max = 1000;
    other.AnswerFiles(path);
    other.viewer.LoadSetButton()->click();
    EXPECT_EQ(other.viewer.Form().points[2], 2);
    EXPECT_EQ(other.viewer.SeriesButton(2)->GetText(), QStringLiteral("powrót"));
    EXPECT_EQ(other.viewer.Form().title, QStringLiteral("Dzień"));
    EXPECT_FALSE(other.world.doc.modified);
    EXPECT_TRUE(other.prompts.Texts().isEmpty());

    // A changed range and a point the project lacks.
    saved.upper[0] = 500;
    saved.points[5] = 1999;
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(saved.Write());
    file.close();
    other.viewer.LoadSetButton()->click();
    EXPECT_EQ(other.world.doc.Values().GetMax(1), 500);
    EXPECT_TRUE(other.world.doc.modified);
    EXPECT_EQ(other.viewer.Form().points[5], -1);
    ASSERT_EQ(other.prompts.Texts().size(), 1);
    EXPECT_TRUE(other.prompts.Texts()[0].contains(QStringLiteral("nie ma w bazie punktów")));

    other.prompts.Clear();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray(120, '\x01'));
    file.close();
    other.viewer.LoadSetButton()->click();
    EXPECT_EQ(other.prompts.Texts(), QStringList{ZestawPomiarow::ReadErrorMessage()});
    EXPECT_EQ(other.viewer.Form().points[0], 1);
}

// "Eksport" writes the day's CSV where the operator chose.
TEST(XRtArchViewer, ExportsTheDay)
{
    ViewerWorld w;
    w.Choose(0, 1);
    w.viewer.ReadButton()->click();
    const QString path = w.world.dir.filePath(QStringLiteral("dzien.csv"));
    w.AnswerFiles(path);
    w.viewer.ExportButton()->click();
    const QStringList lines = ReadText(path).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 52);
    EXPECT_EQ(lines[0], QStringLiteral("24-03-05;p1;;;;;;;;"));
    EXPECT_EQ(lines[2], QStringLiteral("00:01;100,1;;;;;;;;"));
}

// Printing through the active view: the table 43 lines a page, the chart on one page.
TEST(XRtArchViewer, PrintsTheTableAndTheChartThroughTheView)
{
    ViewerWorld w;
    CVitrel2View view;
    view.resize(300, 200);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    view.SetPrinter(&printer);
    w.ui.OnDialog<QPrintDialog>([](QPrintDialog&) { return int(QDialog::Accepted); });
    w.Choose(0, 1);
    w.viewer.ReadButton()->click();
    struct Case {
        bool chart;
        int pages;
    };
    for (const Case c : {Case{false, 2}, Case{true, 1}}) {
        SCOPED_TRACE(c.chart);
        const QString pdf = w.world.dir.filePath(c.chart ? QStringLiteral("wykres.pdf") : QStringLiteral("tabela.pdf"));
        printer.setOutputFileName(pdf);
        if (c.chart)
            w.viewer.ShowChart();
        w.viewer.PrintButton()->click();
        EXPECT_EQ(w.viewer.PrintedPages(), c.pages);
        EXPECT_EQ(ReadText(pdf).count(QStringLiteral("/Type /Page\n")), c.pages);
        EXPECT_EQ(view.GetPrintSource(CVitrel2View::PrintArchiveViewer), nullptr);
    }
}

// A set or an export that a full disk stops keeps the file that was there and says so.
TEST(XRtArchViewer, WritesThatAFullDiskStopsKeepTheOldFile)
{
    FullDisk disk(256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    struct Case {
        const char* file;
        QPushButton* (XRtArch::*button)() const;
    };
    const Case cases[] = {{"zestaw.prf", &XRtArch::SaveSetButton}, {"dzien.csv", &XRtArch::ExportButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ViewerWorld w;
        w.Choose(0, 1);
        w.viewer.ReadButton()->click();
        const QString path = disk.File(QString::fromLatin1(c.file));
        disk.Empty();
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("stary plik\n");
        }
        disk.LeaveFree(0);
        w.AnswerFiles(path);
        (w.viewer.*c.button)()->click();
        EXPECT_EQ(ReadText(path), QStringLiteral("stary plik\n"));
        EXPECT_EQ(w.prompts.Texts(), QStringList{QStringLiteral("Nie mogę zapisać pliku: ") + path});
    }
}

// A chart range that is not a number is refused with the edit fields' message: stored it would
// give the point the range 0 .. 0 in the project.
TEST(XRtArchViewer, ChartOptionsRefuseARangeThatIsNoNumber)
{
    ViewerWorld w;
    w.Choose(1, 1);
    const int32_t max = w.world.doc.Values().GetMax(1);
    const int32_t min = w.world.doc.Values().GetMin(1);
    const bool modified = w.world.doc.modified;
    QStringList visible;
    w.ui.OnDialog<XRtArchZakr>([&](XRtArchZakr& d) {
        d.OnInitDialog();
        d.show();
        for (const char* typed : {"abc", "", "1a"}) {
            d.UpperEdit(1)->setText(QString::fromLatin1(typed));
            d.OkButton()->click();
            visible << QString::number(d.isVisible());
            d.UpperEdit(1)->setText(QStringLiteral("10"));
            d.LowerEdit(1)->setText(QString::fromLatin1(typed));
            d.OkButton()->click();
            visible << QString::number(d.isVisible());
            d.LowerEdit(1)->setText(QStringLiteral("0"));
        }
        d.CancelButton()->click();
        return d.result();
    });
    w.viewer.ShowChart();
    w.viewer.OptionsButton()->click();
    EXPECT_EQ(visible, QStringList(6, QStringLiteral("1")));
    EXPECT_EQ(w.prompts.Texts(), QStringList(6, QStringLiteral("Zły format wartości.\nWpisz liczbę.")));
    EXPECT_EQ(w.world.doc.Values().GetMax(1), max);
    EXPECT_EQ(w.world.doc.Values().GetMin(1), min);
    EXPECT_EQ(w.world.doc.modified, modified);
}
