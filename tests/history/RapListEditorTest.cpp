#include "ReportRig.h"
#include "history/RapListEditor.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace report_rig;

namespace {

Tav_Raport NamedReport(const char* name, const char* title, int mode = Tav_Raport::Manual)
{
    Tav_Raport r;
    r.SetName(QString::fromUtf8(name));
    r.SetTitle(QString::fromUtf8(title));
    r.SetMode(mode);
    return r;
}

QStringList ListTexts(const RapListEditor& editor)
{
    QStringList texts;
    for (const RapListEditor::Line& line : editor.Lines())
        texts << line.text;
    return texts;
}

}   // namespace

// The list shows every report sorted by its text, each line naming its report by id; the edit lock
// is held while the list lives and given back only if it was not held before.
TEST(RapListEditor, SortedLinesAndTheEditLock)
{
    ReportSection s;
    const int zmiana = s.Add(NamedReport("zmiana", "Zmiana")).GetKey();
    const int dobowy = s.Add(NamedReport("Dobowy", "Doba", Tav_Raport::Automatic)).GetKey();
    const int net = s.Add(NamedReport("Kotłownia", "192.168.1.7", Tav_Raport::Network)).GetKey();
    {
        RapListEditor editor(*s.reports);
        EXPECT_TRUE(s.reports->IsEditLocked());
        EXPECT_EQ(ListTexts(editor), (QStringList { QStringLiteral("[Dobowy]- Doba"),
                                                    QStringLiteral("[Kotłownia]- z sieci IP: 192.168.1.7"),
                                                    QStringLiteral("[zmiana]- Zmiana") }));
        EXPECT_EQ(editor.ReportAt(0)->GetKey(), dobowy);
        EXPECT_EQ(editor.RowOf(net), 1);
        EXPECT_EQ(editor.RowOf(zmiana), 2);
        EXPECT_TRUE(RapListEditor::IsNetwork(*editor.ReportAt(1)));
        EXPECT_FALSE(RapListEditor::IsNetwork(*editor.ReportAt(0)));
        EXPECT_EQ(editor.ReportAt(-1), nullptr);
        EXPECT_EQ(editor.ReportAt(3), nullptr);
        // No report is generated meanwhile.
        s.Add(Automatic("Godzinny", Tav_Raport::Hourly));
        s.At(ReportTime(2026, 3, 9, 7, 0, 0));
        EXPECT_FALSE(QFileInfo::exists(s.Day(2026, 3, 9)));
    }
    EXPECT_FALSE(s.reports->IsEditLocked());

    s.reports->SetEditLock();
    { RapListEditor editor(*s.reports); }
    EXPECT_TRUE(s.reports->IsEditLocked());
}

// "Nowy" and "Sieciowy" add the edited report and list it; "Kopiuj" adds a copy named "kopia ..."
// with its lines; "Usuń" takes the report out of the section, its files stay; a row without a
// report does nothing. Every change shows in the section's snapshot.
TEST(RapListEditor, NewNetworkCopyAndDelete)
{
    ReportSection s;
    RapListEditor editor(*s.reports);
    EXPECT_TRUE(editor.Lines().empty());
    const QByteArray empty = s.reports->Snapshot();

    Tav_Raport fresh = RapListEditor::NewReport();
    EXPECT_EQ(fresh.GetName(), QStringLiteral("Nowy raport"));
    EXPECT_EQ(fresh.GetMode(), int(Tav_Raport::Manual));
    fresh.SetName(QStringLiteral("Bilans"));
    Tav_RapLn line;
    line.SetLabel(QStringLiteral("Ciśnienie"));
    fresh.AddLine(line, -1);
    EXPECT_EQ(editor.Add(fresh), 0);
    EXPECT_GE(fresh.GetKey(), 0);
    EXPECT_NE(s.reports->Snapshot(), empty);

    Tav_Raport remote = RapListEditor::NewNetworkReport();
    EXPECT_EQ(remote.GetMode(), int(Tav_Raport::Network));
    EXPECT_EQ(remote.GetTitle(), QString());
    remote.SetName(QStringLiteral("Akumulator"));
    remote.SetTitle(QStringLiteral("10.0.0.2"));
    EXPECT_EQ(editor.Add(remote), 0);
    EXPECT_EQ(ListTexts(editor), (QStringList { QStringLiteral("[Akumulator]- z sieci IP: 10.0.0.2"),
                                                QStringLiteral("[Bilans]- tytuł") }));

    const int copyRow = editor.Copy(1);
    ASSERT_GE(copyRow, 0);
    Tav_Raport* copy = editor.ReportAt(copyRow);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetName(), QStringLiteral("kopia Bilans"));
    ASSERT_TRUE(copy->GetLines());
    EXPECT_EQ(copy->GetLines()->Count(), 1);
    EXPECT_NE(copy->GetKey(), fresh.GetKey());
    EXPECT_EQ(s.reports->GetReports()->Count(), 3);
    EXPECT_EQ(editor.Copy(-1), -1);
    EXPECT_EQ(editor.Copy(7), -1);

    // A stored report file and state file of the deleted report stay.
    const QString file = s.Day(2026, 3, 9) + QStringLiteral("Bilans.rap");
    QDir().mkpath(QFileInfo(file).path());
    QFile(file).open(QIODevice::WriteOnly);
    const QByteArray before = s.reports->Snapshot();
    const int bilans = editor.RowOf(fresh.GetKey());
    EXPECT_EQ(editor.Delete(bilans), bilans);
    EXPECT_EQ(s.reports->FindById(fresh.GetKey()), nullptr);
    EXPECT_EQ(ListTexts(editor), (QStringList { QStringLiteral("[Akumulator]- z sieci IP: 10.0.0.2"),
                                                QStringLiteral("[kopia Bilans]- tytuł") }));
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_NE(s.reports->Snapshot(), before);
    // The last row deleted: the one above it is selected.
    EXPECT_EQ(editor.Delete(1), 0);
    EXPECT_EQ(editor.Delete(5), 5);
    EXPECT_EQ(s.reports->GetReports()->Count(), 1);
    EXPECT_EQ(s.reports->DeleteReport(12345), 0);
}
