#include "OperatorStop.h"
#include "platform/EventWaits.h"
#include "platform/RunStopBox.h"
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

// Alt+R presses the stop box's "Przerwij" whatever window has the focus while the box is up. The
// operator types into a field of the main window, whose menu "&Raporty" has that key too, or of a
// dialog over it, so the box came without taking the focus from him. The run stops, the menu never
// opens, and the field gets only his digits, held by the run and given after it.
TEST(EventWaits, AltRReachesTheStopBoxFromTheWindowTypedInto)
{
    for (bool inDialog : {false, true}) {
        SCOPED_TRACE(inDialog ? "a dialog's field" : "the main window's field");
        QMainWindow main;
        QMenu* reports = main.menuBar()->addMenu(QStringLiteral("&Raporty"));
        reports->addAction(QStringLiteral("Dzienny"));
        auto* mainField = new QLineEdit;
        main.setCentralWidget(mainField);
        main.resize(300, 200);
        main.show();
        QDialog dialog(&main);
        auto* dialogField = new QLineEdit(&dialog);
        QLineEdit* field = inDialog ? dialogField : mainField;
        QWidget* window = field->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }));
        field->setFocus();

        // His keys as the window system gives them to the window that has the focus, a tenth of a
        // second apart, from inside the run's turns.
        const auto give = [](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text = {}) {
            if (QWindow* to = QGuiApplication::focusWindow())
                qt_handleKeyEvent(to, type, key, modifiers, text);
        };
        int typed = 0;
        bool altR = false;
        bool boxFocused = false;
        bool menuOpened = false;
        QTimer typist;
        QObject::connect(&typist, &QTimer::timeout, [&] {
            menuOpened = menuOpened || reports->isVisible();
            if (typed < 3) {
                const QString digit = QString::number(++typed);
                give(QEvent::KeyPress, Qt::Key_0 + typed, Qt::NoModifier, digit);
                give(QEvent::KeyRelease, Qt::Key_0 + typed, Qt::NoModifier, digit);
                return;
            }
            RunStopBox* box = OperatorStop::Shown();
            if (altR || !box)
                return;
            altR = true;
            boxFocused = QGuiApplication::focusWindow() == box->windowHandle();
            give(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
            give(QEvent::KeyPress, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
            give(QEvent::KeyRelease, Qt::Key_R, Qt::AltModifier, QStringLiteral("r"));
            give(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        });
        typist.start(100);
        bool stopped = false;
        {
            // A run that goes on until it is stopped; should the key not stop it, it ends a while later.
            EventWaits::Hold hold(QStringLiteral("Skrypt"), QStringLiteral("Trwa skrypt..."));
            QElapsedTimer ran;
            ran.start();
            while (!(stopped = hold.Turn()) && ran.elapsed() < 5000)
                QThread::msleep(5);
        }
        EXPECT_TRUE(QTest::qWaitFor([] { return !EventWaits::InputKept(); }));
        QTest::qWait(100);
        typist.stop();
        EXPECT_TRUE(altR);
        EXPECT_TRUE(stopped);
        EXPECT_FALSE(boxFocused);
        EXPECT_FALSE(menuOpened || reports->isVisible());
        EXPECT_EQ(field->text(), QStringLiteral("123"));
    }
}
