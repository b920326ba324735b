/*
 * Tests message prompts and the settings store, the prompts in two ways. With a ScriptedPrompt
 * alive, Prompt::Show takes its answer from the queue and opens no box. PressOnRealBox instead
 * takes the installed UiServices away, lets Show open a real QMessageBox and works it from a timer
 * that fires while Show is blocked. The installed services and the settings file are process-wide
 * state, so the helper puts the services back, and the settings test points the store at a
 * temporary file before using it.
 */
#include "ScriptedPrompt.h"
#include "platform/SettingsStore.h"
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(Prompt, ScriptedAnswersAreReturnedInOrderAndRecorded)
{
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerYes);
    EXPECT_EQ(Prompt::Show("Zapisać zmiany?", Prompt::YesNoCancel | Prompt::IconQuestion), Prompt::AnswerYes);
    // With nothing queued a box that can be cancelled is cancelled.
    EXPECT_EQ(Prompt::Show("Drugie", Prompt::YesNoCancel), Prompt::AnswerCancel);
    // The default style gets OK, not Cancel as above, though nothing is queued here either.
    EXPECT_EQ(Prompt::Show("Trzecie"), Prompt::AnswerOk);
    EXPECT_EQ(prompt.Texts(), (QStringList{"Zapisać zmiany?", "Drugie", "Trzecie"}));
    // Show was given no caption, so the program name stands in for it.
    EXPECT_EQ(prompt.Requests()[0].caption, "Vitrel2");
}

TEST(SettingsStore, ValuesPersistInTheIniFile)
{
    // Removed with its contents when the test ends, so the ini file must not be needed after that.
    QTemporaryDir dir;
    const QString ini = dir.filePath("v.ini");
    SettingsStore::UseFileForTests(ini);
    // The key is not in the new file yet, so the caller's default of 800 comes back.
    EXPECT_EQ(SettingsStore::GetInt("Ustawienia", "Rozmiar okna X", 800), 800);
    SettingsStore::WriteInt("Ustawienia", "Rozmiar okna X", 1024);
    SettingsStore::WriteString("Porty", "COM1", "/dev/ttyUSB0");
    // The values must be on disk before the file is opened again, or the reads below would prove
    // nothing about persistence.
    SettingsStore::Sync();
    SettingsStore::UseFileForTests(ini);   // read back from disk
    // The default differs from the stored 1024, so a lost value would show up as 800.
    EXPECT_EQ(SettingsStore::GetInt("Ustawienia", "Rozmiar okna X", 800), 1024);
    EXPECT_EQ(SettingsStore::GetString("Porty", "COM1"), "/dev/ttyUSB0");
    EXPECT_TRUE(SettingsStore::Contains("Porty", "COM1"));
    SettingsStore::Remove("Porty", "COM1");
    EXPECT_FALSE(SettingsStore::Contains("Porty", "COM1"));
}

namespace {

// Shows a real box with no answerer installed and presses one of its buttons (or Escape).
int PressOnRealBox(unsigned style, QMessageBox::StandardButton press, QString* title = nullptr,
                   QMessageBox::Icon* icon = nullptr)
{
    // Install hands back the services it replaces; they are kept for the restore after Show.
    UiServices* previous = UiServices::Install(nullptr);
    // Queued before Show, because Show does not return until the box closes; the timer fires in
    // the box's own event loop. The copied title and icon pointers stay valid, since the caller is
    // still waiting in this function.
    QTimer::singleShot(0, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box";
            return;
        }
        // Title and icon are read before the press, while the box is still open.
        if (title)
            *title = box->windowTitle();
        if (icon)
            *icon = box->icon();
        if (press == QMessageBox::NoButton) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box, &escape);
        } else if (QAbstractButton* b = box->button(press)) {
            b->click();
        } else {
            ADD_FAILURE() << "the box has no such button";
            // Without this the box would stay open and Show would never return, hanging the run
            // instead of failing it.
            box->done(0);
        }
    });
    const int answer = Prompt::Show(QStringLiteral("Pytanie"), style);
    UiServices::Install(previous);
    return answer;
}

}   // namespace

TEST(Prompt, RealBoxesGiveTheAnswerNumberOfThePressedButton)
{
    struct Case {
        unsigned style;
        QMessageBox::StandardButton press;   // NoButton: Escape
        int answer;
    };
    // The same key gives different answers by style: Escape on a lone OK box counts as OK, but on
    // OkCancel and YesNoCancel it counts as Cancel.
    const Case cases[] = {
        {Prompt::Ok, QMessageBox::Ok, Prompt::AnswerOk},
        {Prompt::Ok, QMessageBox::NoButton, Prompt::AnswerOk},
        {Prompt::OkCancel, QMessageBox::Ok, Prompt::AnswerOk},
        {Prompt::OkCancel, QMessageBox::NoButton, Prompt::AnswerCancel},
        {Prompt::AbortRetryIgnore, QMessageBox::Abort, Prompt::AnswerAbort},
        {Prompt::AbortRetryIgnore, QMessageBox::Retry, Prompt::AnswerRetry},
        {Prompt::AbortRetryIgnore, QMessageBox::Ignore, Prompt::AnswerIgnore},
        {Prompt::YesNoCancel, QMessageBox::Yes, Prompt::AnswerYes},
        {Prompt::YesNoCancel, QMessageBox::No, Prompt::AnswerNo},
        {Prompt::YesNoCancel, QMessageBox::NoButton, Prompt::AnswerCancel},
        {Prompt::YesNo, QMessageBox::No, Prompt::AnswerNo},
        {Prompt::YesNo, QMessageBox::Yes, Prompt::AnswerYes},
        {Prompt::RetryCancel, QMessageBox::Retry, Prompt::AnswerRetry},
        {Prompt::RetryCancel, QMessageBox::Cancel, Prompt::AnswerCancel},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PressOnRealBox(c.style, c.press), c.answer) << "style " << c.style << " button " << c.press;
}

TEST(Prompt, RealBoxCarriesTheProgramNameAndTheIcon)
{
    struct Case {
        unsigned icon;
        QMessageBox::Icon shown;
    };
    for (const Case& c : {Case{Prompt::IconError, QMessageBox::Critical}, Case{Prompt::IconQuestion, QMessageBox::Question},
                          Case{Prompt::IconWarning, QMessageBox::Warning},
                          Case{Prompt::IconInformation, QMessageBox::Information}}) {
        QString title;
        // No case expects NoIcon, so an icon that was never read from the box fails the
        // comparison.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        EXPECT_EQ(PressOnRealBox(Prompt::Ok | c.icon, QMessageBox::Ok, &title, &icon), Prompt::AnswerOk);
        EXPECT_EQ(title, QStringLiteral("Vitrel2"));
        EXPECT_EQ(icon, c.shown) << c.icon;
    }
}

TEST(Prompt, RealBoxBreaksALineOnceForEitherPairOfCarriageReturnAndLineFeed)
{
    UiServices* previous = UiServices::Install(nullptr);
    QString shown;
    // Capturing by reference works because Show below runs this before shown goes out of scope.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->done(0);
        }
    });
    // The text holds one LF CR pair and one CR LF pair. Each must become a single line feed,
    // giving three lines; breaking at every CR and LF would give five, two of them blank.
    Prompt::Show(QStringLiteral("Błąd transmisji!\n\rSprawdź połączenia !\r\nUruchom ponownie program !"),
                 Prompt::Ok | Prompt::IconError);
    UiServices::Install(previous);
    EXPECT_EQ(shown, QStringLiteral("Błąd transmisji!\nSprawdź połączenia !\nUruchom ponownie program !"));
}
