#include "../ReportRig.h"
#include "ScriptedPrompt.h"
#include "TestUi.h"
#include "history/ui/XNetRap.h"
#include "history/ui/XRap.h"
#include "history/ui/XRapLstEd.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace report_rig;

namespace {

QStringList ShownEntries(const XRapLstEd& dialog)
{
    QStringList texts;
    for (int row = 0; row < dialog.List()->count(); ++row)
        texts << dialog.List()->item(row)->text();
    return texts;
}

Tav_Raport ListedReport(const char* name, int mode, const char* title)
{
    Tav_Raport r;
    r.SetName(QString::fromUtf8(name));
    r.SetMode(mode);
    r.SetTitle(QString::fromUtf8(title));
    return r;
}

}   // namespace

// The network-report dialog shows the name and the address (the title); OK stores both, the
// address without blanks around it; "Anuluj" changes nothing.
TEST(XNetRap, OkStoresNameAndAddressAnulujNothing)
{
    Tav_Raport report = ListedReport("Zdalny", Tav_Raport::Network, "10.0.0.5");
    {
        XNetRap dialog(report);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Raport sieciowy"));
        EXPECT_EQ(dialog.Name()->text(), QStringLiteral("Zdalny"));
        EXPECT_EQ(dialog.Address()->text(), QStringLiteral("10.0.0.5"));
        dialog.Name()->setText(QStringLiteral("Kotłownia"));
        dialog.Address()->setText(QStringLiteral(" 192.168.0.10 "));
        dialog.reject();
    }
    EXPECT_EQ(report.GetName(), QStringLiteral("Zdalny"));
    EXPECT_EQ(report.GetTitle(), QStringLiteral("10.0.0.5"));
    TestUi ui;
    ui.OnDialog<XNetRap>([](XNetRap& d) {
        d.Name()->setText(QStringLiteral("Kotłownia"));
        d.Address()->setText(QStringLiteral(" 192.168.0.10 "));
        d.accept();
        return d.result();
    });
    EXPECT_EQ(XNetRap::Edit(&report), 1);
    EXPECT_EQ(report.GetName(), QStringLiteral("Kotłownia"));
    EXPECT_EQ(report.GetTitle(), QStringLiteral("192.168.0.10"));
    EXPECT_EQ(XNetRap::Edit(nullptr), 0);
}

// The reports list: "Otwórz" (and a double click) opens the report dialog, or the network-report
// dialog for a network report, and lists again after OK; "Nowy" and "Sieciowy" add what their
// dialog made; "Kopiuj" adds a copy; "Usuń" asks first; the buttons need a chosen report.
TEST(XRapLstEd, ButtonsOpenTheirDialogsAndChangeTheSection)
{
    ReportSection s;
    s.Add(ListedReport("Dobowy", Tav_Raport::Automatic, "Doba"));
    s.Add(ListedReport("Zdalny", Tav_Raport::Network, "10.0.0.5"));
    QStringList opened;
    QString newName;
    TestUi ui;
    ui.OnDialog<XRap>([&](XRap& d) {
        opened << QStringLiteral("XRap ") + d.Name()->text();
        if (newName.isEmpty())
            return int(QDialog::Rejected);
        d.Name()->setText(newName);
        d.Title()->setText(QStringLiteral("nowy tytuł"));
        d.accept();
        return d.result();
    });
    ui.OnDialog<XNetRap>([&](XNetRap& d) {
        opened << QStringLiteral("XNetRap ") + d.Name()->text();
        if (newName.isEmpty())
            return int(QDialog::Rejected);
        d.Name()->setText(newName);
        d.Address()->setText(QStringLiteral("10.0.0.9"));
        d.accept();
        return d.result();
    });
    int asked = 0;
    int answer = Prompt::AnswerNo;
    ui.OnPrompt([&](const Prompt::Request& r) {
        EXPECT_EQ(r.text, QStringLiteral("Czy usunąć wskazany raport ?"));
        ++asked;
        return answer;
    });

    XRapLstEd dialog(*s.reports);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lista Raportów"));
    EXPECT_TRUE(s.reports->IsEditLocked());
    EXPECT_EQ(ShownEntries(dialog), (QStringList { QStringLiteral("[Dobowy]- Doba"),
                                                   QStringLiteral("[Zdalny]- z sieci IP: 10.0.0.5") }));
    // Without a chosen report the buttons that need one do nothing.
    dialog.List()->clearSelection();
    dialog.OpenButton()->click();
    dialog.CopyButton()->click();
    dialog.DeleteButton()->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(s.reports->GetReports()->Count(), 2);

    dialog.List()->setCurrentRow(0);
    dialog.OpenButton()->click();
    dialog.List()->setCurrentRow(1);
    emit dialog.List()->itemDoubleClicked(dialog.List()->item(1));
    EXPECT_EQ(opened, (QStringList { "XRap Dobowy", "XNetRap Zdalny" }));
    EXPECT_TRUE(dialog.isVisible()) << "Otwórz keeps the list open";

    // OK in the dialog: listed again with the report still chosen.
    newName = QStringLiteral("Akumulator");
    dialog.OpenButton()->click();
    EXPECT_EQ(ShownEntries(dialog), (QStringList { QStringLiteral("[Akumulator]- z sieci IP: 10.0.0.9"),
                                                   QStringLiteral("[Dobowy]- Doba") }));
    EXPECT_EQ(dialog.List()->currentRow(), 0);

    newName = QStringLiteral("Bilans");
    dialog.NewButton()->click();
    EXPECT_EQ(dialog.List()->currentItem()->text(), QStringLiteral("[Bilans]- nowy tytuł"));
    EXPECT_EQ(s.reports->FindByName(QStringLiteral("Bilans"))->GetMode(), int(Tav_Raport::Manual));
    newName = QStringLiteral("Sieć");
    dialog.NetworkButton()->click();
    EXPECT_EQ(dialog.List()->currentItem()->text(), QStringLiteral("[Sieć]- z sieci IP: 10.0.0.9"));
    // A new report whose dialog was closed is not added.
    newName.clear();
    dialog.NewButton()->click();
    dialog.NetworkButton()->click();
    EXPECT_EQ(s.reports->GetReports()->Count(), 4);

    dialog.List()->setCurrentRow(1);   // Bilans
    dialog.CopyButton()->click();
    EXPECT_EQ(dialog.List()->currentItem()->text(), QStringLiteral("[kopia Bilans]- nowy tytuł"));
    EXPECT_EQ(s.reports->GetReports()->Count(), 5);

    dialog.DeleteButton()->click();   // answered No
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(s.reports->GetReports()->Count(), 5);
    answer = Prompt::AnswerYes;
    dialog.DeleteButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(s.reports->FindByName(QStringLiteral("kopia Bilans")), nullptr);
    EXPECT_EQ(dialog.List()->count(), 4);

    dialog.EndButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// Run without a section ends at once; with one it holds the edit lock only while it runs.
TEST(XRapLstEd, RunHoldsTheEditLockWhileOpen)
{
    EXPECT_EQ(XRapLstEd::Run(nullptr), QDialog::Rejected);
    ReportSection s;
    bool lockedWhileOpen = false;
    TestUi ui;
    ui.OnDialog<XRapLstEd>([&](XRapLstEd& d) {
        lockedWhileOpen = s.reports->IsEditLocked();
        d.EndButton()->click();
        return d.result();
    });
    EXPECT_EQ(XRapLstEd::Run(s.reports.get()), QDialog::Rejected);
    EXPECT_TRUE(lockedWhileOpen);
    EXPECT_FALSE(s.reports->IsEditLocked());
}

// A report's name names its files ("<name>4.rap", "<name>.rpx") and finds it: the report dialog and
// the network-report dialog refuse an empty name, one that is no single file name and one that
// another report has, keep the dialog open with the name typed and store nothing. The dialog's own
// report keeps its name; a second "Kopiuj" of one report would repeat the first copy's name.
TEST(XRapLstEd, ReportNamesAreOneFileNameAndUnique)
{
    ReportSection s;
    s.Add(ListedReport("Dobowy", Tav_Raport::Automatic, "Doba"));
    s.Add(ListedReport("Zdalny", Tav_Raport::Network, "10.0.0.5"));
    ScriptedPrompt prompt;
    struct Case { const char* name; const char* said; };
    const Case refused[] = {
        {"", "Nazwa raportu nie może być pusta."},
        {"  ", "Nazwa raportu nie może być pusta."},
        {"Godz/owy", "Nazwa raportu musi być nazwą pliku: bez znaków \"/\" i \"\\\"."},
        {"Godz\\owy", "Nazwa raportu musi być nazwą pliku: bez znaków \"/\" i \"\\\"."},
        {"..", "Nazwa raportu musi być nazwą pliku: bez znaków \"/\" i \"\\\"."},
        {"Zdalny", "Raport o nazwie Zdalny już istnieje."},
    };
    const auto typeEach = [&](QLineEdit* name, QDialog& d) {
        for (const Case& c : refused) {
            SCOPED_TRACE(c.name);
            prompt.Clear();
            name->setText(QString::fromUtf8(c.name));
            d.accept();
            EXPECT_NE(d.result(), QDialog::Accepted);
            EXPECT_EQ(name->text(), QString::fromUtf8(c.name));
            EXPECT_EQ(prompt.Texts(), QStringList{QString::fromUtf8(c.said)});
        }
    };
    Tav_Raport* daily = s.reports->FindByName(QStringLiteral("Dobowy"));
    {
        XRap dialog(*daily, *s.reports);
        typeEach(dialog.Name(), dialog);
        EXPECT_EQ(daily->GetName(), QStringLiteral("Dobowy"));
        dialog.Name()->setText(QStringLiteral("Dobowy"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    Tav_Raport remote = ListedReport("Nowy", Tav_Raport::Network, "10.0.0.9");
    {
        XNetRap dialog(remote, nullptr, s.reports.get());
        typeEach(dialog.Name(), dialog);
        prompt.Clear();
        dialog.Name()->setText(QStringLiteral("Dobowy"));
        dialog.accept();
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Raport o nazwie Dobowy już istnieje.")});
        EXPECT_EQ(remote.GetName(), QStringLiteral("Nowy"));
    }

    XRapLstEd list(*s.reports);
    list.List()->setCurrentRow(0);   // Dobowy
    prompt.Clear();
    list.CopyButton()->click();
    EXPECT_EQ(s.reports->GetReports()->Count(), 3);
    list.List()->setCurrentRow(list.List()->row(list.List()->findItems(QStringLiteral("[Dobowy]- Doba"), Qt::MatchExactly).value(0)));
    list.CopyButton()->click();
    EXPECT_EQ(s.reports->GetReports()->Count(), 3);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Raport o nazwie kopia Dobowy już istnieje.")});
}
