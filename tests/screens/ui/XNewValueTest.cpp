/*
 * Tests how a typed text becomes the value of a point: by the form alone, in the dialog, and
 * through an edit action that opens the dialog. Values are integers scaled by the point's format,
 * so "12.5" is stored as 125. A text is first read, then held against the point's limits, then
 * stored and, for a device point, sent to the device. A refusal gives one message and leaves the
 * old value. The form also has an address mode, which needs no project and takes 1 to 240.
 */
#include "../ActionTestProject.h"
#include "ScriptedPrompt.h"
#include "common/UiDrive.h"
#include "screens/TagAkcja.h"
#include "screens/ValueEntry.h"
#include "screens/ui/NewValueForm.h"
#include "screens/ui/XNewValue.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using NP = ActionTestProject;
// Spelled out here instead of being asked of the form, so a changed wording makes the tests fail.
const QString kNvRange = QStringLiteral("Wartość poza dopuszczalnym zakresem");
const QString kNvAddress = QStringLiteral("Adres sterownika w zakresie 1 - 240");

}   // namespace

TEST(NewValueForm, StoresOnlyReadableValuesWithinTheLimits)
{
    struct Case {
        const char* name;
        Adres point;
        // Written to the point before the form is used; for a refused text it is also the value
        // expected to remain.
        int32_t start;
        const char* typed;
        bool accepted;
        int32_t stored;
        QString message;
    };
    // With one decimal place "13" is stored as 130. "13,25" would be 132.5 and is stored as 132;
    // the comma counts as a decimal point. "06:30:00" gives 6 * 3600 + 30 * 60 = 23400 seconds.
    // Limits that are equal switch the range check off, so -5000 passes. The text shown for a
    // missing value cannot be read back, so confirming it unchanged is refused.
    const Case cases[] = {
        {"format 1", NP::kZadana, 125, "13", true, 130, {}},
        {"format 1 with a comma", NP::kZadana, 125, "13,25", true, 132, {}},
        {"above the upper limit", NP::kZadana, 125, "150", false, 125, kNvRange},
        {"below the lower limit", NP::kPompa, 2, "-1", false, 2, kNvRange},
        {"equal limits take any value", NP::kLicznik, 0, "-5000", true, -5000, {}},
        {"the no-value text as it opened", NP::kZadana, BRAK_WARTOSCI, "??.?", false, BRAK_WARTOSCI,
         ValueEntry::UnreadableMessage(FORMAT_1_MIEJSCE)},
        {"letters", NP::kPompa, 2, "dwa", false, 2, ValueEntry::UnreadableMessage(FORMAT_CALKOWITY)},
        {"nothing typed", NP::kPompa, 2, "", false, 2, ValueEntry::UnreadableMessage(FORMAT_CALKOWITY)},
        {"a time of day", NP::kCzas, 0, "06:30:00", true, 23400, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionTestProject project;
        ScriptedPrompt prompt;
        project.Values().SetValue(c.point, c.start);
        // Forgets what preparing the value may have sent, so that the writes counted below come
        // from Accept.
        project.deviceWrites.clear();
        NewValueForm form;
        form.SetProject(&project);
        form.SetPoint(c.point);
        EXPECT_EQ(form.Accept(QString::fromUtf8(c.typed)), c.accepted);
        EXPECT_EQ(project.Get(c.point), c.stored);
        // Compares the whole list: a refusal gives exactly one message and an accepted value none.
        EXPECT_EQ(prompt.Texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // A device point goes to its device only with a stored value.
        EXPECT_EQ(project.deviceWrites.size(), c.accepted && c.point == NP::kZadana ? 1u : 0u);
    }
}

TEST(NewValueForm, OpensWithTheFormattedValueAndTheCaption)
{
    ActionTestProject project;
    project.Set(NP::kZadana, 125);
    NewValueForm form;
    form.SetProject(&project);
    form.SetPoint(NP::kZadana);
    // The raw 125 gets its decimal point from the point's format.
    EXPECT_EQ(form.StartText(), QStringLiteral("12.5"));
    EXPECT_EQ(form.Caption(), QStringLiteral("Podaj nową wartość"));
    form.SetCaption(QStringLiteral("Zadana"));
    EXPECT_EQ(form.Caption(), QStringLiteral("Zadana"));
    project.Set(NP::kZadana, BRAK_WARTOSCI);
    // The text is made from the value at the time of the call: the same form first gave "12.5".
    // The no-value text keeps the shape of the format.
    EXPECT_EQ(form.StartText(), QStringLiteral("??.?"));
}

TEST(NewValueForm, AddressModeTakesOneTo240)
{
    // Both ends of the range with their outer neighbours, then a text that is no number and a
    // negative one.
    for (const auto& [typed, accepted] : std::vector<std::pair<const char*, bool>>{
             {"0", false}, {"1", true}, {"240", true}, {"241", false}, {"abc", false}, {"-3", false}}) {
        SCOPED_TRACE(typed);
        ScriptedPrompt prompt;
        NewValueForm form;
        form.SetAddressMode();
        // The address to fall back on: after a refusal GetAddress still gives 17.
        form.SetAddress(17);
        EXPECT_EQ(form.StartText(), QStringLiteral("17"));
        EXPECT_EQ(form.Accept(QString::fromUtf8(typed)), accepted);
        EXPECT_EQ(form.GetAddress(), accepted ? QString::fromUtf8(typed).toInt() : 17);
        // Must be fatal, because the checks below read the first request.
        ASSERT_EQ(prompt.Requests().size(), accepted ? 0u : 1u);
        if (!accepted) {
            EXPECT_EQ(prompt.Requests()[0].text, kNvAddress);
            EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok));
        }
    }
}

TEST(XNewValue, RefusedEntryStaysOpenAndEscapeWritesNothing)
{
    // Made before the dialog, which is not handed a project and has to find this one.
    ActionWorld world;
    world.project.Set(NP::kZadana, 125);
    XNewValue dialog;
    dialog.SetPoint(NP::kZadana);
    // An empty caption does not blank the title; the default one stays.
    dialog.SetCaption(QString());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Podaj nową wartość"));
    EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("12.5"));
    // The whole text is selected, so the first key typed replaces the old value.
    EXPECT_EQ(dialog.ValueEdit()->selectedText(), QStringLiteral("12.5"));

    // An eleventh character cannot be typed.
    dialog.ValueEdit()->clear();
    UiDrive::TypeText(dialog.ValueEdit(), QStringLiteral("12345678901"));
    EXPECT_EQ(dialog.ValueEdit()->text(), QStringLiteral("1234567890"));

    ScriptedPrompt prompt;
    dialog.ValueEdit()->setText(QStringLiteral("150"));
    // Return in the edit confirms like OK, and the value is refused.
    UiDrive::PressKey(dialog.ValueEdit(), Qt::Key_Return);
    EXPECT_EQ(prompt.Texts(), QStringList{kNvRange});
    EXPECT_TRUE(dialog.isVisible());
    // Selected again after the refusal, so the next entry replaces the wrong one.
    EXPECT_EQ(dialog.ValueEdit()->selectedText(), QStringLiteral("150"));
    EXPECT_EQ(world.project.Get(NP::kZadana), 125);

    UiDrive::Key(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(world.project.Get(NP::kZadana), 125);
    // Covers both the refused entry and the cancelled dialog.
    EXPECT_TRUE(world.project.deviceWrites.empty());
}

// The edit action with the real dialog: the typed value reaches the point, its device and the
// journal; a cancelled one none of them.
TEST(XNewValue, EditActionStoresTheTypedValueThroughTheDialog)
{
    ActionWorld world;
    world.project.Set(NP::kZadana, 125);
    // The last argument becomes the title of the dialog and also appears in the journal line.
    TagAkcja action(NP::kZadana, AKCJA_EDYCJA, 0, QStringLiteral("Zadana"));

    // Typed and confirmed, then typed and cancelled.
    bool confirm = true;
    int shown = 0;
    TestUi ui;
    // One driver serves both runs; the flag captured by reference decides between OK and cancel.
    ui.RunDialog<XNewValue>([&](XNewValue& dialog) {
        ++shown;
        if (!confirm) {
            // A readable text is left in the edit before the cancel; if it were stored, the point
            // would change from 425 to 10.
            dialog.ValueEdit()->setText(QStringLiteral("1"));
            dialog.reject();
            return;
        }
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Zadana"));
        dialog.ValueEdit()->setText(QStringLiteral("42,5"));
        dialog.OkButton()->click();
    });
    // Execute returns 1 when a value was stored and 0 when the dialog was cancelled.
    EXPECT_EQ(action.Execute(0, 0, CRect(0, 0, 10, 10)), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(world.project.Get(NP::kZadana), 425);
    EXPECT_EQ(world.project.deviceWrites, std::vector<Adres>{NP::kZadana});
    // The journal shows the stored value in the point's format, so the typed comma comes out as a
    // point.
    EXPECT_EQ(world.host.journal, QStringList{QStringLiteral("Ustawiono wartość ( Zadana ) zadana = 42.5")});

    confirm = false;
    EXPECT_EQ(action.Execute(0, 0, CRect(0, 0, 10, 10)), 0);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(world.project.Get(NP::kZadana), 425);
    EXPECT_EQ(world.project.deviceWrites.size(), 1u);
    EXPECT_EQ(world.host.journal.size(), 1);
}
