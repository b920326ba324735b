#include "EditTestWorld.h"
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

// The run-time keyboard in a window built as the program's: a main window with a tool bar whose
// central widget is the view, the editor first and run time entered later. Keys come through the
// window system, so they go wherever the window gives them. These cases run offscreen with the
// others and once more on a real X display (the ctest test screens_xvfb_keyboard).

namespace {

struct KeyboardWorld {
    TextDispProject project;
    TestScreen screen;
    EditTestHost host;
    QMainWindow main;
    CVitrel2View* view = nullptr;

    KeyboardWorld()
    {
        host.project = &project;
        host.screen = &screen;
        view = new CVitrel2View(&main);
        view->SetDocument(std::make_unique<EditViewDocument>(screen));
        view->SetScreen(&screen);
        main.setCentralWidget(view);
        main.addToolBar(QStringLiteral("Start"))->addAction(QStringLiteral("Start"));
        main.resize(400, 300);
        view->OnModeChanged(0);
        main.show();
        main.activateWindow();
        host.window = view;
    }
    ~KeyboardWorld()
    {
        // The controls go with the view; the fields then find theirs gone.
        delete view;
        screen.Elements().Clear();
    }

    bool Active() { return QTest::qWaitForWindowActive(&main); }
    // Fields made in the order of the Tab orders given.
    std::vector<Tav_Edit*> Fields(std::initializer_list<int> tabOrders)
    {
        std::vector<Tav_Edit*> made;
        int top = 10;
        for (const int order : tabOrders) {
            auto field = std::make_unique<Tav_Edit>();
            field->SetRect(CRect(10, top, 110, top + 24));
            field->SetPoint(TextDispProject::kLicznik);
            Tav_Edit::Params params = field->GetParams();
            params.tabOrder = order;
            field->SetParams(params);
            made.push_back(field.get());
            screen.AddElement(std::move(field));
            top += 40;
        }
        return made;
    }
    // Run time shows the screen: the mode, the complete update, the paint that makes the controls.
    void StartRunTime()
    {
        view->OnModeChanged(1);
        view->OnUpdate(CVitrel2View::HINT_PELNY);
        view->Invalidate(true);
        view->UpdateCanvas();
        QApplication::processEvents();
    }
    void Key(Qt::Key key) { QTest::keyClick(main.windowHandle(), key); }
    static bool Focused(Tav_Edit* field) { return EditWorld::Focused(field); }
};

}   // namespace

TEST(RunTimeKeyboard, TabOrEnterFromNothingReachesTheFirstField)
{
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(key == Qt::Key_Tab ? "Tab" : "Enter");
        KeyboardWorld w;
        ASSERT_TRUE(w.Active());
        // Made in the order 2, 1: the window's own chain would follow the making.
        const std::vector<Tav_Edit*> fields = w.Fields({2, 1});
        w.StartRunTime();
        EXPECT_EQ(w.view->FocusedElement(), nullptr);
        w.Key(key);
        EXPECT_TRUE(KeyboardWorld::Focused(fields[1]));
        EXPECT_EQ(w.view->FocusedElement(), fields[1]);
        w.Key(key);
        EXPECT_TRUE(KeyboardWorld::Focused(fields[0]));
        // Typing goes into the field, and Enter stores it.
        w.Key(Qt::Key_4);
        w.Key(Qt::Key_2);
        EXPECT_EQ(EditWorld::TextOf(fields[0]), QStringLiteral("42"));
        w.Key(Qt::Key_Return);
        EXPECT_EQ(w.project.space.GetValue(TextDispProject::kLicznik), 42);
        EXPECT_TRUE(KeyboardWorld::Focused(fields[1]));
    }
}

TEST(RunTimeKeyboard, AFieldThatHasTheFocusKeepsItWhenTheScreenIsUpdated)
{
    KeyboardWorld w;
    ASSERT_TRUE(w.Active());
    const std::vector<Tav_Edit*> fields = w.Fields({1, 2});
    w.StartRunTime();
    w.Key(Qt::Key_Tab);
    w.Key(Qt::Key_Tab);
    ASSERT_TRUE(KeyboardWorld::Focused(fields[1]));
    w.view->OnUpdate(CVitrel2View::HINT_PELNY);
    w.view->OnModeChanged(1);
    EXPECT_TRUE(KeyboardWorld::Focused(fields[1]));
}
