// The screens section with the program's own dialogs, driven as a user would.
#include "ScreenSectionFixture.h"
#include "automation/ModalSteps.h"
#include "common/UiDrive.h"
#include "core/ui/XNazwaProf.h"
#include "screens/ui/XOtwObraz.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Screens 0 .. count-1 titled as given, each with one element tagged 10 + N.
struct ScreenDialogProject {
    // Members are destroyed in reverse order, so the section goes first, then the project with its
    // files, then the element types.
    SectionElementTypes types;
    SectionProject project;
    TpObrazy screens;

    explicit ScreenDialogProject(const QStringList& titles)
    {
        for (int n = 0; n < titles.size(); ++n)
            project.Put(n, ScreenBytes::Head(4, titles[n], 0)
                               .Count(1)
                               .Element(ELEM_LINIA, 10 + n, CRect(n, n, n + 5, n + 5))
                               .Bytes());
        // The list is built from the files on disk, so the screens have to be written before this
        // call.
        screens.LoadScreenList(project.ProjectPath());
    }
};

// Builds the step that answers one name prompt. The old text must be fully selected when the
// prompt opens, because the typed text is meant to replace it and not to be appended.
std::function<void(XNazwaProf*)> TypeScreenName(const QString& caption, const QString& shown, const QString& typed)
{
    // Captured by value: the step runs later, inside the modal call, when the parameters of this
    // function are gone.
    return [=](XNazwaProf* prompt) {
        EXPECT_EQ(prompt->windowTitle(), caption);
        EXPECT_EQ(prompt->TextEdit()->text(), shown);
        EXPECT_EQ(prompt->TextEdit()->selectedText(), shown);
        UiDrive::TypeText(prompt->TextEdit(), typed);
        UiDrive::PressKey(prompt->TextEdit(), Qt::Key_Return);
    };
}

}   // namespace

TEST(TpObrazyDialogs, NewScreenAndSaveAsThroughTheNamePrompt)
{
    // Two screens exist, so the prompt proposes "plansza" with count + 1, which is "plansza3",
    // while the file number of the new screen is the count itself, 2.
    ScreenDialogProject p({QStringLiteral("Kotłownia"), QStringLiteral("Pompy")});
    ASSERT_EQ(p.screens.OpenScreen(1, 0), 1);
    {
        ModalSteps steps;
        steps.On<XNazwaProf>(TypeScreenName(QStringLiteral("Nowa Plansza"), QStringLiteral("plansza3"), QStringLiteral("Hala")));
        ASSERT_EQ(p.screens.NewScreen(), 1);
        EXPECT_EQ(steps.Left(), 0u);
    }
    EXPECT_EQ(p.screens.GetTitle(), QStringLiteral("Hala"));
    EXPECT_EQ(p.screens.GetFileNumber(), 2);

    // Escape cancels: nothing is saved.
    {
        ModalSteps steps;
        steps.On<XNazwaProf>([](XNazwaProf* prompt) { UiDrive::PressKey(prompt->TextEdit(), Qt::Key_Escape); });
        EXPECT_EQ(p.screens.SaveScreenAs(), 0);
    }
    // "Hala" was made current but not saved, so the index still has two entries.
    EXPECT_EQ(p.screens.GetScreenCount(), 2);

    // "Zapisz Planszę Jako" under another screen's title, confirmed.
    p.screens.AddElement(std::make_unique<SectionElement>(77, CRect(1, 2, 3, 4)));
    ModalSteps steps;
    steps.On<XNazwaProf>(TypeScreenName(QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("Hala"), QStringLiteral("Kotłownia")));
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerYes);
    ASSERT_EQ(p.screens.SaveScreenAs(), 1);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Plansza o tej nazwie już jest. Zamienić")});
    // The replaced screen gives its number: the current screen moves from 2 to 0, the place of
    // "Kotłownia".
    EXPECT_EQ(p.screens.GetFileNumber(), 0);
    // The new screen started empty, so the file holds just element 77; element 10 of the replaced
    // screen is gone.
    EXPECT_EQ(p.project.Screen(0), ScreenBytes::Head(4, QStringLiteral("Kotłownia"), 0)
                                       .Count(1)
                                       .Element(ELEM_LINIA, 77, CRect(1, 2, 3, 4))
                                       .Bytes());
}

TEST(TpObrazyDialogs, OpenScreenThroughThePicker)
{
    ScreenDialogProject p({QStringLiteral("Kotłownia"), QString(), QStringLiteral("Łaźnia")});
    ASSERT_EQ(p.screens.OpenScreen(0, 0), 1);
    QStringList listed;
    int preselected = -1;
    ModalSteps steps;
    steps.On<XOtwObraz>([&](XOtwObraz* picker) {
        // Reads the rows before choosing one. Screen 1 is shown as a dash and keeps its row, so a
        // row equals a file number and row 2 opens screen 2.
        for (int row = 0; row < picker->ScreenList()->count(); ++row)
            listed << picker->ScreenList()->item(row)->text();
        preselected = picker->ScreenList()->currentRow();
        picker->ScreenList()->setCurrentRow(2);
        picker->OkButton()->click();
    });
    ASSERT_EQ(p.screens.OpenScreenDialog(), 1);
    EXPECT_EQ(listed, (QStringList{QStringLiteral("Kotłownia"), QStringLiteral("-"), QStringLiteral("Łaźnia")}));
    EXPECT_EQ(preselected, 0);
    EXPECT_EQ(p.screens.GetFileNumber(), 2);
    EXPECT_EQ(p.screens.GetTitle(), QStringLiteral("Łaźnia"));
    // Tag 12 is 10 + 2, which proves that the elements came from the third file.
    EXPECT_EQ(SectionTags(p.screens), std::vector<int>{12});

    // Cancelled: the screen stays.
    steps.On<XOtwObraz>([](XOtwObraz* picker) { picker->reject(); });
    // The same step queue serves a second dialog; a rejected picker gives 0 and leaves screen 2
    // current.
    EXPECT_EQ(p.screens.OpenScreenDialog(), 0);
    EXPECT_EQ(p.screens.GetFileNumber(), 2);
    EXPECT_EQ(steps.Left(), 0u);
}

TEST(TpObrazyDialogs, RenameThroughThePromptRefusesATakenTitle)
{
    ScreenDialogProject p({QStringLiteral("A"), QStringLiteral("B")});
    ASSERT_EQ(p.screens.OpenScreen(0, 0), 1);
    ModalSteps steps;
    steps.On<XNazwaProf>(TypeScreenName(QStringLiteral("Nowa nazwa planszy"), QStringLiteral("A"), QStringLiteral("B")));
    ScriptedPrompt prompt;
    // The refusal is a plain message, so no answer is queued. The index entry, the title and the
    // unmodified state must survive it.
    EXPECT_EQ(p.screens.RenameDialog(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Plansza o tej nazwie już jest")});
    EXPECT_EQ(p.screens.GetScreenName(0), QStringLiteral("A"));
    EXPECT_FALSE(p.screens.IsModified());
}
