#include "ScriptTestProject.h"
#include "TestUi.h"
#include "automation/ui/ScriptListForm.h"
#include "automation/ui/XProgList.h"
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A project whose places outside the scripts section (screens, menu items, keys) are stood in for:
// they answer a set count (-1: a screen file cannot be read) and note each deletion.
struct DeletionProject : ScriptProject {
    int outsideRefs = 0;
    std::vector<int> deletedOutside;

    int CountScriptRefs(int) override { return outsideRefs; }
    void ScriptDeleted(int index) override { deletedOutside.push_back(index); }

    // Scripts s0..s3: s0 calls 1 and 3; s1 calls 3; s2 calls 1, calls the script a point names,
    // and moves the constant 1 into p0; s3 calls itself.
    DeletionProject()
    {
        const std::vector<std::vector<TagProgFun*>> statements{
            {Call(1), Call(3)},
            {Call(3)},
            {Call(1), Statement(25, {Point(1)}, {}), Statement(63, {Const(1)}, {Point(0)})},
            {Call(3)},
        };
        for (size_t i = 0; i < statements.size(); ++i) {
            TagProg script;
            script.SetName(QStringLiteral("s%1").arg(i));
            for (TagProgFun* s : statements[i])
                script.AddStatement(s);
            scripts.AddScript(script);
        }
    }
    static TagProgFun* Call(int script) { return Statement(25, {Const(script)}, {}); }
    // The constant of each "Uruchom skrypt" statement of script i (the point's call: 100 + address).
    std::vector<int> Calls(int i)
    {
        std::vector<int> calls;
        for (Tav_Element* item : *scripts.GetScript(i)->Statements()) {
            auto* s = static_cast<TagProgFun*>(item);
            if (s->GetCode() == 25)
                calls.push_back(s->Input(0)->GetKind() == ARG_STALA ? s->Input(0)->GetValueField()
                                                                     : 100 + s->Input(0)->GetValueField());
        }
        return calls;
    }
};

using Calls = std::vector<int>;

}   // namespace

// The count takes the constant calls of the other scripts and the places outside; the deletion
// keeps every call on the script it named, the statement clipboard's too, and tells the places
// outside.
TEST(ScriptDeletion, CallsKeepNamingTheirScripts)
{
    DeletionProject p;
    p.outsideRefs = 4;
    EXPECT_EQ(p.scripts.CountScriptRefs(1), 2 + 4);
    EXPECT_EQ(p.scripts.CountScriptRefs(3), 2 + 4);   // its own call is not counted
    EXPECT_EQ(p.scripts.CountScriptRefs(0), 0 + 4);
    EXPECT_EQ(p.scripts.CountScriptRefs(4), 0);       // no such script
    p.outsideRefs = -1;
    EXPECT_EQ(p.scripts.CountScriptRefs(1), -1);

    p.scripts.Clipboard().AddTail(DeletionProject::Call(3));
    p.scripts.Clipboard().AddTail(DeletionProject::Call(1));
    ASSERT_EQ(p.scripts.DeleteScript(1), 1);
    EXPECT_EQ(p.deletedOutside, (std::vector<int>{1}));
    ASSERT_EQ(p.scripts.GetScriptCount(), 3);
    EXPECT_EQ(p.Calls(0), (Calls{-1, 2}));
    EXPECT_EQ(p.Calls(1), (Calls{-1, 101}));
    EXPECT_EQ(p.Calls(2), (Calls{2}));
    EXPECT_EQ(static_cast<TagProgFun*>(p.scripts.GetScript(1)->Statements()->GetAt(2))->Input(0)->GetValueField(), 1);
    EXPECT_EQ(static_cast<TagProgFun*>(p.scripts.Clipboard().GetAt(0))->Input(0)->GetValueField(), 2);
    EXPECT_EQ(static_cast<TagProgFun*>(p.scripts.Clipboard().GetAt(1))->Input(0)->GetValueField(), -1);
    // The editor's row names the same script as before, and none for the emptied call.
    QString row;
    static_cast<TagProgFun*>(p.scripts.GetScript(0)->Statements()->GetAt(1))->Describe(row, &p.Host());
    EXPECT_TRUE(row.endsWith(QStringLiteral("(Skrypt : s3 )"))) << row.toStdString();
    row.clear();
    static_cast<TagProgFun*>(p.scripts.GetScript(0)->Statements()->GetAt(0))->Describe(row, &p.Host());
    EXPECT_TRUE(row.endsWith(QStringLiteral("(Skrypt :  )"))) << row.toStdString();

    EXPECT_EQ(p.scripts.DeleteScript(3), 0);
    EXPECT_EQ(p.deletedOutside, (std::vector<int>{1}));
}

// "Usuń" says how many places name the script before asking; when they cannot all be read it asks
// nothing and deletes nothing.
TEST(ScriptDeletion, TheQuestionTellsTheReferences)
{
    DeletionProject p;
    TestUi ui;
    QStringList questions;
    ui.OnPrompt([&](const Prompt::Request& r) {
        questions << r.text;
        return int(Prompt::AnswerYes);
    });
    XProgList dialog;
    dialog.SetSection(&p.scripts);
    ASSERT_TRUE(dialog.Initialise());

    p.outsideRefs = -1;
    dialog.List()->setCurrentRow(1);
    dialog.DeleteButton()->click();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(p.scripts.GetScriptCount(), 4);
    EXPECT_FALSE(dialog.Changed());

    p.outsideRefs = 3;
    dialog.DeleteButton()->click();
    EXPECT_EQ(questions, QStringList{QStringLiteral("Wskazany program będzie wykasowany (odwołań do niego: 5). Kasować")});
    EXPECT_EQ(p.scripts.GetScriptCount(), 3);
    EXPECT_EQ(p.deletedOutside, (std::vector<int>{1}));
    EXPECT_EQ(p.Calls(0), (Calls{-1, 2}));
    EXPECT_TRUE(dialog.Changed());
}
