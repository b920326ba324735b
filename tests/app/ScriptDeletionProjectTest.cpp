#include "TestUi.h"
#include "app/CVitrel2Doc.h"
#include "app/TpDefault.h"
#include "automation/TagMenu.h"
#include "automation/TagProg.h"
#include "automation/TagProgFun.h"
#include "automation/TpMenu.h"
#include "automation/TpProg.h"
#include "automation/ui/XProgList.h"
#include "common/ReadAll.h"
#include "platform/Archive.h"
#include "platform/Paths.h"
#include "screens/ScreenFile.h"
#include "screens/TagAkcja.h"
#include "screens/TagTmpObr.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Edit.h"
#include "screens/TpObrazy.h"
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace script_deletion_project {

using Refs = std::vector<int>;

void CallScripts(Tav_Akcja& area, std::initializer_list<int> scripts)
{
    ElementList actions;
    for (int script : scripts)
        actions.AddTail(new TagAkcja(script, AKCJA_SKRYPT, 0, QString()));
    area.SetActions(&actions);
}

Refs RefsOf(ElementList& elements)
{
    Refs refs;
    for (Tav_Element* item : elements)
        static_cast<Tav_ObrElem*>(item)->VisitScriptRefs([&](int32_t& script) { refs.push_back(script); });
    return refs;
}

Refs RefsOf(Tav_Akcja& area)
{
    Refs refs;
    area.VisitScriptRefs([&](int32_t& script) { refs.push_back(script); });
    return refs;
}

// The constant of every "Uruchom skrypt" statement of the script.
Refs CallsOf(const TagProg& script)
{
    Refs calls;
    for (Tav_Element* item : *script.Statements()) {
        auto* s = static_cast<TagProgFun*>(item);
        if (s->GetCode() == FN_URUCHOM_SKRYPT)
            calls.push_back(s->Input(0)->GetValueField());
    }
    return calls;
}

TagProgFun* CallOf(int script)
{
    auto* s = new TagProgFun;
    s->SetCode(FN_URUCHOM_SKRYPT);
    s->Input(0)->Set(0, script, ARG_STALA, QStringLiteral("skrypt"));
    return s;
}

void StartDoc(CVitrel2Doc& doc)
{
    QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    ASSERT_EQ(doc.OnNewDocument(), 1);
    ASSERT_EQ(doc.OnNewDocument(), 1);
}

// A project on disk with scripts s0..s3 (s0 calls script 1, s2 calls script 3), a menu item calling
// 3, a help key calling 1, screen o0 with an action area calling 1 and 3 and an edit field calling
// 3 on change and 1 on leaving, and screen o1 with an action area calling 3.
struct ProjectOnDisk {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("k.v2p"));

    ProjectOnDisk()
    {
        CVitrel2Doc builder;
        StartDoc(builder);
        TagMenu item;
        item.SetName(QStringLiteral("Start"));
        CallScripts(item.GetAction(), {3});
        builder.GetMenuItems().AddItem(item);
        Tav_Akcja help;
        CallScripts(help, {1});
        builder.GetDefaults().SetHelpAction(&help);
        {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            Archive ar(&file, Archive::Store);
            builder.WriteProject(ar);
        }
        TpProg& scripts = builder.GetScripts();
        scripts.Load(path);
        for (int i = 0; i < 4; ++i) {
            TagProg script;
            script.SetName(QStringLiteral("s%1").arg(i));
            if (i == 0)
                script.AddStatement(CallOf(1));
            if (i == 2)
                script.AddStatement(CallOf(3));
            scripts.AddScript(script);
        }
        EXPECT_EQ(scripts.Save(), 1);

        QDir(dir.path()).mkpath(QStringLiteral("OBRAZY"));
        ElementList first;
        auto* area = new Tav_Akcja;
        area->SetRect(CRect(0, 0, 40, 20));
        CallScripts(*area, {1, 3});
        first.AddTail(area);
        auto* edit = new Tav_Edit;
        edit->SetRect(CRect(0, 30, 80, 50));
        CallScripts(edit->GetChangeAction(), {3});
        CallScripts(edit->GetFocusLostAction(), {1});
        first.AddTail(edit);
        EXPECT_TRUE(ScreenFile::WriteFile(ScreenPath(0), QStringLiteral("pierwsza"), 0xC0C0C0, &first));
        ElementList second;
        auto* other = new Tav_Akcja;
        other->SetRect(CRect(0, 0, 40, 20));
        CallScripts(*other, {3});
        second.AddTail(other);
        EXPECT_TRUE(ScreenFile::WriteFile(ScreenPath(1), QStringLiteral("druga"), 0xC0C0C0, &second));
    }
    QString ScreenPath(int n) const { return dir.filePath(QStringLiteral("OBRAZY/o%1.obr").arg(n)); }
    QString ScriptsPath() const { return dir.filePath(QStringLiteral("PROGRAMY/programy.arc")); }
    std::map<QString, QByteArray> Files() const
    {
        std::map<QString, QByteArray> files;
        for (const QString& f : {path, ScriptsPath(), ScreenPath(0), ScreenPath(1)})
            files[f] = ReadAll(f);
        return files;
    }
    Refs RefsInScreen(int n) const
    {
        QFile file(ScreenPath(n));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        Archive ar(&file, Archive::Load);
        TagTmpObr page;
        int32_t nextId = 3000;
        EXPECT_EQ(page.ReadScreenFile(ar, nextId), int(ScreenFile::Result::Ok));
        return RefsOf(page.Elements());
    }
};

// "S&krypty": script 1 deleted with "Usuń", the question answered Yes; the list closes with OK.
// The question asked.
QString DeleteThroughTheList(CVitrel2Doc& doc, int row)
{
    TestUi ui;
    QString question;
    ui.OnPrompt([&](const Prompt::Request& r) {
        question = r.text;
        return int(Prompt::AnswerYes);
    });
    ui.OnDialog<XProgList>(std::function<int(XProgList&)>([row](XProgList& list) {
        EXPECT_TRUE(list.Initialise());
        list.List()->setCurrentRow(row);
        list.DeleteButton()->click();
        list.accept();
        return int(QDialog::Accepted);
    }));
    if (doc.GetScripts().EditScripts())
        doc.SetModifiedFlag();
    return question;
}

}   // namespace script_deletion_project

using namespace script_deletion_project;

// Deleting a script renumbers every reference in memory at once (the open screen, menu item, help
// key, other scripts); the files change only with the project's save, every screen file included,
// and read back with the references on the same scripts as before.
TEST(ScriptDeletionProject, ReferencesFollowTheDeletedScriptIntoTheFiles)
{
    ProjectOnDisk project;
    const std::map<QString, QByteArray> before = project.Files();
    {
        // Deleted, then left without saving: every file as it was.
        CVitrel2Doc doc;
        StartDoc(doc);
        ASSERT_EQ(doc.OnOpenDocument(project.path), 1);
        ASSERT_EQ(doc.GetScripts().GetScriptCount(), 4);
        ASSERT_EQ(doc.GetScreens().GetScreenCount(), 2);
        ASSERT_EQ(doc.GetScreens().OpenScreen(0, 0), 1);
        EXPECT_EQ(doc.GetScripts().CountScriptRefs(3), 5);
        EXPECT_EQ(DeleteThroughTheList(doc, 1),
                  QStringLiteral("Wskazany program będzie wykasowany (odwołań do niego: 4). Kasować"));
        EXPECT_EQ(doc.GetScripts().GetScriptCount(), 3);
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(RefsOf(doc.GetScreens().Elements()), (Refs{-1, 2, 2, -1}));
        auto* item = static_cast<TagMenu*>(doc.GetMenuItems().GetItems()->GetAt(0));
        EXPECT_EQ(RefsOf(item->GetAction()), (Refs{2}));
        EXPECT_EQ(RefsOf(*doc.GetDefaults().GetHelpAction()), (Refs{-1}));
        EXPECT_EQ(CallsOf(*doc.GetScripts().GetScript(0)), (Refs{-1}));
        EXPECT_EQ(CallsOf(*doc.GetScripts().GetScript(1)), (Refs{2}));
        // The screen that is not open reads renumbered too.
        ASSERT_EQ(doc.GetScreens().OpenScreen(1, 0), 1);
        EXPECT_EQ(RefsOf(doc.GetScreens().Elements()), (Refs{2}));
        EXPECT_EQ(project.Files(), before);
    }
    EXPECT_EQ(project.Files(), before);

    {
        CVitrel2Doc doc;
        StartDoc(doc);
        ASSERT_EQ(doc.OnOpenDocument(project.path), 1);
        ASSERT_EQ(doc.GetScreens().OpenScreen(0, 0), 1);
        DeleteThroughTheList(doc, 1);
        ASSERT_EQ(doc.SaveProject(), 1);
        EXPECT_FALSE(doc.GetScreens().HasScriptRenumbering());
    }
    EXPECT_EQ(project.RefsInScreen(0), (Refs{-1, 2, 2, -1}));
    EXPECT_EQ(project.RefsInScreen(1), (Refs{2}));

    CVitrel2Doc reopened;
    StartDoc(reopened);
    ASSERT_EQ(reopened.OnOpenDocument(project.path), 1);
    TpProg& scripts = reopened.GetScripts();
    ASSERT_EQ(scripts.GetScriptCount(), 3);
    EXPECT_EQ(scripts.GetScript(2)->Name(), QStringLiteral("s3"));
    EXPECT_EQ(CallsOf(*scripts.GetScript(0)), (Refs{-1}));
    EXPECT_EQ(CallsOf(*scripts.GetScript(1)), (Refs{2}));
    auto* item = static_cast<TagMenu*>(reopened.GetMenuItems().GetItems()->GetAt(0));
    EXPECT_EQ(RefsOf(item->GetAction()), (Refs{2}));
    EXPECT_EQ(RefsOf(*reopened.GetDefaults().GetHelpAction()), (Refs{-1}));
    ASSERT_EQ(reopened.GetScreens().OpenScreen(0, 0), 1);
    EXPECT_EQ(RefsOf(reopened.GetScreens().Elements()), (Refs{-1, 2, 2, -1}));
    EXPECT_EQ(scripts.CountScriptRefs(2), 5);
}

// The points editor's save writes the project file alone; its menu items and keys are in the new
// numbering, so the scripts' file and the screen files go along.
TEST(ScriptDeletionProject, TheProjectFileAloneTakesTheScriptsAlong)
{
    ProjectOnDisk project;
    {
        CVitrel2Doc doc;
        StartDoc(doc);
        ASSERT_EQ(doc.OnOpenDocument(project.path), 1);
        DeleteThroughTheList(doc, 0);
        ASSERT_EQ(doc.SaveProjectFile(), 1);
    }
    EXPECT_EQ(project.RefsInScreen(0), (Refs{0, 2, 2, 0}));
    EXPECT_EQ(project.RefsInScreen(1), (Refs{2}));
    CVitrel2Doc reopened;
    StartDoc(reopened);
    ASSERT_EQ(reopened.OnOpenDocument(project.path), 1);
    ASSERT_EQ(reopened.GetScripts().GetScriptCount(), 3);
    EXPECT_EQ(CallsOf(*reopened.GetScripts().GetScript(1)), (Refs{2}));
    auto* item = static_cast<TagMenu*>(reopened.GetMenuItems().GetItems()->GetAt(0));
    EXPECT_EQ(RefsOf(item->GetAction()), (Refs{2}));
    EXPECT_EQ(RefsOf(*reopened.GetDefaults().GetHelpAction()), (Refs{0}));
}

// A screen file that cannot be read: the script stays, and a save that finds one writes nothing.
TEST(ScriptDeletionProject, AnUnreadableScreenKeepsTheScriptAndTheFiles)
{
    ProjectOnDisk project;
    CVitrel2Doc doc;
    StartDoc(doc);
    ASSERT_EQ(doc.OnOpenDocument(project.path), 1);
    const QByteArray good = ReadAll(project.ScreenPath(1));
    {
        QFile file(project.ScreenPath(1));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good.left(good.size() - 4));
    }
    EXPECT_EQ(DeleteThroughTheList(doc, 1),
              QStringLiteral("Nie mogę odczytać planszy: %1\nProgram nie zostanie wykasowany")
                  .arg(Paths::Resolve(project.ScreenPath(1))));
    EXPECT_EQ(doc.GetScripts().GetScriptCount(), 4);

    // Damaged after the deletion: the save stops before anything is written.
    {
        QFile file(project.ScreenPath(1));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good);
    }
    DeleteThroughTheList(doc, 1);
    ASSERT_EQ(doc.GetScripts().GetScriptCount(), 3);
    {
        QFile file(project.ScreenPath(1));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(good.left(good.size() - 4));
    }
    const std::map<QString, QByteArray> before = project.Files();
    TestUi ui;
    QStringList messages;
    ui.OnPrompt([&](const Prompt::Request& r) {
        messages << r.text;
        return int(Prompt::AnswerOk);
    });
    EXPECT_EQ(doc.SaveProject(), 0);
    EXPECT_EQ(project.Files(), before);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(QStringLiteral("Projekt nie został zapisany")));
    EXPECT_TRUE(doc.GetScreens().HasScriptRenumbering());
}

// A screen of the list that has no file yet names no script: it neither stops the deletion nor the
// save, and the other screen's file follows.
TEST(ScriptDeletionProject, AScreenWithoutAFileIsPassedOver)
{
    ProjectOnDisk project;
    CVitrel2Doc doc;
    StartDoc(doc);
    ASSERT_EQ(doc.OnOpenDocument(project.path), 1);
    ASSERT_EQ(doc.GetScreens().GetScreenCount(), 2);
    ASSERT_TRUE(QFile::remove(project.ScreenPath(1)));
    TestUi ui;
    QStringList messages;
    ui.OnPrompt([&](const Prompt::Request& r) {
        messages << r.text;
        return int(Prompt::AnswerOk);
    });
    EXPECT_EQ(DeleteThroughTheList(doc, 1),
              QStringLiteral("Wskazany program będzie wykasowany (odwołań do niego: 4). Kasować"));
    ASSERT_EQ(doc.GetScripts().GetScriptCount(), 3);
    EXPECT_EQ(doc.SaveProject(), 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(project.RefsInScreen(0), (Refs{-1, 2, 2, -1}));
    EXPECT_FALSE(QFile::exists(project.ScreenPath(1)));
}
