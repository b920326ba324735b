/*
 * Runs single actions against a test project and host and checks what each leaves behind: the
 * stored value, device writes, journal lines, opened screens, started scripts and the pop-ups or
 * dialogs shown. Execute returns 1 when the rest of an action list may run and 0 when it must
 * stop, as after a screen change or a cancelled entry. The table-driven tests build a new
 * ActionWorld for each case, so no value or journal line carries over. The objects that answer
 * pop-ups and dialogs work while they are in scope, so they are created before Execute is called.
 */
#include "common/PopupPicks.h"
#include "ActionTestProject.h"
#include "core/AddressSpace.h"
#include "screens/TagAkcja.h"
#include "screens/ui/PopupMenu.h"
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace {

// The element rectangle for the tests that check no position; the text entry test passes a
// rectangle of its own.
const CRect kActionRect(10, 20, 110, 60);

// The text-list pop-up answered by the test while it lives: the entries it was shown, and the
// command given back (0: closed without a choice).
class ActionMenuAnswer {
public:
    explicit ActionMenuAnswer(int command) : command_(command) {}

    // One inner list for each pop-up opened, so its size also tells how many times a menu came up.
    std::vector<std::vector<PopupItem>> shown;

private:
    int command_;
    // The handler reads the members above through this when a menu opens. They are declared first
    // so that they exist before picks_ and outlive it, and the object must stay where it was
    // built.
    PopupPicks picks_ { [this](const std::vector<PopupItem>& items) {
        shown.push_back(items);
        return command_;
    } };
};

// Builds the expected journal line, for example "Ustawiono wartość ( Tryb ) zadana = 2.0". The
// texts are decoded as UTF-8 because they may hold Polish letters, and one arg call fills all
// three places, so a percent sign in a label is not replaced again.
QString ActionLine(const char* label, const char* name, const char* value)
{
    return QStringLiteral("Ustawiono wartość ( %1 ) %2 = %3")
        .arg(QString::fromUtf8(label), QString::fromUtf8(name), QString::fromUtf8(value));
}

}   // namespace

// Every value-changing kind on the points it may change: the value stored through the address
// space (a device point once to its device), one journal line per stored value.
TEST(TagAkcjaExecute, ValueKindsStoreAndLogTheirValue)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Values are the raw integers of the address space, while the journal text has the point's own
    // format: 15 in kZadana reads 1.5, and 3600 in kCzas reads 01:00:00.
    struct Case {
        const char* name;
        int32_t kind;
        Adres point;
        int32_t argument;
        int32_t start;
        int32_t expected;
        const char* journal;   // null: no line and no write
    };
    using P = ActionTestProject;
    // The pompa point runs from 0 to 3, so +1 on 3 wraps to 0 and -1 on 0 wraps to 3. The licznik
    // point has equal limits, which means no wrapping, and there +1 on the largest 32-bit value
    // changes nothing instead of overflowing. Negation turns whatever is not 0 into 0, a missing
    // value included, whereas +1 and -1 leave a missing value alone.
    const Case cases[] = {
        {"zeruj on a device point", AKCJA_ZERUJ, P::kZadana, 0, 57, 0, "zadana = 0.0"},
        {"ustaw =1 on an internal point", AKCJA_USTAW_1, P::kPompa, 0, 0, 1, "pompa = 1"},
        {"negacja of 5", AKCJA_NEGACJA, P::kPompa, 0, 5, 0, "pompa = 0"},
        {"negacja of 0", AKCJA_NEGACJA, P::kPompa, 0, 0, 1, "pompa = 1"},
        {"negacja of no value", AKCJA_NEGACJA, P::kPompa, 0, BRAK_WARTOSCI, 0, "pompa = 0"},
        {"ustaw = 1.5", AKCJA_USTAW, P::kZadana, 15, 0, 15, "zadana = 1.5"},
        {"+1 within the limits", AKCJA_PLUS_1, P::kPompa, 0, 2, 3, "pompa = 3"},
        {"+1 past the upper limit takes the lower", AKCJA_PLUS_1, P::kPompa, 0, 3, 0, "pompa = 0"},
        {"-1 within the limits", AKCJA_MINUS_1, P::kPompa, 0, 2, 1, "pompa = 1"},
        {"-1 past the lower limit takes the upper", AKCJA_MINUS_1, P::kPompa, 0, 0, 3, "pompa = 3"},
        {"+1 with equal limits has no limits", AKCJA_PLUS_1, P::kLicznik, 0, 7, 8, "licznik = 8"},
        {"-1 with equal limits goes below them", AKCJA_MINUS_1, P::kLicznik, 0, 0, -1, "licznik = -1"},
        {"+1 on no value", AKCJA_PLUS_1, P::kZadana, 0, BRAK_WARTOSCI, BRAK_WARTOSCI, nullptr},
        {"-1 on no value", AKCJA_MINUS_1, P::kLicznik, 0, BRAK_WARTOSCI, BRAK_WARTOSCI, nullptr},
        {"+1 at the top of 32 bits", AKCJA_PLUS_1, P::kLicznik, 0, kMax, kMax, nullptr},
        {"zeruj a channel's status", AKCJA_ZERUJ, P::kKanal, 0, 1, 0, "kanal_1 = 0"},
        {"ustaw a time of day", AKCJA_USTAW, P::kCzas, 3600, 0, 3600, "czas_zal = 01:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionWorld world;
        AddressSpace& values = world.project.Values();
        ASSERT_EQ(values.SetValue(c.point, c.start), 1);
        // Storing the start value in kZadana already reaches the device, so that write is
        // forgotten before the action runs.
        world.project.deviceWrites.clear();

        TagAkcja action(c.point, c.kind, c.argument, QStringLiteral("Pompa"));
        // The result is 1 even where nothing is stored: a step that cannot be taken does not stop
        // the list.
        EXPECT_EQ(action.Execute(5, 5, kActionRect), 1);
        EXPECT_EQ(values.GetValue(c.point), c.expected);
        if (c.journal) {
            // The label in brackets is the action's own text, the same for each case here; the
            // name after it belongs to the point.
            EXPECT_EQ(world.host.journal, QStringList{QStringLiteral("Ustawiono wartość ( Pompa ) ") +
                                                      QString::fromUtf8(c.journal)});
        } else {
            EXPECT_TRUE(world.host.journal.isEmpty());
        }
        // Only a point of a block goes to its device, and once.
        const bool device = c.journal && c.point == P::kZadana;
        // A null journal also means no write, so "+1 on no value" expects an empty list although
        // kZadana is a device point.
        EXPECT_EQ(world.project.deviceWrites, device ? std::vector<Adres>{P::kZadana} : std::vector<Adres>{});
        EXPECT_TRUE(world.host.queuedWrites.empty());
    }
}

TEST(TagAkcjaExecute, ValueKindsRefuseAddressesThatTakeNoValue)
{
    const Adres refused[] = {
        ADR_SYS + 1,                        // a system variable
        ActionTestProject::kKomunikat,      // a text point (only the edit action writes texts)
        ADR_GRUPA,                          // a group
        ADR_BAZA + 5,                       // a database item
        ActionTestProject::kNieuzywany,     // past the point count
        MAX_PKT - 1,                        // the last slot of the table, unused
        ADR_KANAL + 5,                      // past the channel count
        ADR_BLOK + 3,                       // past the block count
    };
    const int32_t kinds[] = {AKCJA_ZERUJ, AKCJA_USTAW_1, AKCJA_NEGACJA, AKCJA_PLUS_1, AKCJA_MINUS_1,
                             AKCJA_USTAW, AKCJA_Z_LISTY};
    // Each address meets each kind in a new world, so a stray write is reported with the pair that
    // caused it.
    for (const Adres address : refused) {
        for (const int32_t kind : kinds) {
            SCOPED_TRACE(testing::Message() << "address " << address << ", kind " << kind);
            ActionWorld world;
            // List 0 exists and the menu would choose its entry, so the pick from a list can only
            // be refused because of the address.
            world.host.textLists[0] = {QStringLiteral("Tryby"), {{QStringLiteral("Praca"), 1}}};
            ActionMenuAnswer menu(TagAkcja::ID_LISTA_PIERWSZY);
            // The slots of the table past the count hold a value that must stay.
            world.project.Set(ActionTestProject::kNieuzywany, 77);
            world.project.Set(MAX_PKT - 1, 78);

            // For a pick from a list the argument is the list's id, here 0. The other kinds get 5,
            // which differs from the 77 and 78 kept in the unused slots, so a wrong store by
            // AKCJA_USTAW would show.
            TagAkcja action(address, kind, kind == AKCJA_Z_LISTY ? 0 : 5, QStringLiteral("x"));
            EXPECT_EQ(action.Execute(5, 5, kActionRect), 1);
            EXPECT_EQ(world.project.Get(ActionTestProject::kNieuzywany), 77);
            EXPECT_EQ(world.project.Get(MAX_PKT - 1), 78);
            EXPECT_TRUE(world.project.deviceWrites.empty());
            EXPECT_TRUE(world.host.journal.isEmpty());
            // The address is checked before the menu opens, so the operator is not offered a
            // choice that could not be stored.
            EXPECT_TRUE(menu.shown.empty());
        }
    }
}

TEST(TagAkcjaExecute, PickFromListMarksTheCurrentEntryAndStoresTheChosenOneOnce)
{
    ActionWorld world;
    // Each entry pairs its text with the raw value it stores. With kZadana at 10 the second entry,
    // "Praca", is the one to be marked.
    world.host.textLists[3] = {QStringLiteral("Tryby"),
                               {{QStringLiteral("Stop"), 0}, {QStringLiteral("Praca"), 10}, {QStringLiteral("Serwis"), 20}}};
    world.project.Set(ActionTestProject::kZadana, 10);
    TagAkcja action(ActionTestProject::kZadana, AKCJA_Z_LISTY, 3, QStringLiteral("Tryb"));

    // Commands count up from ID_LISTA_PIERWSZY, so adding 2 chooses the third entry, "Serwis": raw
    // value 20, logged as 2.0.
    ActionMenuAnswer menu(TagAkcja::ID_LISTA_PIERWSZY + 2);
    EXPECT_EQ(action.Execute(5, 5, kActionRect), 1);
    ASSERT_EQ(menu.shown.size(), 1u);
    const std::vector<PopupItem>& items = menu.shown[0];
    ASSERT_EQ(items.size(), 3u);
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].command, TagAkcja::ID_LISTA_PIERWSZY + int(i));
        EXPECT_EQ(items[i].checked, i == 1) << i;
    }
    EXPECT_EQ(items[2].text, QStringLiteral("Serwis"));
    EXPECT_EQ(world.project.Get(ActionTestProject::kZadana), 20);
    EXPECT_EQ(world.project.deviceWrites, std::vector<Adres>{ActionTestProject::kZadana});
    EXPECT_EQ(world.host.journal, QStringList{ActionLine("Tryb", "zadana", "2.0")});
}

TEST(TagAkcjaExecute, PickFromListWithoutAChoiceOrAListStoresAndLogsNothing)
{
    struct Case {
        const char* name;
        int32_t argument;
        int command;
        bool shown;
    };
    // List 3 has two entries, so the command for index 3 lies past the last valid index, 1. The
    // last three cases answer with a valid first entry, so a menu opened by mistake would not pass
    // as one closed without a choice.
    const Case cases[] = {
        {"closed without a choice", 3, 0, true},
        {"a command past the entries", 3, TagAkcja::ID_LISTA_PIERWSZY + 3, true},
        {"a negative list id", -1, TagAkcja::ID_LISTA_PIERWSZY, false},
        {"no list with the id", 4, TagAkcja::ID_LISTA_PIERWSZY, false},
        {"a list without entries", 5, TagAkcja::ID_LISTA_PIERWSZY, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionWorld world;
        world.host.textLists[3] = {QStringLiteral("Tryby"), {{QStringLiteral("Stop"), 0}, {QStringLiteral("Praca"), 1}}};
        world.host.textLists[5] = {QStringLiteral("Pusta"), {}};
        // The start value 1 differs from the first entry's 0, so storing that entry by mistake
        // would be seen.
        world.project.Set(ActionTestProject::kZadana, 1);
        ActionMenuAnswer menu(c.command);
        TagAkcja action(ActionTestProject::kZadana, AKCJA_Z_LISTY, c.argument, QStringLiteral("Tryb"));
        EXPECT_EQ(action.Execute(5, 5, kActionRect), 1);
        EXPECT_EQ(menu.shown.size(), c.shown ? 1u : 0u);
        EXPECT_EQ(world.project.Get(ActionTestProject::kZadana), 1);
        EXPECT_TRUE(world.project.deviceWrites.empty());
        EXPECT_TRUE(world.host.journal.isEmpty());
    }
}

TEST(TagAkcjaExecute, ValueEntryLogsOnlyWhatTheDialogAccepted)
{
    ActionWorld world;
    ScriptedEntryDialogs dialogs;
    // The accepted value is stored by the dialog, and the action then logs what the point holds:
    // raw 125 reads 12.5. A second store by the action would show up as another device write. The
    // world is declared before the dialogs because this handler keeps a reference to it.
    dialogs.storeValue = [&world](Adres address) { world.project.Values().SetValue(address, 125); };
    TagAkcja action(ActionTestProject::kZadana, AKCJA_EDYCJA, 0, QStringLiteral("Zadana"));

    EXPECT_EQ(action.Execute(5, 5, kActionRect), 1);
    ASSERT_EQ(dialogs.valueCalls.size(), 1u);
    EXPECT_EQ(dialogs.valueCalls[0].address, ActionTestProject::kZadana);
    EXPECT_EQ(dialogs.valueCalls[0].caption, QStringLiteral("Zadana"));
    EXPECT_EQ(world.host.journal, QStringList{ActionLine("Zadana", "zadana", "12.5")});
    EXPECT_EQ(world.project.deviceWrites, std::vector<Adres>{ActionTestProject::kZadana});

    // Escape: the rest of the list does not run, and nothing is written or logged.
    world.host.journal.clear();
    world.project.deviceWrites.clear();
    // From here the dialog reports a cancel, which must give 0, unlike the steps that merely have
    // nothing to do.
    dialogs.valueAnswer = false;
    EXPECT_EQ(action.Execute(5, 5, kActionRect), 0);
    EXPECT_TRUE(world.host.journal.isEmpty());
    EXPECT_TRUE(world.project.deviceWrites.empty());

    // An address that takes no value or text opens no dialog.
    for (const Adres address : {Adres(ADR_SYS + 1), Adres(ADR_GRUPA), Adres(ADR_TEKST + MAX_TEKST), Adres(ADR_BAZA)}) {
        TagAkcja nothing(address, AKCJA_EDYCJA, 0, QString());
        EXPECT_EQ(nothing.Execute(5, 5, kActionRect), 1) << address;
    }
    // The two calls are the accepted entry and the cancelled one; the four refused addresses added
    // none.
    EXPECT_EQ(dialogs.valueCalls.size(), 2u);
    EXPECT_TRUE(dialogs.textCalls.empty());
}

TEST(TagAkcjaExecute, TextEntryOpensAtTheElementAndLeavesNoJournalLine)
{
    struct Case {
        const char* name;
        Adres address;
        int32_t maxLength;
        bool answer;
        bool multiLine;
        const char* text;
        int result;
    };
    // The limit between one line and several lies between 127 and 128. An unused text point still
    // opens the box, with an empty text, while the value entry test shows that an address past the
    // text points opens nothing.
    const Case cases[] = {
        {"one line up to 127", ActionTestProject::kKomunikat, 127, true, false, "stary tekst", 1},
        {"several lines from 128", ActionTestProject::kKomunikat, 128, true, true, "stary tekst", 1},
        {"the operator's name opens empty", ActionTestProject::kOperator, 20, true, false, "", 1},
        {"a text point not in use", ADR_TEKST + 7, 20, true, false, "", 1},
        {"Escape stops the list", ActionTestProject::kKomunikat, 20, false, false, "stary tekst", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionWorld world;
        ScriptedEntryDialogs dialogs;
        dialogs.textAnswer = c.answer;
        // For a text point the argument is the greatest length of the text, not a value to store.
        TagAkcja action(c.address, AKCJA_EDYCJA, c.maxLength, QStringLiteral("Tekst"));
        // The element's rectangle may still be reversed: the box opens at its top-left corner.
        EXPECT_EQ(action.Execute(5, 5, CRect(110, 60, 10, 20)), c.result);
        ASSERT_EQ(dialogs.textCalls.size(), 1u);
        const ScriptedEntryDialogs::TextCall& call = dialogs.textCalls[0];
        EXPECT_EQ(call.address, c.address);
        EXPECT_EQ(call.text, QString::fromUtf8(c.text));
        EXPECT_EQ(call.maxLength, c.maxLength);
        EXPECT_EQ(call.multiLine, c.multiLine);
        // The corner comes from the smaller coordinates: 10 out of 110 and 10, and 20 out of 60
        // and 20.
        EXPECT_EQ(call.x, 10);
        EXPECT_EQ(call.y, 20);
        EXPECT_TRUE(dialogs.valueCalls.empty());
        // This holds for accepted texts too, whereas an accepted value does leave a line.
        EXPECT_TRUE(world.host.journal.isEmpty());
        EXPECT_TRUE(world.project.deviceWrites.empty());
    }
}

TEST(TagAkcjaExecute, ScreenChangeStopsTheListAndScriptsRunOnce)
{
    ActionWorld world;
    // For a screen change the first argument is the screen's number, and for a script its index,
    // so neither is looked up as a point address.
    TagAkcja screen(7, AKCJA_PLANSZA, 0, QStringLiteral("Dalej"));
    EXPECT_EQ(screen.Execute(5, 5, kActionRect), 0);
    EXPECT_EQ(world.host.openedScreens, std::vector<int>{7});

    TagAkcja script(2, AKCJA_SKRYPT, 0, QString());
    EXPECT_EQ(script.Execute(5, 5, kActionRect), 1);
    // A script index past the scripts: the host runs nothing, and the list goes on.
    TagAkcja missing(40, AKCJA_SKRYPT, 0, QString());
    EXPECT_EQ(missing.Execute(5, 5, kActionRect), 1);
    // The index 40 reaches the host unchanged: the action does not check it against the number of
    // scripts but leaves that to the host.
    EXPECT_EQ(world.host.scriptsRun, (std::vector<int>{2, 40}));
    EXPECT_TRUE(world.host.journal.isEmpty());
    EXPECT_TRUE(world.project.deviceWrites.empty());
}

TEST(TagAkcjaExecute, NothingHappensWithoutAKindAPointOrAProject)
{
    ActionWorld world;
    world.project.Set(ActionTestProject::kPompa, 2);
    // In turn: a default action, a negative kind, a negative point, and 10, which is not a kind.
    // Each must return 1 so that the actions after it in a list still run.
    for (const TagAkcja& action : {TagAkcja(), TagAkcja(ActionTestProject::kPompa, -1, 0, QString()),
                                   TagAkcja(-1, AKCJA_ZERUJ, 0, QString()),
                                   TagAkcja(ActionTestProject::kPompa, 10, 0, QString())}) {
        // An initializer list gives out const elements, so Execute is called on a copy.
        TagAkcja copy(action);
        EXPECT_EQ(copy.Execute(5, 5, kActionRect), 1);
    }
    world.host.project = nullptr;
    // Without a project even the screen change returns 1 and opens nothing, though it normally
    // stops the list with 0.
    for (int32_t kind = 0; kind < TagAkcja::kKindCount; ++kind) {
        TagAkcja action(ActionTestProject::kPompa, kind, 0, QString());
        EXPECT_EQ(action.Execute(5, 5, kActionRect), 1) << kind;
    }
    // The start value 2 would not survive clearing, setting, negating or stepping, so it shows
    // that none of them ran.
    EXPECT_EQ(world.project.Get(ActionTestProject::kPompa), 2);
    EXPECT_TRUE(world.host.openedScreens.empty());
    EXPECT_TRUE(world.host.scriptsRun.empty());
    EXPECT_TRUE(world.host.journal.isEmpty());
}

TEST(TagAkcjaExecute, JournalOptionOffStoresWithoutALine)
{
    ActionWorld world;
    // The option governs the journal line alone; the value and its single device write must come
    // out as usual.
    world.host.journalOn = false;
    TagAkcja action(ActionTestProject::kZadana, AKCJA_USTAW, 30, QStringLiteral("Zadana"));
    EXPECT_EQ(action.Execute(5, 5, kActionRect), 1);
    EXPECT_EQ(world.project.Get(ActionTestProject::kZadana), 30);
    EXPECT_EQ(world.project.deviceWrites.size(), 1u);
    EXPECT_TRUE(world.host.journal.isEmpty());
}

TEST(TagAkcja, DescribeNamesKindArgumentAndLabel)
{
    ActionWorld world;
    // Only screen 2, script 0 and list 3 have names here, so the cases with screen 9, script 5 and
    // list 8 show what stands in for an unknown name.
    world.host.screenNames[2] = QStringLiteral("Kotłownia");
    world.host.scripts = QStringList{QStringLiteral("Start")};
    world.host.textLists[3] = {QStringLiteral("Tryby"), {}};
    struct Case {
        TagAkcja action;
        const char* text;
    };
    using P = ActionTestProject;
    // An unknown screen or list leaves its name empty and an unknown script gives dots, but the
    // kind and the label are still written. A bad kind or a negative point replaces the whole
    // text, label included. The value of AKCJA_USTAW is written in the point's format, so 15 reads
    // 1.5.
    const Case cases[] = {
        {TagAkcja(P::kZadana, AKCJA_USTAW, 15, QStringLiteral("Zadana")), "ustaw = 1.5, argument: zadana, [Zadana]"},
        {TagAkcja(2, AKCJA_PLANSZA, 0, QString()), "zmiana planszy, argument: Kotłownia, []"},
        {TagAkcja(9, AKCJA_PLANSZA, 0, QString()), "zmiana planszy, argument: , []"},
        {TagAkcja(0, AKCJA_SKRYPT, 0, QStringLiteral("s")), "skrypt , argument: Start, [s]"},
        {TagAkcja(5, AKCJA_SKRYPT, 0, QString()), "skrypt , argument: ....., []"},
        {TagAkcja(P::kPompa, AKCJA_Z_LISTY, 3, QString()), "z listy: Tryby, argument: pompa, []"},
        {TagAkcja(P::kPompa, AKCJA_Z_LISTY, 8, QString()), "z listy: , argument: pompa, []"},
        {TagAkcja(P::kPompa, AKCJA_MINUS_1, 0, QStringLiteral("w dół")), "-1, argument: pompa, [w dół]"},
        {TagAkcja(P::kKomunikat, AKCJA_EDYCJA, 40, QString()), "edycja, argument: komunikat, []"},
        {TagAkcja(), "brak parametru"},
        {TagAkcja(-1, AKCJA_ZERUJ, 0, QStringLiteral("x")), "brak parametru"},
        {TagAkcja(P::kPompa, 10, 0, QStringLiteral("x")), "brak parametru"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.action.Describe(), QString::fromUtf8(c.text));
}
