#include "CountingElement.h"
#include "screens/ScreenEdit.h"
#include "screens/ScreenUndo.h"
#include "screens/Selection.h"
#include <stdexcept>

namespace {
// One committed edit that moves the first element right by dx.
void MoveFirst(TestScreen& screen, int dx)
{
    ScreenEdit edit(screen);
    screen.At(0)->Offset(dx, 0);
    edit.Commit();
}
int FirstLeft(TestScreen& screen)
{
    return screen.At(0)->GetRect().left;
}
}

using ScreenEditTest = CountedTest;

TEST_F(ScreenEditTest, CommitKeepsTheScreenBeforeTheEditForUndo)
{
    TestScreen screen;
    screen.Put(1, CRect(0, 0, 10, 10));
    screen.Put(2, CRect(20, 0, 30, 10), ELEM_LINIA);
    {
        ScreenEdit edit(screen);
        screen.At(0)->Offset(5, 5);
        screen.Put(3, CRect(50, 50, 60, 60));
        EXPECT_EQ(screen.modified, 0);
        edit.Commit();
    }
    EXPECT_EQ(screen.modified, 1);
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 1);

    const int madeBefore = CountingElement::Tally().made;
    ASSERT_TRUE(screen.GetUndo().Undo(screen));
    EXPECT_EQ(screen.Tags(), (std::vector<int>{1, 2}));
    EXPECT_EQ(screen.Rects(), (std::vector<CRect>{{0, 0, 10, 10}, {20, 0, 30, 10}}));
    EXPECT_EQ(screen.At(1)->GetType(), ELEM_LINIA);
    // The screen's three elements were copied for redo; the restored ones are the copies the edit
    // took on entry, and take new element ids on entering the screen.
    EXPECT_EQ(CountingElement::Tally().made, madeBefore + 3);
    EXPECT_GT(screen.At(0)->GetId(), 2004);
    EXPECT_EQ(screen.GetUndo().GetRedoCount(), 1);

    ASSERT_TRUE(screen.GetUndo().Redo(screen));
    EXPECT_EQ(screen.Tags(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(screen.At(0)->GetRect(), CRect(5, 5, 15, 15));
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 1);
    EXPECT_EQ(screen.GetUndo().GetRedoCount(), 0);
}

TEST_F(ScreenEditTest, UndoAndRedoKeepFiveAndANewEditLeavesRedo)
{
    TestScreen screen;
    screen.Put(1, CRect(0, 0, 10, 10));
    for (int i = 1; i <= 6; ++i)
        MoveFirst(screen, 1);   // left: 1, 2, ... 6
    ScreenUndo& undo = screen.GetUndo();
    EXPECT_EQ(undo.GetUndoCount(), 5);
    for (int expected : {5, 4, 3, 2, 1})
        ASSERT_TRUE(undo.Undo(screen)) << expected;
    EXPECT_EQ(FirstLeft(screen), 1);   // the state before the first edit fell off the end
    EXPECT_FALSE(undo.Undo(screen));
    EXPECT_EQ(FirstLeft(screen), 1);
    EXPECT_EQ(undo.GetRedoCount(), 5);

    ASSERT_TRUE(undo.Redo(screen));
    ASSERT_TRUE(undo.Redo(screen));
    EXPECT_EQ(FirstLeft(screen), 3);
    EXPECT_EQ(undo.GetRedoCount(), 3);

    // A new edit pushes its snapshot and leaves the redo list as it was.
    MoveFirst(screen, 100);
    EXPECT_EQ(FirstLeft(screen), 103);
    EXPECT_EQ(undo.GetUndoCount(), 3);
    EXPECT_EQ(undo.GetRedoCount(), 3);
    ASSERT_TRUE(undo.Undo(screen));
    EXPECT_EQ(FirstLeft(screen), 3);
    undo.Clear();
    EXPECT_EQ(undo.GetUndoCount() + undo.GetRedoCount(), 0);
}

TEST_F(ScreenEditTest, AbandonedEditRollsBackAndEmptiesTheSelection)
{
    TestScreen screen;
    CountingElement* a = screen.Put(1, CRect(0, 0, 10, 10));
    screen.Put(2, CRect(20, 0, 30, 10));
    Selection selection;
    selection.Add(a);
    const QByteArray before = screen.SaveElements();
    try {
        ScreenEdit edit(screen, &selection);
        a->Offset(40, 0);
        screen.Elements().Delete(screen.At(1));
        throw std::runtime_error("half way");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(screen.SaveElements(), before);
    EXPECT_TRUE(selection.IsEmpty());   // its element was replaced
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 0);
    EXPECT_EQ(screen.modified, 0);
}

TEST_F(ScreenEditTest, SnapshotLeavesOutWhatCannotBeCopied)
{
    TestScreen screen;
    screen.Put(1, CRect(0, 0, 10, 10));
    screen.Put(2, CRect(20, 0, 30, 10))->uncopyable = true;
    screen.Put(3, CRect(40, 0, 50, 10));
    MoveFirst(screen, 7);
    ASSERT_TRUE(screen.GetUndo().Undo(screen));
    EXPECT_EQ(screen.Tags(), (std::vector<int>{1, 3}));
    EXPECT_EQ(FirstLeft(screen), 0);
    // The redo snapshot of the screen before the undo lacks it too.
    ASSERT_TRUE(screen.GetUndo().Redo(screen));
    EXPECT_EQ(screen.Tags(), (std::vector<int>{1, 3}));
    EXPECT_EQ(FirstLeft(screen), 7);
}
