#include "platform/HeldInput.h"
#include "platform/InputPlaces.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using Clock = HeldInput::Clock;
using std::chrono::milliseconds;

// A screen: one surface whose places the operator clicks and whose keys are its commands.
class Screen : public QWidget, public InputPlaces {
public:
    Screen() { setFocusPolicy(Qt::StrongFocus); }
    QByteArray PlaceAt(const QPoint&) const override { return look; }
    QString keys;
    QByteArray look = "pompa";

protected:
    void keyPressEvent(QKeyEvent* event) override { keys += event->text(); }
};

// An entry dialog (a line and a button) over a main window that shows a screen and a field of it.
class HeldInputTest : public ::testing::Test {
protected:
    QMainWindow main;
    Screen* screen = new Screen;
    QLineEdit* field = new QLineEdit(screen);
    QDialog dialog;
    QLineEdit* line = new QLineEdit(&dialog);
    QLineEdit* second = new QLineEdit(&dialog);
    QPushButton* button = new QPushButton(QStringLiteral("OK"), &dialog);
    QPushButton* pump = new QPushButton(QStringLiteral("Stop pompy"), screen);
    QAction* command = new QAction(&main);
    int clicks = 0;
    int pumpClicks = 0;
    int commands = 0;
    HeldInput held;

    void SetUp() override
    {
        field->setGeometry(10, 10, 100, 24);
        pump->setGeometry(150, 10, 100, 24);
        QObject::connect(pump, &QPushButton::clicked, [this] { ++pumpClicks; });
        command->setShortcut(QKeySequence(Qt::AltModifier | Qt::Key_1));
        main.addAction(command);
        QObject::connect(command, &QAction::triggered, [this] { ++commands; });
        main.setCentralWidget(screen);
        main.resize(400, 300);
        main.show();
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(line);
        layout->addWidget(second);
        layout->addWidget(button);
        button->setAutoDefault(false);
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        // The focus as the program follows it: the held input hears where it goes.
        const auto moved = [this] {
            if (QWindow* window = QGuiApplication::focusWindow())
                held.FocusNowAt(window, QApplication::focusWidget());
        };
        QObject::connect(qApp, &QApplication::focusChanged, &dialog, moved);
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, &dialog, moved);
    }

    void Focus(QWidget* widget)
    {
        QWidget* window = widget->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([window] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
        if (widget == window)
            return;
        // As his Tab brings it there: a fresh act on a field that took no keys since a drop.
        widget->clearFocus();
        widget->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
    // Keys typed `ago` (the last one), a tenth of a second apart, to the window that has the focus.
    void HoldTyped(const QString& text, milliseconds ago, Qt::KeyboardModifiers modifiers = Qt::NoModifier, size_t level = 0)
    {
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_NE(window, nullptr);
        const Clock::time_point last = Clock::now() - ago;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const Clock::time_point at = last - milliseconds(100) * (text.size() - 1 - i);
            const QString one = modifiers & Qt::AltModifier ? QString() : text.mid(i, 1);
            const int key = text[i] == u'\t' ? int(Qt::Key_Tab) : Qt::Key_0 + text[i].digitValue();
            held.Hold(window, QKeyEvent(QEvent::KeyPress, key, modifiers, one), level, at);
            held.Hold(window, QKeyEvent(QEvent::KeyRelease, key, modifiers, one), level, at);
        }
    }
    // A left click at the middle of the widget (or at that point of it), given `ago` to its window;
    // a double click when asked.
    void HoldClick(QWidget* widget, milliseconds ago, size_t level = 0, std::optional<QPoint> point = {},
                   bool twice = false)
    {
        QWidget* top = widget->window();
        const QPointF at(widget->mapTo(top, point.value_or(widget->rect().center())));
        const QPointF global(top->mapToGlobal(at));
        const Clock::time_point when = Clock::now() - ago;
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            held.Hold(top->windowHandle(),
                      QMouseEvent(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier),
                      level, when);
            if (i == 1)
                held.Hold(top->windowHandle(),
                          QMouseEvent(QEvent::MouseButtonDblClick, at, at, global, Qt::LeftButton, Qt::LeftButton,
                                      Qt::NoModifier),
                          level, when);
            held.Hold(top->windowHandle(),
                      QMouseEvent(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier),
                      level, when);
        }
    }
    // A turn of the wheel over the middle of the widget, given `ago` to its window.
    void HoldWheel(QWidget* widget, milliseconds ago)
    {
        QWidget* top = widget->window();
        const QPointF at(widget->mapTo(top, widget->rect().center()));
        held.Hold(top->windowHandle(),
                  QWheelEvent(at, top->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false),
                  0, Clock::now() - ago);
    }
    // A key (Alt alone, Shift alone) pressed and let go `ago` to the window that has the focus.
    void HoldKey(Qt::Key key, Qt::KeyboardModifiers whilePressed, milliseconds ago)
    {
        QWindow* window = QGuiApplication::focusWindow();
        ASSERT_NE(window, nullptr);
        held.Hold(window, QKeyEvent(QEvent::KeyPress, key, whilePressed), 0, Clock::now() - ago);
        held.Hold(window, QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier), 0, Clock::now() - ago);
    }
    void GiveAll(size_t level = 0)
    {
        while (held.GiveNext(level)) {
        }
    }
};

}   // namespace

// What is typed into a dialog or a field goes on whole however long it waited; a click and a key to
// a screen only within half a second of their coming, and a key with Alt (a menu's) to the main
// window is a command of it, not typing.
TEST_F(HeldInputTest, TypedKeysWaitAnyTimeClicksAndScreenKeysHalfASecond)
{
    enum Kind { kDialogKeys, kFieldKeys, kScreenKeys, kAltToField, kClick, kAltAloneThenFieldKeys };
    const struct {
        const char* what;
        Kind kind;
        int agoMs;
        bool given;
    } cases[] = {
        {"keys typed into a dialog, 3 s ago", kDialogKeys, 3000, true},
        {"keys typed into a dialog just now", kDialogKeys, 0, true},
        {"keys typed into a screen's field, 3 s ago", kFieldKeys, 3000, true},
        {"keys to a screen just now", kScreenKeys, 100, true},
        {"keys to a screen, 0.8 s ago", kScreenKeys, 800, false},
        {"an Alt key to a screen's field just now", kAltToField, 100, true},
        {"an Alt key to a screen's field, 0.8 s ago", kAltToField, 800, false},
        {"a click on a dialog's button just now", kClick, 100, true},
        {"a click on a dialog's button, 0.8 s ago", kClick, 800, false},
        // Alone it acts on nothing: dropped, it takes nothing along.
        {"Alt alone to the main window, 0.8 s ago, then keys typed into its field", kAltAloneThenFieldKeys, 800, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line->clear();
        field->clear();
        screen->keys.clear();
        clicks = 0;
        commands = 0;
        const milliseconds ago(c.agoMs);
        switch (c.kind) {
        case kDialogKeys: Focus(line), HoldTyped(QStringLiteral("1234567890"), ago); break;
        case kFieldKeys: Focus(field), HoldTyped(QStringLiteral("1234"), ago); break;
        case kScreenKeys: Focus(screen), HoldTyped(QStringLiteral("12"), ago); break;
        case kAltToField: Focus(field), HoldTyped(QStringLiteral("1"), ago, Qt::AltModifier); break;
        case kClick: Focus(line), HoldClick(button, ago); break;
        case kAltAloneThenFieldKeys:
            Focus(field), HoldKey(Qt::Key_Alt, Qt::AltModifier, ago), HoldTyped(QStringLiteral("12"), milliseconds(0));
            break;
        }
        EXPECT_TRUE(held.TypingFrom(0) == (c.kind == kDialogKeys || c.kind == kFieldKeys || c.kind == kAltAloneThenFieldKeys));
        // Nothing acts while it is held.
        EXPECT_TRUE(line->text().isEmpty() && field->text().isEmpty() && screen->keys.isEmpty() && clicks == 0
                    && commands == 0);
        GiveAll();
        EXPECT_TRUE(held.Empty());
        switch (c.kind) {
        case kDialogKeys: EXPECT_EQ(line->text(), c.given ? QStringLiteral("1234567890") : QString()); break;
        case kFieldKeys: EXPECT_EQ(field->text(), c.given ? QStringLiteral("1234") : QString()); break;
        case kScreenKeys: EXPECT_EQ(screen->keys, c.given ? QStringLiteral("12") : QString()); break;
        case kAltToField: EXPECT_EQ(commands, c.given ? 1 : 0); break;
        case kClick: EXPECT_EQ(clicks, c.given ? 1 : 0); break;
        case kAltAloneThenFieldKeys: EXPECT_EQ(field->text(), QStringLiteral("12")); break;
        }
    }
}

// An event that cannot be given is dropped with every later one of its window, never a part: a
// click past its half second drops the keys typed after it into that window, however fresh; the
// other window's input goes on. What the operator types later into that window's field completes
// nothing either: the field keeps what it held and takes no key until he clicks into it afresh.
TEST_F(HeldInputTest, WhatCannotBeGivenTakesTheRestOfItsWindowAlong)
{
    Focus(line);
    Focus(field);
    field->setText(QStringLiteral("9"));
    HoldClick(screen, milliseconds(800));
    HoldTyped(QStringLiteral("12"), milliseconds(0));
    HoldClick(button, milliseconds(0));
    GiveAll();
    EXPECT_EQ(field->text(), QStringLiteral("9"));
    EXPECT_EQ(clicks, 1);

    HoldTyped(QStringLiteral("34"), milliseconds(0));
    GiveAll();
    QTest::keyClicks(field, QStringLiteral("56"));
    EXPECT_EQ(field->text(), QStringLiteral("9"));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClicks(field, QStringLiteral("78"));
    EXPECT_EQ(field->text(), QStringLiteral("978"));
}

// A click, a double click or a wheel turn inside the field that has the focus only moves its caret
// or its selection: it waits as the keys typed after it do and is given before them, while that
// field kept the focus and its place. Anywhere else a click is judged by its half second; one that
// is dropped takes the keys along and leaves the field as it was, guarded. The field holds "12",
// all selected, as a value dialog opens; "34" is typed after the pointer.
TEST_F(HeldInputTest, AClickIntoTheFocusedFieldIsTypedInput)
{
    dialog.resize(300, 200);
    const struct {
        const char* what;
        std::function<void()> pointer;
        std::function<void()> meanwhile;
        const char* text;
    } cases[] = {
        {"a click into it", [&] { HoldClick(line, milliseconds(800)); }, {}, "1234"},
        {"a double click into it", [&] { HoldClick(line, milliseconds(800), 0, QPoint(2, 10), true); }, {}, "34"},
        {"a wheel turn on it", [&] { HoldWheel(line, milliseconds(800)); }, {}, "34"},
        {"a click into the other field", [&] { HoldClick(second, milliseconds(800)); }, {}, "12"},
        {"a click on the dialog's frame", [&] { HoldClick(&dialog, milliseconds(800), 0, QPoint(2, 2)); }, {}, "12"},
        {"a click into it, the dialog moved meanwhile", [&] { HoldClick(line, milliseconds(800)); },
         [&] { dialog.move(dialog.pos() + QPoint(40, 30)); }, "12"},
        {"a click into it, the focus away and back meanwhile", [&] { HoldClick(line, milliseconds(800)); },
         [&] {
             second->setFocus();
             line->setFocus();
         },
         "12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Focus(line);
        line->setText(QStringLiteral("12"));
        line->selectAll();
        c.pointer();
        HoldTyped(QStringLiteral("34"), milliseconds(0));
        EXPECT_TRUE(held.TypingFrom(0));
        if (c.meanwhile)
            c.meanwhile();
        GiveAll();
        EXPECT_EQ(line->text(), QString::fromUtf8(c.text));
        const bool whole = line->text().contains(u'3');
        EXPECT_EQ(HeldInput::Guarded(line), !whole);
        EXPECT_FALSE(HeldInput::Guarded(second));
    }
}

// A guarded field takes no key, Return included (the dialog's default button stays up), until the
// operator acts on it afresh: a click into it, a Tab to it, the dialog shown again, a click into it
// that a later run held. Escape and Tab go on past it; the focus given back to it (a box that came
// and went, the program) is not his act.
TEST_F(HeldInputTest, AGuardedFieldTakesKeysOnlyAfterAFreshAct)
{
    button->setDefault(true);
    QDialog box;
    box.resize(100, 50);
    const auto backInDialog = [&] {
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    };
    const struct {
        const char* what;
        std::function<void()> act;
        bool takes;
    } cases[] = {
        {"a click into it", [&] { QTest::mouseClick(line, Qt::LeftButton); }, true},
        {"Tab out of it and back", [&] {
             QTest::keyClick(line, Qt::Key_Tab);
             QTest::keyClick(second, Qt::Key_Backtab);
         }, true},
        {"the dialog shown again", [&] {
             dialog.hide();
             Focus(&main);
             dialog.show();
             backInDialog();
             line->setFocus();
         }, true},
        {"a click into it held by a later run", [&] {
             HoldClick(line, milliseconds(0));
             GiveAll();
         }, true},
        {"nothing", [] {}, false},
        {"a box came and went", [&] {
             Focus(&box);
             box.hide();
             backInDialog();
         }, false},
        {"the focus set by the program", [&] {
             second->setFocus();
             line->setFocus();
         }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Focus(line);
        line->setText(QStringLiteral("12"));
        HoldClick(&dialog, milliseconds(800), 0, QPoint(2, 2));
        HoldTyped(QStringLiteral("34"), milliseconds(0));
        GiveAll();
        ASSERT_TRUE(HeldInput::Guarded(line));
        QTest::keyClicks(line, QStringLiteral("56"));
        QTest::keyClick(line, Qt::Key_Return);
        EXPECT_EQ(line->text(), QStringLiteral("12"));
        EXPECT_EQ(clicks, 0);
        c.act();
        ASSERT_EQ(QApplication::focusWidget(), line);
        line->end(false);
        QTest::keyClicks(line, QStringLiteral("7"));
        EXPECT_EQ(line->text(), c.takes ? QStringLiteral("127") : QStringLiteral("12"));
        clicks = 0;
    }
    // Escape goes on to the dialog.
    Focus(line);
    HoldClick(&dialog, milliseconds(800), 0, QPoint(2, 2));
    GiveAll();
    ASSERT_TRUE(HeldInput::Guarded(line));
    QTest::keyClick(line, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// Keys held for a widget that lost the focus meanwhile (a box that came over the dialog, another
// widget of it) are never given, even once the focus is back; the focus that the keys given move
// themselves (a Tab) takes the rest along, as typed ahead.
TEST_F(HeldInputTest, KeysGoOnlyWhereTheFocusStayedWhileTheyWaited)
{
    QDialog box;
    box.resize(100, 50);
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        const char* line;
        const char* second;
    } cases[] = {
        {"the focus stayed", [] {}, "12", ""},
        {"a box took the focus and gave it back",
         [&] {
             Focus(&box);
             box.hide();
             Focus(line);
         },
         "", ""},
        {"another widget of the dialog took it", [&] { second->setFocus(); }, "", ""},
        {"the keys' own Tab moved it", {}, "12", "34"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        line->clear();
        second->clear();
        Focus(line);
        HoldTyped(c.meanwhile ? QStringLiteral("12") : QStringLiteral("12\t34"), milliseconds(2000));
        if (c.meanwhile)
            c.meanwhile();
        GiveAll();
        EXPECT_EQ(line->text(), QString::fromUtf8(c.line));
        EXPECT_EQ(second->text(), QString::fromUtf8(c.second));
    }
}

// A held click's age is counted when it is given: one given after an earlier held click opened a
// window that stayed up past half a second never acts, though it was fresh when the giving began.
TEST_F(HeldInputTest, AClickIsJudgedWhenItIsGiven)
{
    auto* opens = new QPushButton(QStringLiteral("Otwórz"), screen);
    opens->setGeometry(10, 50, 100, 24);
    auto* start = new QPushButton(QStringLiteral("Start pompy"), screen);
    start->setGeometry(10, 90, 100, 24);
    int started = 0;
    QObject::connect(start, &QPushButton::clicked, [&] { ++started; });
    opens->show();
    start->show();
    bool opened = false;
    QObject::connect(opens, &QPushButton::clicked, [&] {
        opened = true;
        QDialog waits(&main);
        QTimer::singleShot(700, &waits, &QDialog::accept);
        waits.exec();
    });
    Focus(screen);
    HoldClick(opens, milliseconds(0));
    HoldClick(start, milliseconds(0));
    GiveAll();
    EXPECT_TRUE(opened);
    EXPECT_EQ(started, 0);
}

// The box that takes the place of held input drops only what would be dropped if given now: what is
// typed waits on; the window whose click it dropped gives nothing held after it either. Input of a
// level is given only when that level's turn comes.
TEST_F(HeldInputTest, TheBoxDropsOnlyWhatWouldBeDroppedAnyway)
{
    Focus(line);
    HoldTyped(QStringLiteral("12"), milliseconds(2000));
    HoldClick(screen, milliseconds(800));
    HoldClick(pump, milliseconds(100));
    held.DropStale(0, Clock::now());
    EXPECT_TRUE(held.TypingFrom(0));
    HoldClick(pump, milliseconds(0));
    // A run over a window that the first one waited on: its input comes first.
    HoldTyped(QStringLiteral("3"), milliseconds(0), Qt::NoModifier, 1);
    ASSERT_TRUE(held.GiveNext(1));
    ASSERT_TRUE(held.GiveNext(1));
    EXPECT_FALSE(held.GiveNext(1));
    EXPECT_EQ(line->text(), QStringLiteral("3"));
    GiveAll();
    EXPECT_EQ(line->text(), QStringLiteral("312"));
    EXPECT_EQ(pumpClicks, 0);
}
