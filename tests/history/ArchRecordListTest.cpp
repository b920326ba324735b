#include "ArchSectionRig.h"
#include "PointPicks.h"
#include "ScriptedPrompt.h"
#include "core/ui/BazaTestDocument.h"
#include "core/ui/XBaza.h"
#include "core/ui/XLista.h"
#include "history/ui/XArch.h"
#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

// "Struktura Archiwizacji": records are added and changed through the record dialog; a second
// record of a point is refused by the list with a message and the list keeps what it had.
TEST(ArchRecordList, SecondRecordOfAPointIsRefused)
{
    BazaTestDocument doc;
    const int kociol = doc.Point(QStringLiteral("kocioł"), -1);
    const int zawor = doc.Point(QStringLiteral("zawór"), -1);
    XBaza::SetActiveDocument([&doc] { return static_cast<BazaDocument*>(&doc); });
    arch_section::Roles roles;
    roles.project.db.GetPoint(kociol)->name = QStringLiteral("kocioł");
    TpArchiw archives(roles, roles);
    archives.AddRecord(arch_section::RecordOf(roles, kociol));

    Adres pick = -1;
    PointPicks picks([&](Adres) { return pick; });
    // The record dialog: the point picked, then "OK".
    picks.OnDialog<XArch>([&](XArch& dialog) {
        dialog.show();
        dialog.PointButton()->click();
        dialog.OkButton()->click();
        return dialog.result();
    });
    ScriptedPrompt prompts;

    QString caption;
    QStringList lines;
    QTimer::singleShot(0, [&] {
        auto* list = qobject_cast<XLista*>(QApplication::activeModalWidget());
        if (!list)
            return;
        caption = list->windowTitle();
        pick = kociol;
        list->AddButton()->click();   // refused: "kocioł" has its record
        pick = zawor;
        list->AddButton()->click();
        list->ListBox()->setCurrentRow(1);
        pick = kociol;
        list->ChangeButton()->click();   // refused as well
        for (int i = 0; i < list->ListBox()->count(); ++i)
            lines << list->ListBox()->item(i)->text();
        list->accept();
    });
    EXPECT_TRUE(archives.EditRecords());
    XBaza::SetActiveDocument({});

    EXPECT_EQ(caption, QStringLiteral("Struktura Archiwizacji"));
    EXPECT_EQ(lines, (QStringList { QStringLiteral("kocioł [15 min.]"), QStringLiteral("p1 [15 min.]") }));
    EXPECT_EQ(prompts.Texts(), QStringList(2, TpArchiw::DuplicateMessage(QStringLiteral("kocioł"))));
    ASSERT_EQ(archives.GetRecords()->Count(), 2);
    EXPECT_NE(archives.FindRecord(zawor), nullptr);
    EXPECT_EQ(archives.FindRecord(zawor)->GetId(), 1);
}
