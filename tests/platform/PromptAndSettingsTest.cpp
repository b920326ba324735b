#include "ScriptedPrompt.h"
#include "platform/SettingsStore.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Prompt, ScriptedAnswersAreReturnedInOrderAndRecorded)
{
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerYes);
    EXPECT_EQ(Prompt::Show("Zapisać zmiany?", Prompt::YesNoCancel | Prompt::IconQuestion), Prompt::AnswerYes);
    // With nothing queued a box that can be cancelled is cancelled.
    EXPECT_EQ(Prompt::Show("Drugie", Prompt::YesNoCancel), Prompt::AnswerCancel);
    EXPECT_EQ(Prompt::Show("Trzecie"), Prompt::AnswerOk);
    EXPECT_EQ(prompt.Texts(), (QStringList{"Zapisać zmiany?", "Drugie", "Trzecie"}));
    EXPECT_EQ(prompt.Requests()[0].caption, "Vitrel2");
}

TEST(SettingsStore, ValuesPersistInTheIniFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath("v.ini");
    SettingsStore::UseFileForTests(ini);
    EXPECT_EQ(SettingsStore::GetInt("Ustawienia", "Rozmiar okna X", 800), 800);
    SettingsStore::WriteInt("Ustawienia", "Rozmiar okna X", 1024);
    SettingsStore::WriteString("Porty", "COM1", "/dev/ttyUSB0");
    SettingsStore::Sync();
    SettingsStore::UseFileForTests(ini);   // read back from disk
    EXPECT_EQ(SettingsStore::GetInt("Ustawienia", "Rozmiar okna X", 800), 1024);
    EXPECT_EQ(SettingsStore::GetString("Porty", "COM1"), "/dev/ttyUSB0");
    EXPECT_TRUE(SettingsStore::Contains("Porty", "COM1"));
    SettingsStore::Remove("Porty", "COM1");
    EXPECT_FALSE(SettingsStore::Contains("Porty", "COM1"));
}
