/*
 * Sends keys, mouse moves and control notifications to the view and checks which element gets the
 * focus, what it was told, and which status text and cursor result. Stub elements share one focus
 * pointer kept in the fixture, so a move of the focus can be read without any real control; two
 * tests use real edit fields, where Qt's own focus counts too. The screen owns the elements, so
 * the pointers a test keeps are valid only until the screen is cleared. The view starts in run
 * time, and mode 0 is the editor, where focus moves stop but button clicks still pass.
 */
#include "EditTestWorld.h"
#include <QCursor>
#include <QMouseEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

// An element that owns a control as far as the view can tell: it can take the focus (or not), has
// a Tab order, holds the focus when the view gives it, and notes what reaches it.
class RunTimeStub : public Tav_ObrElem {
public:
    RunTimeStub(int tabOrder, RunTimeStub** focusOwner) : Tav_ObrElem(ELEM_EDIT), tabOrder_(tabOrder), owner_(focusOwner) {}
    // The copy shares the focus pointer, but its switches start from their defaults.
    RunTimeStub* NewInstance() override { return new RunTimeStub(tabOrder_, owner_); }
    void SetId(int id) override { SetElementId(id); }

    int CanTakeFocus() const override { return canFocus ? 1 : 0; }
    int GetTabOrder() const override { return tabOrder_; }
    // With one pointer for all stubs, at most one can hold the focus.
    int HasFocus() const override { return *owner_ == this ? 1 : 0; }
    // Takes the focus without telling the former holder, so "lost" is noted only when the view
    // calls OnFocus.
    void SetFocus() override { *owner_ = this; }
    void OnFocus(int gained) override { notes.push_back(gained ? "gained" : "lost"); }
    void OnEditChange() override { notes.push_back("changed"); }
    void OnKey(int key) override { notes.push_back("key " + std::to_string(key)); }
    void Undo() override { notes.push_back("undo"); }
    int OnControlCommand(int id) override
    {
        notes.push_back("command " + std::to_string(id));
        // The command may delete this element: nothing of it is touched afterwards.
        const int answer = answers;
        if (onCommand) {
            // Runs a copy, because the member would be destroyed along with the element while it
            // is still executing. The answer was put aside for the same reason.
            const std::function<void()> command = onCommand;
            command();
        }
        return answer;
    }
    bool IsHot(int x, int y) const override { return hot && GetRect().PtInRect(CPoint(x, y)); }
    // The answer asks for the hand cursor and does not depend on the text: an element may want the
    // hand with no hint, or give a hint without it.
    int GetHint(QString& text) const override
    {
        text = hint;
        return clickable;
    }

    bool canFocus = true;
    bool hot = false;
    QString hint;
    int clickable = 1;
    // Other than 0, the element has dealt with the command and the view asks no further.
    int answers = 0;
    std::function<void()> onCommand;
    std::vector<std::string> notes;

private:
    int tabOrder_;
    RunTimeStub** owner_;
};

struct ViewRunTime : ::testing::Test {
    EditWorld w;
    RunTimeStub* focusOwner = nullptr;

    // The raw pointer is taken before ownership moves to the screen. The order of these calls is
    // the drawing order, which settles ties; the default empty rectangle will do where the mouse
    // plays no part.
    RunTimeStub* Put(int tabOrder, const CRect& rect = CRect())
    {
        auto stub = std::make_unique<RunTimeStub>(tabOrder, &focusOwner);
        RunTimeStub* raw = stub.get();
        stub->SetRect(rect);
        w.screen.AddElement(std::move(stub));
        return raw;
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sent straight to the view, whichever widget holds Qt's focus.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(w.view.get(), &press);
    }
    void MoveTo(int x, int y)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(x, y), w.view->mapToGlobal(QPointF(x, y)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w.view.get(), &move);
    }
};

}   // namespace

TEST_F(ViewRunTime, TabOrderMovesTheFocusAndWrapsRound)
{
    constexpr int kMain = -1;   // the main window takes the focus
    // In the tie case the focus is on order 2, the highest, so Tab wraps to 1. Indexes 1 and 2
    // both have it, and index 1 wins because it is drawn first.
    const struct {
        const char* what;
        std::vector<int> orders;
        std::vector<bool> canFocus;   // empty: all can
        int focused;                  // index, -1: none
        bool forward;
        int expected;                 // index, or kMain
    } cases[] = {
        {"one field: Tab leaves it for the main window", {5}, {}, 0, true, kMain},
        {"one field and no focus: the main window", {5}, {}, -1, true, kMain},
        {"no field that can take the focus: the main window", {1}, {false}, -1, true, kMain},
        {"one field that can, one that cannot: the main window", {1, 2}, {true, false}, 0, true, kMain},
        {"Tab to the next", {1, 2, 3}, {}, 0, true, 1},
        {"Tab from the last wraps to the first", {1, 2, 3}, {}, 2, true, 0},
        {"Shift+Tab to the one before", {1, 2, 3}, {}, 2, false, 1},
        {"Shift+Tab from the first wraps to the last", {1, 2, 3}, {}, 0, false, 2},
        {"no focus: Tab to the smallest above 0", {3, 1, 2}, {}, -1, true, 1},
        {"no focus: Shift+Tab to the largest", {3, 1, 2}, {}, -1, false, 0},
        {"drawing order breaks a tie", {2, 1, 1}, {}, 0, true, 1},
        {"a field that cannot take the focus is passed", {1, 2, 3}, {true, false, true}, 0, true, 2},
        {"all at 0: the first that is not focused", {0, 0, 0}, {}, 0, true, 1},
        {"all at 0, from the second: the first", {0, 0, 0}, {}, 1, true, 0},
        {"backwards nothing below 1 comes next, and nothing above wraps", {0, 2}, {}, 1, false, 0},
    };
    for (const auto& c : cases) {
        // Each case runs through the command and through the key, which must agree.
        for (bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? " (key)" : " (command)"));
            w.screen.Elements().Clear();
            // Clearing destroyed the stubs of the round before, and the shared pointer may still
            // hold one of them.
            focusOwner = nullptr;
            std::vector<RunTimeStub*> stubs;
            for (size_t i = 0; i < c.orders.size(); ++i) {
                stubs.push_back(Put(c.orders[i]));
                stubs.back()->canFocus = c.canFocus.empty() || c.canFocus[i];
            }
            if (c.focused >= 0)
                focusOwner = stubs[c.focused];
            // The document counts over all the cases, so only the growth within this round tells
            // anything.
            const int mainBefore = w.doc->mainWindowFocused;
            if (byKey)
                Key(c.forward ? Qt::Key_Tab : Qt::Key_Backtab, c.forward ? Qt::NoModifier : Qt::ShiftModifier);
            else
                w.view->MoveFocus(c.forward);
            if (c.expected == kMain) {
                EXPECT_EQ(w.doc->mainWindowFocused, mainBefore + 1);
                // Handing over to the main window does not take the focus from the element: the
                // pointer stays as it was.
                EXPECT_EQ(focusOwner, c.focused >= 0 ? stubs[c.focused] : nullptr);
            } else {
                EXPECT_EQ(w.doc->mainWindowFocused, mainBefore);
                EXPECT_EQ(focusOwner, stubs[c.expected]);
            }
        }
    }
}

TEST_F(ViewRunTime, EnterMovesOnAsTabAndTheEditorMovesNothing)
{
    RunTimeStub* a = Put(1);
    RunTimeStub* b = Put(2);
    focusOwner = a;
    Key(Qt::Key_Return);
    EXPECT_EQ(focusOwner, b);
    // Enter on the number pad is a separate key in Qt. With two fields it wraps from b back to a.
    Key(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(focusOwner, a);
    Key(Qt::Key_Escape);
    EXPECT_EQ(focusOwner, a);
    // The arrows go to the focused element.
    Key(Qt::Key_Down);
    Key(Qt::Key_Left);
    // Elements receive Windows key codes, 40 for down and 37 for left, not Qt's. Nothing else is
    // in the list, so Enter and Escape were not passed on to the element.
    EXPECT_EQ(a->notes, (std::vector<std::string>{"key 40", "key 37"}));

    w.view->OnModeChanged(0);
    w.view->MoveFocus(true);
    Key(Qt::Key_Return);
    EXPECT_EQ(focusOwner, a);
    EXPECT_EQ(w.view->FocusedElement(), a);   // found in both modes
    // Unlike FocusedElement, this one answers -1 in the editor even though an element holds the
    // focus.
    EXPECT_EQ(w.view->GetFocusedControl(), -1);
}

TEST_F(ViewRunTime, RealFieldsFollowTheirTabOrderNotTheirMaking)
{
    // Made in the order 3, 1, 2: Qt's own chain would follow the making.
    Tav_Edit* third = w.Add(CRect(10, 10, 100, 30), -1, 3);
    Tav_Edit* first = w.Add(CRect(10, 40, 100, 60), -1, 1);
    Tav_Edit* second = w.Add(CRect(10, 70, 100, 90), -1, 2);
    w.Paint();
    // No field has the focus at the start, so the first Tab has to find the smallest order.
    w.view->setFocus();
    std::vector<Tav_Edit*> visited;
    // Four steps over three fields, so the wrap from the last to the first is included.
    for (int i = 0; i < 4; ++i) {
        EditWorld::Press(Qt::Key_Tab);
        // The cast holds because the screen contains nothing but edit fields.
        visited.push_back(static_cast<Tav_Edit*>(w.view->FocusedElement()));
    }
    EXPECT_EQ(visited, (std::vector<Tav_Edit*>{first, second, third, first}));
    EditWorld::Press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(w.view->FocusedElement(), third);
    EditWorld::Press(Qt::Key_Return);
    EXPECT_EQ(w.view->FocusedElement(), first);
    EXPECT_TRUE(EditWorld::Focused(first));
    // One field alone: Tab gives the keyboard to the main window.
    w.screen.Elements().Clear();
    Tav_Edit* only = w.Add(CRect(10, 10, 100, 30), -1, 1);
    w.Paint();
    only->SetFocus();
    ASSERT_TRUE(EditWorld::Focused(only));
    const int before = w.doc->mainWindowFocused;
    EditWorld::Press(Qt::Key_Tab);
    EXPECT_EQ(w.doc->mainWindowFocused, before + 1);
    EXPECT_EQ(QApplication::focusWidget(), w.view.get());
    EXPECT_EQ(only->HasFocus(), 0);
}

TEST_F(ViewRunTime, HintAndHandCursorOverHotElements)
{
    RunTimeStub* pump = Put(-1, CRect(10, 10, 50, 50));
    pump->hot = true;
    pump->hint = QStringLiteral("Pompa P1");
    // Covers the same rectangle as the one before it but comes later in drawing order, so its hint
    // must not appear.
    RunTimeStub* under = Put(-1, CRect(10, 10, 50, 50));
    under->hot = true;
    under->hint = QStringLiteral("pod spodem");
    RunTimeStub* silent = Put(-1, CRect(60, 10, 100, 50));
    silent->hot = true;
    RunTimeStub* label = Put(-1, CRect(110, 10, 150, 50));
    label->hot = true;
    label->hint = QStringLiteral("tylko opis");
    label->clickable = 0;
    // The order of the rows matters: each point without a hint follows one that had a hint, so a
    // text left standing in the status bar would fail.
    const struct {
        const char* what;
        int x, y;
        QString status;
        Qt::CursorShape cursor;
    } cases[] = {
        {"the first hot element in drawing order", 20, 20, QStringLiteral("Pompa P1"), Qt::PointingHandCursor},
        {"clickable without a hint", 70, 20, QStringLiteral("Gotowy ..."), Qt::PointingHandCursor},
        {"a hint that asks for no hand", 120, 20, QStringLiteral("tylko opis"), Qt::ArrowCursor},
        {"over nothing", 200, 200, QStringLiteral("Gotowy ..."), Qt::ArrowCursor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MoveTo(c.x, c.y);
        ASSERT_FALSE(w.doc->statusTexts.empty());
        EXPECT_EQ(w.doc->statusTexts.back(), c.status);
        EXPECT_EQ(w.view->cursor().shape(), c.cursor);
    }
}

TEST_F(ViewRunTime, ControlNotificationsGoToTheElementThatOwnsTheId)
{
    RunTimeStub* cannot = Put(1);   // 2002, cannot take the focus
    cannot->canFocus = false;
    RunTimeStub* a = Put(2);        // 2003
    RunTimeStub* b = Put(3);        // 2004
    // Replaces the id received on adding, so two elements now answer to 2003 and the first drawn
    // has to win.
    b->SetId(2003);                 // the same id, later in drawing order
    w.view->OnControlFocus(2003, 1);
    w.view->OnControlChange(2003);
    w.view->OnControlFocus(2003, 0);
    // The id is valid, but an element that cannot take the focus is not told of it.
    w.view->OnControlFocus(2002, 1);
    // None of these ids belongs to an element's control, and -1 is no control at all.
    for (int outside : {2001, 4001, -1})
        w.view->OnControlChange(outside);
    EXPECT_EQ(a->notes, (std::vector<std::string>{"gained", "changed", "lost"}));
    EXPECT_TRUE(b->notes.empty());
    EXPECT_TRUE(cannot->notes.empty());
    // In the editor the controls tell nothing.
    w.view->OnModeChanged(0);
    w.view->OnControlFocus(2003, 1);
    EXPECT_EQ(a->notes.size(), 3u);
}

TEST_F(ViewRunTime, ButtonClickGoesRoundUntilAnElementAnswers)
{
    RunTimeStub* first = Put(-1);
    RunTimeStub* owner = Put(-1);
    RunTimeStub* after = Put(-1);
    owner->answers = 1;
    // The first element answers 0, so the round goes on; the second answers 1 and ends it, and the
    // third is never asked.
    EXPECT_EQ(w.view->OnControlClicked(2100), 1);
    EXPECT_EQ(first->notes, std::vector<std::string>{"command 2100"});
    EXPECT_EQ(owner->notes, std::vector<std::string>{"command 2100"});
    EXPECT_TRUE(after->notes.empty());
    // In the editor too; an id outside the controls' reaches nobody.
    w.view->OnModeChanged(0);
    EXPECT_EQ(w.view->OnControlClicked(2100), 1);
    EXPECT_EQ(w.view->OnControlClicked(4001), 0);
    // One command in each mode; the id 4001 added none.
    EXPECT_EQ(first->notes.size(), 2u);

    // An answer that empties the screen ends the round there.
    first->onCommand = [this] { w.screen.Elements().Clear(); };
    // Had the round gone on, the second element would have answered 1. The 0 shows that it stopped
    // once the list was emptied from inside the command.
    EXPECT_EQ(w.view->OnControlClicked(2100), 0);
    EXPECT_TRUE(w.screen.Elements().IsEmpty());
}

TEST_F(ViewRunTime, FocusOperationsOfScripts)
{
    // Orders 4, 7 and 7, where the first of the two sevens cannot take the focus. The question and
    // the move treat such a pair differently: CanFocusControl(7) looks at the first alone and says
    // 0, while FocusControl(7) goes on to the second.
    RunTimeStub* a = Put(4);
    RunTimeStub* b = Put(7);
    RunTimeStub* c = Put(7);
    b->canFocus = false;
    EXPECT_EQ(w.view->GetFocusedControl(), -1);
    EXPECT_EQ(w.view->CanFocusControl(4), 1);
    // The first of that Tab order decides.
    EXPECT_EQ(w.view->CanFocusControl(7), 0);
    EXPECT_EQ(w.view->CanFocusControl(9), 0);
    // Focus goes to the first that can take it.
    w.view->FocusControl(7);
    EXPECT_EQ(focusOwner, c);
    EXPECT_EQ(w.view->GetFocusedControl(), 7);
    w.view->UndoFocusedControl();
    EXPECT_EQ(c->notes, std::vector<std::string>{"undo"});
    const int before = w.doc->mainWindowFocused;
    w.view->FocusControl(9);
    // No element has order 9, so the keyboard goes to the main window.
    EXPECT_EQ(w.doc->mainWindowFocused, before + 1);
    // Put on another element first, so a move to order 7 in the editor would be seen.
    focusOwner = a;
    // The editor: none of them.
    w.view->OnModeChanged(0);
    EXPECT_EQ(w.view->GetFocusedControl(), -1);
    EXPECT_EQ(w.view->CanFocusControl(4), 0);
    w.view->FocusControl(7);
    EXPECT_EQ(focusOwner, a);
    // The editor does not fall back on the main window either.
    EXPECT_EQ(w.doc->mainWindowFocused, before + 1);
}

TEST_F(ViewRunTime, AClickOnTheScreenLeavesTheFocusWithTheField)
{
    Tav_Edit* field = w.Add(CRect(10, 10, 100, 30), -1, 1);
    w.Paint();
    field->SetFocus();
    ASSERT_TRUE(EditWorld::Focused(field));
    // Leaves an entry unfinished, so the click is checked for keeping the edit as well as the
    // focus.
    EditWorld::Type(QStringLiteral("12"));
    ASSERT_TRUE(field->IsEdited());
    // A whole click, sent straight to the view. The release lists no button as held, because the
    // only one has just gone up, and pending events are run before the caller checks.
    auto click = [this](int x, int y) {
        const QPointF at(x, y);
        QMouseEvent press(QEvent::MouseButtonPress, at, w.view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(w.view.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w.view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w.view.get(), &release);
        UiDrive::Pump();
    };
    click(200, 200);
    EXPECT_TRUE(EditWorld::Focused(field));
    EXPECT_TRUE(field->IsEdited());
    // With nothing of the view holding the keyboard, a click gives it to the view.
    QApplication::focusWidget()->clearFocus();
    UiDrive::Pump();
    // No widget may hold the keyboard at this point, or the last check could pass without the
    // click having done anything.
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    click(200, 200);
    EXPECT_EQ(QApplication::focusWidget(), w.view.get());
}
