/*
 * Tests the one-line text prompt XNazwaProf: its caption, its length limit, and the text GetText
 * returns after OK and after a cancel. The limit works in two places, on typing and again on OK,
 * because a text given through SetText may already be longer.
 */
#include "core/ui/XNazwaProf.h"
#include "platform/DialogCheck.h"
#include "common/UiDrive.h"
#include "ScriptedPrompt.h"
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// A dialog that drive leaves open is rejected, so exec() returns and the test can fail on the
// result instead of waiting.
int RunNamePrompt(XNazwaProf& prompt, std::function<void()> drive)
{
    QTimer::singleShot(0, &prompt, [&prompt, drive] {
        EXPECT_EQ(QApplication::activeModalWidget(), &prompt);
        drive();
        if (prompt.isVisible())
            prompt.reject();
    });
    return prompt.exec();
}

}   // namespace

TEST(XNazwaProf, DefaultsShowTheTextSelectedAndStopTypingAtTheLimit)
{
    XNazwaProf prompt;
    prompt.SetText(QStringLiteral("Kocioł"));
    QString seen;
    const int result = RunNamePrompt(prompt, [&] {
        EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Nowy Projekt"));
        QLineEdit* edit = prompt.TextEdit();
        EXPECT_EQ(prompt.focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("Kocioł"));
        EXPECT_EQ(edit->maxLength(), 40);
        // Typing replaces the selected text and stops at 40 characters.
        UiDrive::TypeText(edit, QString(45, u'ż'));
        // Taken before Return, to tell what the edit held from what the prompt stored.
        seen = edit->text();
        UiDrive::PressKey(edit, Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(seen, QString(40, u'ż'));
    EXPECT_EQ(prompt.GetText(), QString(40, u'ż'));
}

TEST(XNazwaProf, CaptionLimitAndCancel)
{
    XNazwaProf prompt;
    prompt.SetCaption(QStringLiteral("Wprowadź tekst"));
    prompt.SetMaxLength(128);
    prompt.SetText(QStringLiteral("stary"));
    const int result = RunNamePrompt(prompt, [&] {
        EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Wprowadź tekst"));
        EXPECT_EQ(prompt.TextEdit()->maxLength(), 128);
        prompt.TextEdit()->setText(QStringLiteral("nowy"));
        UiDrive::PressKey(prompt.TextEdit(), Qt::Key_Escape);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    // The cancelled "nowy" is dropped and GetText still returns what SetText gave.
    EXPECT_EQ(prompt.GetText(), QStringLiteral("stary"));
}

TEST(XNazwaProf, ALongerNameIsShownWholeButNotConfirmedUntilItFits)
{
    const QString longName(50, u'a');
    XNazwaProf prompt;
    prompt.SetText(longName);
    ScriptedPrompt messages;
    const int result = RunNamePrompt(prompt, [&] {
        QLineEdit* edit = prompt.TextEdit();
        // QLineEdit cuts a text to its maxLength, so all 50 characters appear only if the limit of
        // 40 does not apply to this edit yet.
        EXPECT_EQ(edit->text(), longName);
        prompt.OkButton()->click();
        EXPECT_TRUE(prompt.isVisible());
        EXPECT_EQ(messages.Texts(), QStringList{DialogCheck::TooLongMessage(40)});
        EXPECT_EQ(edit->selectedText(), longName);
        // Exactly 40 characters is the longest name that passes.
        edit->setText(longName.left(40));
        prompt.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(prompt.GetText(), longName.left(40));
}
