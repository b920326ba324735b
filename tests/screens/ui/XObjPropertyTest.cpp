/*
 * Tests the properties of a library symbol in three layers: the form that holds copies of its
 * data, the tabbed sheet that shows them, and the pop-up menu that opens the sheet and runs the
 * element commands. The list pages take their copies from the symbol when they are first opened,
 * and OK writes back those that were opened. The symbol must therefore stay unchanged until Apply
 * or OK. The shared rig places one symbol on a screen, over a project whose point picker answers
 * from a queue.
 */
#include "common/PopupPicks.h"
#include "ScriptedPrompt.h"
#include "common/UiDrive.h"
#include "core/TagFunArg.h"
#include "core/ui/XFunArg.h"
#include "platform/DialogCheck.h"
#include "screens/CountingElement.h"
#include "screens/Tav_AnimTestProject.h"
#include "screens/TestElementHost.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_LibObj.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/LibObjMenu.h"
#include "screens/ui/ObjPropertyForm.h"
#include "screens/ui/PopupMenu.h"
#include "screens/ui/XLibObj.h"
#include "screens/ui/XObjPages.h"
#include "screens/ui/XObjProperty.h"
#include "screens/ui/XAkcja.h"
#include "screens/ui/XAnimacja.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <type_traits>

namespace {

// A symbol of the type on the host's current screen, over the animation test project (points
// "punkt_1", "poziom", "stan"; the point picker answered from a queue).
struct SymbolSheetRig {
    // Members are destroyed in reverse order, so the screen and the symbol it owns go before the
    // host and the project.
    AnimTestProject project;
    TestElementHost host;
    TestScreen screen;
    // Not owned: the screen owns the symbol. A command that deletes or replaces the symbol leaves
    // this pointer dangling.
    Tav_LibObj* symbol = nullptr;

    explicit SymbolSheetRig(int type)
    {
        host.project = &project;
        host.screen = &screen;
        std::unique_ptr<Tav_LibObj> made = XLibObj::MakeNew(type);
        made->SetRect(CRect(20, 30, 120, 130));
        // Taken before the move, which leaves the unique pointer empty.
        symbol = made.get();
        screen.AddElement(std::move(made));
    }
};

// Builds the argument that binds an input to a point. The text stays empty, so the result can be
// compared directly with what GetTag returns.
TagFunArg PointRef(Adres a)
{
    TagFunArg arg;
    arg.Set(0, a, ARG_PUNKT, QString());
    return arg;
}

QStringList Lines(QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

// exec blocks, so the steps are queued first and run inside the modal loop. A sheet that is still
// visible after them is rejected; an Accepted result therefore proves that the steps closed it
// themselves.
int RunSheet(XObjProperty& sheet, std::function<void()> drive)
{
    // With the sheet as context object, Qt drops the call if the sheet is destroyed first.
    QTimer::singleShot(0, &sheet, [&sheet, drive] {
        EXPECT_EQ(QApplication::activeModalWidget(), &sheet);
        drive();
        if (sheet.isVisible())
            sheet.reject();
    });
    return sheet.exec();
}

}   // namespace

// ---------------------------------------------------------------- the form

TEST(ObjPropertyForm, EachSymbolGetsOnlyThePagesItNeeds)
{
    using F = ObjPropertyForm;
    struct Case {
        int type;
        std::vector<F::Page> pages;
    };
    // Type 0 has all six pages, and -1 is a symbol without a type. The general and the position
    // page are there in each case; the others depend on what the type offers.
    const Case cases[] = {
        {0, {F::PageGeneral, F::PageValues, F::PageColours, F::PageTexts, F::PageOptions, F::PagePosition}},
        {2, {F::PageGeneral, F::PageOptions, F::PagePosition}},
        {7, {F::PageGeneral, F::PageValues, F::PageOptions, F::PagePosition}},
        {15, {F::PageGeneral, F::PageColours, F::PageOptions, F::PagePosition}},
        {-1, {F::PageGeneral, F::PagePosition}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SymbolSheetRig rig(c.type);
        EXPECT_EQ(F(rig.symbol, &rig.project).Pages(), c.pages);
    }
    // A form without a symbol still lists its two basic pages, but each attempt to open data
    // returns false, even for the position page that it lists.
    EXPECT_EQ(F(nullptr, nullptr).Pages(), (std::vector<F::Page>{F::PageGeneral, F::PagePosition}));
    F none(nullptr, nullptr);
    EXPECT_FALSE(none.OpenArgs(F::PageValues));
    EXPECT_FALSE(none.OpenColours());
    EXPECT_FALSE(none.OpenOptions());
    EXPECT_FALSE(none.OpenPosition());
}

TEST(ObjPropertyForm, OkTakesBackOnlyWhatTheOpenedPagesHold)
{
    // Type 0, because it has all the pages that this test opens.
    SymbolSheetRig rig(0);
    Tav_LibObj& s = *rig.symbol;
    s.SetTag(0, PointRef(AnimTestProject::kPoziom));
    s.SetOption(0, 1);
    // A negative option shows whether the options page was written back: it stays -4 while the
    // page is unopened and becomes 0 once the page is opened and applied.
    s.SetOption(1, -4);
    s.SetColor(0, 0x111111);
    s.SetBlink(0);
    {
        ObjPropertyForm form(&s, &rig.project);
        // Pages that were never opened change nothing, even when their copies would differ.
        form.GetGeneral().caption = QStringLiteral("Nowy");
        // Comes out as 1 after Apply and not as 257.
        form.GetGeneral().blink = 0x101;
        form.GetGeneral().fore = 0x00AA00;
        form.GetPosition().x = AnimTestProject::kStan;
        form.GetPosition().xCoef = 250;
        form.Apply();
    }
    EXPECT_EQ(s.GetCaption(), QStringLiteral("Nowy"));
    EXPECT_EQ(s.GetBlink(), 1);
    EXPECT_EQ(s.GetForeColor(), 0x00AA00u);
    // The facade has a caption of its own, which Apply has to update along with the symbol's.
    EXPECT_EQ(s.Facade()->GetCaption(), QStringLiteral("Nowy"));
    EXPECT_EQ(s.GetXPoint(), AnimTestProject::kStan);
    EXPECT_EQ(s.GetXCoefficient(), 250);
    // The first form did not open its options, so the negative value is still there.
    EXPECT_EQ(s.GetOption(1), -4);
    EXPECT_EQ(s.GetTag(0), PointRef(AnimTestProject::kPoziom));

    ObjPropertyForm form(&s, &rig.project);
    ASSERT_TRUE(form.OpenOptions());
    // Option 0 is 1 and counts as ticked; option 1 is -4 and does not.
    EXPECT_EQ(form.Options().checked, (std::vector<bool>{true, false, false, false}));
    form.TakeOptionChecks({true, false, true, false});
    ASSERT_TRUE(form.OpenColours());
    form.SetSelectedColour(0x222222);   // nothing selected: nothing changes
    EXPECT_EQ(form.SelectedColour(), ObjPropertyForm::kNoColour);
    // A colour can be set only after a line is selected. Index 1 is changed, so colour 0 has to
    // keep its 0x111111.
    form.Colours().selected = 1;
    form.SetSelectedColour(0x333333);
    ASSERT_TRUE(form.OpenArgs(ObjPropertyForm::PageValues));
    // A line reads "name = value"; the section after " = " is the value, here the name of the
    // bound point.
    EXPECT_EQ(form.ArgLine(ObjPropertyForm::PageValues, 0).section(QStringLiteral(" = "), 1), QStringLiteral("poziom"));
    // Changes the page's copy; the symbol gets it with Apply.
    form.Args(ObjPropertyForm::PageValues).copy[0] = PointRef(AnimTestProject::kStan);
    form.Apply();
    EXPECT_EQ(s.GetOption(0), 1);
    EXPECT_EQ(s.GetOption(1), 0) << "a negative option became 0";
    EXPECT_EQ(s.GetOption(2), 1);
    EXPECT_EQ(s.GetColor(0), 0x111111u);
    EXPECT_EQ(s.GetColor(1), 0x333333u);
    EXPECT_EQ(s.GetTag(0), PointRef(AnimTestProject::kStan));
    // An opened texts page without changes keeps the texts.
    const TagFunArg text1 = s.GetText(1);
    ObjPropertyForm again(&s, &rig.project);
    // Opening copies the texts and Apply writes them back, so this checks that the round trip
    // loses nothing.
    ASSERT_TRUE(again.OpenArgs(ObjPropertyForm::PageTexts));
    again.Apply();
    EXPECT_EQ(s.GetText(1), text1);
}

TEST(ObjPropertyForm, PointButtonsNameTheirPoints)
{
    SymbolSheetRig rig(2);
    ObjPropertyForm form(rig.symbol, &rig.project);
    EXPECT_EQ(form.PointLabel(-1), QStringLiteral("..."));
    EXPECT_EQ(form.PointLabel(AnimTestProject::kPoziom), QStringLiteral("poziom"));
    // A number that is no point of the project gets the same label as no point at all, so the
    // button does not show a bare number.
    EXPECT_EQ(form.PointLabel(1500), QStringLiteral("..."));
}

// ---------------------------------------------------------------- the sheet

TEST(XObjProperty, TheGeneralPageShowsTheSymbolsCaptionsAndOkWritesTheSymbol)
{
    SymbolSheetRig rig(0);
    Tav_LibObj& s = *rig.symbol;
    s.SetCaption(QStringLiteral("Manometr"));
    s.SetForeColor(0x0000FF);
    // Made after the caption and the colour are set, so the general page has them to show.
    XObjProperty sheet(&s);
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Własności Obiektu"));
    QStringList titles;
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        titles << sheet.Tabs()->tabText(i);
    EXPECT_EQ(titles, (QStringList{"Ogólne", "Wartości", "Kolory", "Teksty", "Opcje", "Położenie"}));
    const int result = RunSheet(sheet, [&] {
        EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
        XObjOgolne* g = sheet.General();
        EXPECT_TRUE(g->IsOpen());
        // The labels are compared with the facade's names, because what a colour or a font is
        // called depends on the symbol.
        EXPECT_EQ(g->ForeLabel()->text(), s.Facade()->GetColorFgName());
        EXPECT_EQ(g->BackLabel()->text(), s.Facade()->GetColorBgName());
        EXPECT_EQ(g->Font1Label()->text(), s.Facade()->GetFont1Name());
        EXPECT_EQ(g->ForeButton()->GetColor(), 0x0000FFu);
        EXPECT_EQ(g->BackButton()->GetColor(), 0xC0C0C0u);
        EXPECT_EQ(g->CaptionEdit()->text(), QStringLiteral("Manometr"));
        EXPECT_FALSE(sheet.Values()->IsOpen()) << "filled when first shown";
        g->CaptionEdit()->setText(QStringLiteral("Termometr"));
        g->BlinkBox()->setChecked(true);
        // Return in the caption edit has to act as OK. No button is clicked, so without that
        // RunSheet would reject the sheet.
        UiDrive::PressKey(g->CaptionEdit(), Qt::Key_Return);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(s.GetCaption(), QStringLiteral("Termometr"));
    EXPECT_EQ(s.GetBlink(), 1);
}

TEST(XObjProperty, CancelLeavesTheSymbolAsItWas)
{
    SymbolSheetRig rig(0);
    Tav_LibObj& s = *rig.symbol;
    s.SetOption(0, 1);
    // The saved bytes serve as a full picture of the symbol, to be compared after the cancel.
    const QByteArray before = WriteWith([&](Archive& ar) { s.Save(ar); });
    XObjProperty sheet(&s);
    RunSheet(sheet, [&] {
        sheet.General()->CaptionEdit()->setText(QStringLiteral("inny"));
        // Showing the page opens it and fills the list, which must happen before item 0 can be
        // reached.
        sheet.Tabs()->setCurrentWidget(sheet.Options());
        sheet.Options()->List()->item(0)->setCheckState(Qt::Unchecked);
        // Escape goes to the list and not to the sheet, so it also has to find its way up from a
        // child widget.
        UiDrive::PressKey(sheet.Options()->List(), Qt::Key_Escape);
    });
    EXPECT_EQ(WriteWith([&](Archive& ar) { s.Save(ar); }), before);
}

TEST(XObjProperty, ListPagesShowTheInputsAndChangeOneThroughTheArgumentDialog)
{
    SymbolSheetRig rig(0);
    Tav_LibObj& s = *rig.symbol;
    s.SetTag(0, PointRef(AnimTestProject::kPoziom));
    // The name of the input is expected in three places: the list line, the caption label and the
    // title of the argument dialog.
    QString tagName;
    s.GetTagName(0, tagName);
    // The one answer for the point picker, used up when the argument dialog chooses a point.
    rig.project.picks = {AnimTestProject::kStan};
    // The argument dialog gets its project from here. The function refers to the local rig, so it
    // has to be taken back before the test ends.
    XBaza::SetActiveDocument([&rig] { return static_cast<BazaDocument*>(&rig.project); });
    // The argument dialog that "Zmiana" opens, run as the program runs it.
    int arguments = 0;
    TestUi ui;
    // This dialog runs inside the sheet's own modal loop, so its driver is registered before the
    // sheet starts.
    ui.RunDialog<XFunArg>([&](XFunArg& dialog) {
        ++arguments;
        EXPECT_EQ(dialog.windowTitle(), tagName);
        EXPECT_TRUE(dialog.KindList()->isEnabled());
        dialog.ChooseButton()->click();
        dialog.OkButton()->click();
    });
    XObjProperty sheet(&s);
    const int result = RunSheet(sheet, [&] {
        sheet.Tabs()->setCurrentWidget(sheet.Values());
        XObjArgs* values = sheet.Values();
        EXPECT_EQ(Lines(values->List()), QStringList{tagName + QStringLiteral(" = poziom")});
        // The page opens without a selection, so the caption is empty and the description is
        // disabled until a row is chosen.
        EXPECT_EQ(values->List()->currentItem(), nullptr);
        EXPECT_TRUE(values->CaptionLabel()->text().isEmpty());
        EXPECT_FALSE(values->DescriptionEdit()->isEnabled());
        values->List()->setCurrentRow(0);
        EXPECT_EQ(values->CaptionLabel()->text(), tagName);
        EXPECT_EQ(values->DescriptionEdit()->text(), QStringLiteral("poziom"));
        values->ChangeButton()->click();
        // The click returns after the argument dialog has closed, so the count and the new line
        // can be checked at once.
        EXPECT_EQ(arguments, 1);
        EXPECT_EQ(Lines(values->List()), QStringList{tagName + QStringLiteral(" = stan")});
        // Refreshing the changed line must not lose the selection.
        EXPECT_EQ(values->List()->currentRow(), 0);
        EXPECT_EQ(values->DescriptionEdit()->text(), QStringLiteral("stan"));
        EXPECT_EQ(s.GetTag(0), PointRef(AnimTestProject::kPoziom)) << "a copy until OK";

        sheet.Tabs()->setCurrentWidget(sheet.Texts());
        // Opened but not changed: OK now writes back two list pages.
        EXPECT_EQ(sheet.Texts()->List()->count(), 3);
        sheet.OkButton()->click();
    });
    // Without this a later test would reach the destroyed project through the captured reference.
    XBaza::SetActiveDocument(nullptr);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(s.GetTag(0), PointRef(AnimTestProject::kStan));
}

TEST(XObjProperty, ColoursOptionsAndPosition)
{
    SymbolSheetRig rig(0);
    Tav_LibObj& s = *rig.symbol;
    // Shown as not ticked and written back as 0, because OK stores the tick and not the old value.
    s.SetOption(2, -1);
    // X and width are bound to points; y and the last one start without any.
    s.SetPoints(AnimTestProject::kPoziom, -1, AnimTestProject::kStan, -1);
    // Answers are used in click order: -1 for the width button, as a cancelled choice, then a
    // point for the y button.
    rig.project.picks = {-1, AnimTestProject::kPunkt1};
    ScriptedPrompt prompt;
    XObjProperty sheet(&s);
    const int result = RunSheet(sheet, [&] {
        sheet.Tabs()->setCurrentWidget(sheet.Colours());
        XObjKolory* colours = sheet.Colours();
        EXPECT_EQ(colours->List()->count(), 2);
        // With no line selected the button shows a neutral grey; selecting a line gives it that
        // line's colour.
        EXPECT_EQ(colours->ColourButton()->GetColor(), 0xC0C0C0u);
        colours->ColourButton()->click();   // nothing selected: no dialog
        colours->List()->setCurrentRow(1);
        EXPECT_EQ(colours->CaptionLabel()->text(), colours->List()->item(1)->text());
        EXPECT_EQ(colours->ColourButton()->GetColor(), 256u);

        sheet.Tabs()->setCurrentWidget(sheet.Options());
        QListWidget* options = sheet.Options()->List();
        // A failure here leaves just this lambda. RunSheet then rejects the sheet, and the checks
        // after it still run.
        ASSERT_EQ(options->count(), 4);
        EXPECT_EQ(options->item(2)->checkState(), Qt::Unchecked);
        options->item(3)->setCheckState(Qt::Checked);

        sheet.Tabs()->setCurrentWidget(sheet.Position());
        XObjPozycja* position = sheet.Position();
        EXPECT_EQ(position->XButton()->text(), QStringLiteral("poziom"));
        EXPECT_EQ(position->WidthButton()->text(), QStringLiteral("stan"));
        EXPECT_EQ(position->YButton()->text(), QStringLiteral("..."));
        position->XCoefEdit()->setText(QStringLiteral("750"));
        position->WidthButton()->click();   // cancelled: the binding goes
        EXPECT_EQ(position->WidthButton()->text(), QStringLiteral("..."));
        // Picking a point refreshes the buttons and must not overwrite a coefficient typed but not
        // yet stored.
        EXPECT_EQ(position->XCoefEdit()->text(), QStringLiteral("750"));
        position->YButton()->click();
        EXPECT_EQ(position->YButton()->text(), QStringLiteral("punkt_1"));
        // A coefficient that is no number: OK gives one message and the sheet stays open. After
        // the correction the same sheet can be accepted with its other edits kept.
        position->YCoefEdit()->setText(QStringLiteral("x"));
        sheet.OkButton()->click();
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(prompt.Requests().size(), 1u);
        position->YCoefEdit()->setText(QStringLiteral("-20"));
        sheet.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(s.GetOption(2), 0);
    EXPECT_EQ(s.GetOption(3), 1);
    EXPECT_EQ(s.GetXPoint(), AnimTestProject::kPoziom);
    // The cancelled choice removed the binding, and OK carried that to the symbol.
    EXPECT_EQ(s.GetWidthPoint(), -1);
    EXPECT_EQ(s.GetYPoint(), AnimTestProject::kPunkt1);
    EXPECT_EQ(s.GetXCoefficient(), 750);
    EXPECT_EQ(s.GetYCoefficient(), -20);
}

// ---------------------------------------------------------------- the pop-up menu

TEST(LibObjMenu, EntriesAndWhatEachOpens)
{
    SymbolSheetRig rig(0);
    std::vector<std::pair<int, bool>> animationCalls;   // mode, the main list
    int properties = 0;
    int actions = 0;
    // These functions replace the program's dialogs. They check which object the menu passes,
    // count the call and return true as for an accepted dialog.
    LibObjMenu::Dialogs dialogs;
    dialogs.properties = [&](Tav_LibObj& s, QWidget*) {
        EXPECT_EQ(&s, rig.symbol);
        ++properties;
        return true;
    };
    dialogs.animations = [&](ElementList& list, int mode, QWidget*) {
        animationCalls.push_back({mode, &list == rig.symbol->GetAnimations()});
        return true;
    };
    dialogs.action = [&](Tav_Akcja& action, QWidget*) {
        // The symbol must already own the action when the dialog receives it, so the menu has to
        // create a missing one first.
        EXPECT_EQ(&action, rig.symbol->GetAction());
        ++actions;
        return true;
    };
    LibObjMenu menu(rig.host, *rig.symbol, dialogs);
    // Separators become "-", so that a single comparison covers the texts, their order and their
    // grouping.
    QStringList texts;
    for (const PopupItem& item : menu.Items())
        texts << (item.kind == PopupItem::Separator ? QStringLiteral("-") : item.text);
    EXPECT_EQ(texts, (QStringList{"Obiekt", "-", "Własności", "Animacje", "Animacje tła", "Akcja", "-", "Kopiuj",
                                  "Usuń", "Na wierzch", "Na spód", "-", "Zapisz planszę"}));
    EXPECT_EQ(menu.Items()[0].kind, PopupItem::Title);

    // Execute returns true while the symbol is still the one the menu was made for, and false once
    // a command has deleted or replaced it. After false, neither the menu nor the pointer may be
    // used.
    EXPECT_TRUE(menu.Execute(LibObjMenu::CMD_WLASNOSCI));
    EXPECT_EQ(properties, 1);
    EXPECT_TRUE(menu.Execute(LibObjMenu::CMD_ANIMACJE));
    EXPECT_TRUE(menu.Execute(LibObjMenu::CMD_ANIMACJE_TLA));
    // The main list is opened with mode 5 and the background list with mode 4, in the order of the
    // two commands.
    EXPECT_EQ(animationCalls, (std::vector<std::pair<int, bool>>{{5, true}, {4, false}}));
    ASSERT_NE(rig.symbol->GetAnimations2(), nullptr);
    EXPECT_EQ(rig.symbol->GetAction(), nullptr);
    EXPECT_TRUE(menu.Execute(LibObjMenu::CMD_AKCJA));
    EXPECT_EQ(actions, 1);
    EXPECT_NE(rig.symbol->GetAction(), nullptr);

    EXPECT_TRUE(menu.Execute(ElementCommands::CMD_KOPIUJ));
    ASSERT_EQ(rig.screen.Elements().Count(), 2);
    // A copy is added at the end of the list, so the tail is the new symbol.
    auto* copy = dynamic_cast<Tav_LibObj*>(rig.screen.Elements().Tail());
    ASSERT_NE(copy, nullptr);
    // The original lies at (20, 30, 120, 130); the copy is moved by -10 in both directions and
    // keeps its size.
    EXPECT_EQ(copy->GetRect(), CRect(10, 20, 110, 120));
    EXPECT_EQ(copy->GetObjectType(), 0);
    EXPECT_NE(copy->GetId(), rig.symbol->GetId());

    EXPECT_TRUE(menu.Execute(ElementCommands::CMD_ZAPISZ_PLANSZE));
    EXPECT_EQ(rig.host.saves, 1);

    ScriptedPrompt prompt;
    // Answered with no, the question leaves the symbol in place and the menu usable, so the same
    // command can be given again.
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_TRUE(menu.Execute(ElementCommands::CMD_USUN));
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Kasować wskazany obiekt")});
    prompt.Queue(Prompt::AnswerYes);
    EXPECT_FALSE(menu.Execute(ElementCommands::CMD_USUN));
    // The copy made earlier remains; the original is gone and rig.symbol must not be used from
    // here on.
    EXPECT_EQ(rig.screen.Elements().Count(), 1);
    EXPECT_EQ(rig.host.deselects, 1);
}

TEST(LibObjMenu, ToTheTopAndToTheBottomReplaceTheSymbolByACopy)
{
    SymbolSheetRig rig(2);
    // Added after the symbol, so the order starts as symbol, other.
    CountingElement* other = rig.screen.Put(1, CRect(0, 0, 5, 5));
    // Empty dialogs are enough, because moving opens none.
    LibObjMenu top(rig.host, *rig.symbol, LibObjMenu::Dialogs{});
    // The order becomes other, copy. False says that the old symbol is gone, and this menu with
    // it.
    EXPECT_FALSE(top.Execute(ElementCommands::CMD_NA_WIERZCH));
    ASSERT_EQ(rig.screen.Elements().Count(), 2);
    EXPECT_EQ(rig.screen.Elements().Head(), other);
    auto* moved = dynamic_cast<Tav_LibObj*>(rig.screen.Elements().Tail());
    ASSERT_NE(moved, nullptr);
    // A new menu is needed for the copy, since the first one was made for the replaced symbol.
    LibObjMenu bottom(rig.host, *moved, LibObjMenu::Dialogs{});
    EXPECT_FALSE(bottom.Execute(ElementCommands::CMD_NA_SPOD));
    // The bottom is the head of the list: the order is copy, other again.
    EXPECT_NE(dynamic_cast<Tav_LibObj*>(rig.screen.Elements().Head()), nullptr);
    EXPECT_EQ(rig.screen.Elements().Tail(), other);
}

TEST(LibObjMenu, TheSymbolsMenuIsShownAtTheClick)
{
    SymbolSheetRig rig(2);
    std::vector<PopupItem> shown;
    std::optional<PopupPicks> menu;
    // Takes the menu's place for the one call: it receives the entries and returns the command as
    // if it had been clicked.
    menu.emplace([&](const std::vector<PopupItem>& items) {
        // Copied, so that the entries can be checked after the menu call has ended.
        shown = items;
        return int(ElementCommands::CMD_KOPIUJ);
    });
    rig.symbol->ContextMenu(30, 40);
    menu.reset();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0].text, QStringLiteral("Obiekt"));
    // The second element shows that the returned command was really carried out, not just that the
    // menu was shown.
    EXPECT_EQ(rig.screen.Elements().Count(), 2);
}

TEST(LibObjMenu, TheProgramsDialogsOpenOnTheSymbol)
{
    SymbolSheetRig rig(0);
    // No dialogs are given here, so the menu opens the program's own.
    LibObjMenu menu(rig.host, *rig.symbol);
    // Each dialog is asked of the services by its type, shown and closed; any other fails.
    bool sheet = false, action = false, animations = false;
    TestUi ui;
    // Makes a driver that notes that its dialog came up and closes it at once. The flag is held by
    // reference, so it has to outlive the registered driver.
    auto closeWhenUp = [](bool& seen) {
        return [&seen](QDialog& dialog) {
            seen = true;
            dialog.close();
        };
    };
    ui.RunDialog<XObjProperty>(closeWhenUp(sheet));
    ui.RunDialog<XAkcja>(closeWhenUp(action));
    ui.RunDialog<XAnimacja>(closeWhenUp(animations));
    // Catches a dialog of any other type: the test fails with its class name instead of waiting
    // for input.
    ui.OnModal([](QDialog& other) {
        ADD_FAILURE() << "unexpected dialog " << other.metaObject()->className();
        return int(QDialog::Rejected);
    });
    menu.Execute(LibObjMenu::CMD_WLASNOSCI);
    EXPECT_TRUE(sheet);
    menu.Execute(LibObjMenu::CMD_AKCJA);
    EXPECT_TRUE(action);
    menu.Execute(LibObjMenu::CMD_ANIMACJE_TLA);
    EXPECT_TRUE(sheet);
    EXPECT_TRUE(action);
    EXPECT_TRUE(animations);
    // The dialogs were closed without OK, yet the action and the background list exist: the menu
    // makes them before it opens a dialog on them.
    EXPECT_NE(rig.symbol->GetAction(), nullptr);
    EXPECT_NE(rig.symbol->GetAnimations2(), nullptr);
}
