#include "../ScriptTestProject.h"
#include "TestUi.h"
#include "automation/ui/XPFun.h"
#include "automation/ui/XProgEd.h"
#include "automation/ui/XProgList.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The widgets Tab reaches from the first one, in order, once round.
QList<QWidget*> TabChain(QWidget* first)
{
    QList<QWidget*> chain{first};
    for (QWidget* w = first->nextInFocusChain(); w && w != first; w = w->nextInFocusChain())
        if ((w->focusPolicy() & Qt::TabFocus) && !w->isHidden())
            chain.append(w);
    return chain;
}

QStringList KeyNames(const QList<QWidget*>& widgets)
{
    QStringList names;
    for (QWidget* w : widgets) {
        if (auto* b = qobject_cast<QPushButton*>(w))
            names << b->text();
        else if (qobject_cast<QLineEdit*>(w))
            names << QStringLiteral("edit");
        else if (qobject_cast<QListWidget*>(w))
            names << QStringLiteral("list");
        else
            names << QString::fromLatin1(w->metaObject()->className());
    }
    return names;
}

}   // namespace

// The statement dialog: Tab follows the layout (the condition left to right, the function, each
// list with its own buttons), and the condition's point button has the focus when it opens.
TEST(ScriptEditorKeys, StatementDialogTabsAsItReads)
{
    ScriptProject p;
    TagProgFun statement;
    statement.SetCode(2);
    XPFun dialog;
    dialog.SetStatement(&statement);
    dialog.SetHost(&p.Host());
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), dialog.PointButton());
    const QList<QWidget*> chain = TabChain(dialog.PointButton());
    EXPECT_EQ(KeyNames(chain), (QStringList{"...", "", "edit", "OR", "", "edit", "Y = A - B", "list", "Dodaj", "Usuń",
                                            "list", "Dodaj", "Usuń", "OK", "Anuluj"}));
    ASSERT_GE(chain.size(), 6);
    EXPECT_EQ(chain[1], dialog.Operator1Button());
    EXPECT_EQ(chain[2], dialog.Value1Edit());
    EXPECT_EQ(chain[4], dialog.Operator2Button());
    EXPECT_EQ(chain[7], dialog.Inputs());
    EXPECT_EQ(chain[10], dialog.Outputs());
    dialog.reject();
}

// The script dialog opens with the name to be typed over; the list opens with the scripts to be
// walked with the arrows.
TEST(ScriptEditorKeys, DialogsOpenOnTheirMainField)
{
    ScriptProject p;
    TagProg script;
    script.SetName(QStringLiteral("Pompa"));
    XProgEd editor;
    editor.SetScript(&script);
    editor.show();
    EXPECT_EQ(editor.focusWidget(), editor.NameEdit());
    EXPECT_EQ(editor.NameEdit()->selectedText(), QStringLiteral("Pompa"));
    editor.reject();

    p.scripts.AddScript(script);
    XProgList list;
    list.SetSection(&p.scripts);
    list.show();
    EXPECT_EQ(list.focusWidget(), list.List());
    list.reject();
}

// A script picker opened from a statement of a script being edited may add scripts: the list shows
// them when the script dialog closes, and counts as changed however that dialog ended.
TEST(ScriptEditorKeys, ScriptsAddedByANestedPickerShowInTheList)
{
    ScriptProject p;
    TagProg first;
    first.SetName(QStringLiteral("pierwszy"));
    p.scripts.AddScript(first);
    TestUi ui;
    ui.OnDialog<XProgEd>(std::function<int(XProgEd&)>([&](XProgEd&) {
        // What "Nowy" of a picker does to the section.
        TagProg added;
        added.SetName(QStringLiteral("dodany"));
        p.scripts.AddScript(added);
        return int(QDialog::Rejected);
    }));
    XProgList list;
    list.SetSection(&p.scripts);
    ASSERT_TRUE(list.Initialise());
    EXPECT_FALSE(list.Changed());
    emit list.List()->itemDoubleClicked(list.List()->item(0));
    ASSERT_EQ(list.List()->count(), 2);
    EXPECT_EQ(list.List()->item(1)->text(), QStringLiteral("dodany"));
    EXPECT_EQ(list.List()->currentRow(), 0);
    EXPECT_TRUE(list.Changed());
}
