/*
 * Puts a screen's text-entry field through simulated focus, typing and keys, and checks both the
 * Qt control behind it and the project points it reads and writes. The tests build an EditWorld,
 * add fields with a rectangle and a point address (-1 where no point is wanted), and paint,
 * because a field has no control before its first paint. From then on data moves two ways: a
 * refresh carries point values into the controls, and leaving a changed field stores its text and
 * runs its focus-lost action. While a field holds the focus the refresh must not touch its text,
 * and many of the checks turn on that rule. Several tests use one point as a run counter for
 * actions, or as the switch that disables or hides a field.
 */
#include "EditTestWorld.h"
#include "ElementTestSupport.h"
#include "ScriptedPrompt.h"
#include "core/FormatPkt.h"
#include "screens/ValueEntry.h"
#include "platform/Dc.h"
#include <QPointer>
#include <QScrollBar>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Format 2 holds two decimals in a whole number: the raw value 1250 shows as 12.50, and a typed
// 13,4 is stored as 1340. Under format 0 the raw value and the shown number are the same.
constexpr Adres kPoziom = TextDispProject::kPoziom;     // format 2
constexpr Adres kLicznik = TextDispProject::kLicznik;   // format 0
constexpr Adres kStan = TextDispProject::kStan;         // format 0

// Gives the raw stored number, not the formatted text, so expected values are written as 1340
// rather than 13.40.
int32_t EditValue(EditWorld& w, Adres point) { return w.project.space.GetValue(point); }

}   // namespace

// ---------------------------------------------------------------- the control

TEST(Tav_EditRunTime, ControlFollowsTheFieldsStyle)
{
    using Set = std::function<void(Tav_Edit&)>;
    using Check = std::function<void(KolorEdit&)>;
    // Wraps a change in a read, change and write back of the whole style set, so a case alters
    // only the flags it names and the others keep their defaults. The change is captured by value
    // because the returned function outlives this call.
    auto styles = [](std::function<void(Tav_Edit::Styles&)> change) {
        return Set([change](Tav_Edit& f) {
            Tav_Edit::Styles s = f.GetStyles();
            change(s);
            f.SetStyles(s);
        });
    };
    auto alignment = [](int a) {
        return Set([a](Tav_Edit& f) {
            Tav_Edit::Params p = f.GetParams();
            p.alignment = a;
            f.SetParams(p);
        });
    };
    // The setter of a case runs before the control exists and its check runs after the paint that
    // makes it.
    const struct {
        const char* what;
        Set set;
        Check check;
    } cases[] = {
        {"one line by default", [](Tav_Edit&) {},
         [](KolorEdit& c) {
             // A failed ASSERT inside a lambda leaves only that lambda, here before the null
             // editor would be used; the loop then goes on to the next case.
             ASSERT_NE(c.LineEditor(), nullptr);
             EXPECT_EQ(c.LineEditor()->echoMode(), QLineEdit::Normal);
             // The mask drops the vertical flags, which a QLineEdit also carries in its alignment
             // and which would spoil a plain comparison.
             EXPECT_EQ(c.LineEditor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
             EXPECT_EQ(c.frameStyle(), int(QFrame::NoFrame));
             // CRect holds edges and QRect holds a size: 20, 30, 120, 54 becomes a width of 120 -
             // 20 = 100 and a height of 54 - 30 = 24.
             EXPECT_EQ(c.geometry(), QRect(20, 30, 100, 24));
         }},
        {"several lines with both bars", styles([](auto& s) { s.multiLine = s.vScrollBar = s.hScrollBar = 1; }),
         [](KolorEdit& c) {
             ASSERT_NE(c.TextEditor(), nullptr);
             EXPECT_EQ(c.TextEditor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
             EXPECT_EQ(c.TextEditor()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
             // Automatic sideways scrolling is left as it is by default here, and lines do not
             // wrap; the next case clears it and gets wrapping at the width.
             EXPECT_EQ(c.TextEditor()->lineWrapMode(), QPlainTextEdit::NoWrap);
         }},
        {"several lines break at the width without sideways scrolling",
         styles([](auto& s) { s.multiLine = 1, s.autoHScroll = 0; }),
         [](KolorEdit& c) {
             ASSERT_NE(c.TextEditor(), nullptr);
             EXPECT_EQ(c.TextEditor()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
             EXPECT_EQ(c.TextEditor()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
         }},
        {"a password is one line whatever else is set", styles([](auto& s) { s.password = s.multiLine = 1; }),
         [](KolorEdit& c) {
             // The multiLine flag is set as well, so a line editor here shows that the password
             // flag wins. Only QLineEdit has an echo mode that can hide the text.
             ASSERT_NE(c.LineEditor(), nullptr);
             EXPECT_EQ(c.LineEditor()->echoMode(), QLineEdit::Password);
         }},
        {"a vertical bar alone does nothing", styles([](auto& s) { s.vScrollBar = 1; }),
         [](KolorEdit& c) { EXPECT_NE(c.LineEditor(), nullptr); }},
        {"centred", alignment(Tav_Edit::kCentre),
         [](KolorEdit& c) { EXPECT_EQ(c.LineEditor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter); }},
        {"right", alignment(Tav_Edit::kRight),
         [](KolorEdit& c) { EXPECT_EQ(c.LineEditor()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight); }},
        {"plain border", [](Tav_Edit& f) { f.SetFrame(Tav_Edit::kPlainFrame); },
         [](KolorEdit& c) { EXPECT_EQ(c.frameStyle(), int(QFrame::Box | QFrame::Plain)); }},
        {"sunken", [](Tav_Edit& f) { f.SetFrame(Tav_Edit::kSunkenFrame); },
         [](KolorEdit& c) { EXPECT_EQ(c.frameStyle(), int(QFrame::WinPanel | QFrame::Sunken)); }},
        {"raised", [](Tav_Edit& f) { f.SetFrame(Tav_Edit::kRaisedFrame); },
         [](KolorEdit& c) { EXPECT_EQ(c.frameStyle(), int(QFrame::WinPanel | QFrame::Raised)); }},
        {"colours and font",
         [](Tav_Edit& f) {
             f.SetBackground(0x00FFFF);
             f.SetTextColour(0xFF0000);
             f.SetFont(LogFont::Make(-20, QStringLiteral("Verdana")));
         },
         [](KolorEdit& c) {
             // The palette colours are turned back into the number form the field was given, so
             // both sides compare in the same byte order.
             EXPECT_EQ(Dc::FromQColor(c.palette().color(QPalette::Base)), 0x00FFFFu);
             EXPECT_EQ(Dc::FromQColor(c.palette().color(QPalette::Text)), 0xFF0000u);
             EXPECT_EQ(c.font().family(), QStringLiteral("Verdana"));
             // The font height -20 comes out as a pixel size of 20; the minus sign does not reach
             // Qt.
             EXPECT_EQ(c.font().pixelSize(), 20);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditWorld w;
        Tav_Edit* field = w.Add(CRect(20, 30, 120, 54), -1);
        c.set(*field);
        // The settings are made while there is no control, so the checks prove that the control
        // picks them up when the paint creates it.
        EXPECT_EQ(field->Control(), nullptr);
        w.Paint();
        // In the test body a failed ASSERT ends the whole test, so the remaining cases do not run
        // after it.
        ASSERT_NE(field->Control(), nullptr);
        EXPECT_TRUE(field->Control()->isVisible());
        EXPECT_EQ(field->Control()->parentWidget(), w.view.get());
        c.check(*field->Control());
    }
}

// The fields have no point and are large enough for these short texts, so only the case and length
// rules can change what was typed.
TEST(Tav_EditRunTime, TypingFollowsTheCharacterRules)
{
    using Set = std::function<void(Tav_Edit::Styles&, Tav_Edit::Params&)>;
    // The Polish letters show that case conversion goes beyond ASCII. With both case flags set
    // lower case wins, so AbĆ becomes abć. A length of 3 cuts 12345 to 123, while a length of 0
    // sets no limit that six characters would reach.
    const struct {
        const char* what;
        Set set;
        QString typed;
        QString expected;
    } cases[] = {
        {"upper case", [](auto& s, auto&) { s.upperCase = 1; }, QStringLiteral("abcąę"), QStringLiteral("ABCĄĘ")},
        {"lower case over upper case", [](auto& s, auto&) { s.upperCase = s.lowerCase = 1; }, QStringLiteral("AbĆ"),
         QStringLiteral("abć")},
        {"at most the length", [](auto&, auto& p) { p.maxLength = 3; }, QStringLiteral("12345"), QStringLiteral("123")},
        {"several lines, at most the length", [](auto& s, auto& p) { s.multiLine = 1, s.autoVScroll = 1, p.maxLength = 2; },
         QStringLiteral("xyz"), QStringLiteral("xy")},
        {"several lines in upper case", [](auto& s, auto&) { s.multiLine = s.upperCase = 1; }, QStringLiteral("ab"),
         QStringLiteral("AB")},
        {"the length 0 is the control's own", [](auto&, auto& p) { p.maxLength = 0; }, QStringLiteral("123456"),
         QStringLiteral("123456")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditWorld w;
        Tav_Edit* field = w.Add(CRect(20, 30, 220, 90), -1);
        // Styles and parameters are both fetched, handed to the case and both written back, so one
        // setter signature serves cases that touch either or both.
        Tav_Edit::Styles s = field->GetStyles();
        Tav_Edit::Params p = field->GetParams();
        c.set(s, p);
        field->SetStyles(s);
        field->SetParams(p);
        w.Paint();
        field->SetFocus();
        // Checked before typing, so that a field without the focus is reported as such and not as
        // a wrong text.
        ASSERT_TRUE(EditWorld::Focused(field));
        EditWorld::Type(c.typed);
        EXPECT_EQ(EditWorld::TextOf(field), c.expected);
    }
}

TEST(Tav_EditRunTime, WithoutAutomaticScrollingTheFieldTakesWhatItShows)
{
    // One line: no more than the width.
    {
        EditWorld w;
        Tav_Edit* field = w.Add(CRect(20, 30, 80, 54), -1);
        Tav_Edit::Styles s = field->GetStyles();
        s.autoHScroll = 0;
        field->SetStyles(s);
        w.Paint();
        field->SetFocus();
        // Forty wide letters cannot fit in a field 60 pixels across. How many do fit depends on
        // the font, hence the open bounds below instead of an exact count.
        EditWorld::Type(QString(40, QLatin1Char('W')));
        const QString kept = EditWorld::TextOf(field);
        EXPECT_GT(kept.size(), 0);
        EXPECT_LT(kept.size(), 40);
        QLineEdit* line = field->Control()->LineEditor();
        // Measures the accepted text in the control's own font, since another font would give a
        // different width.
        EXPECT_LE(QFontMetrics(line->font()).horizontalAdvance(kept), line->width());
    }
    // Several lines: no more lines than the height, with the vertical scroll off.
    {
        EditWorld w;
        Tav_Edit* field = w.Add(CRect(20, 30, 220, 70), -1);
        Tav_Edit::Styles s = field->GetStyles();
        s.multiLine = 1;
        s.autoHScroll = 0;
        field->SetStyles(s);
        w.Paint();
        field->SetFocus();
        for (int i = 0; i < 12; ++i) {
            EditWorld::Type(QStringLiteral("w"));
            // Shift+Enter is used to break the line; each round adds one letter and then tries to
            // start a new line.
            EditWorld::Press(Qt::Key_Return, Qt::ShiftModifier);
        }
        QPlainTextEdit* box = field->Control()->TextEditor();
        // There is one line more than there are line breaks. Twelve accepted breaks would make 13
        // lines, so a result below 12 means that some were turned down.
        const int lines = int(EditWorld::TextOf(field).count(QLatin1Char('\n'))) + 1;
        EXPECT_GT(lines, 1);
        EXPECT_LT(lines, 12);
        // A scroll range ending at 0 means the whole text fits in the box, even though its scroll
        // bar may be hidden.
        EXPECT_EQ(box->verticalScrollBar()->maximum(), 0);
    }
}

// ---------------------------------------------------------------- refresh

TEST(Tav_EditRunTime, ShowsThePointAndLeavesTheOperatorsTypingAlone)
{
    EditWorld w;
    w.project.Set(kPoziom, 1250);
    Tav_Edit* a = w.Add(CRect(20, 30, 120, 54), kPoziom, 1);
    Tav_Edit* b = w.Add(CRect(20, 70, 120, 94), kLicznik, 2);
    w.Paint();
    EXPECT_EQ(EditWorld::TextOf(a), QStringLiteral("12.50"));
    // The field's own text must follow the control's, not just the text on the screen.
    EXPECT_EQ(a->GetText(), QStringLiteral("12.50"));

    w.project.Set(kPoziom, 1300);
    w.Refresh();
    EXPECT_EQ(EditWorld::TextOf(a), QStringLiteral("13.00"));

    // With the focus: the refresh leaves the text alone.
    a->SetFocus();
    ASSERT_TRUE(EditWorld::Focused(a));
    EXPECT_EQ(a->HasFocus(), 1);
    w.project.Set(kPoziom, 1400);
    w.Refresh();
    EXPECT_EQ(EditWorld::TextOf(a), QStringLiteral("13.00"));

    // Left without a change: the older text is not written back, and the next refresh shows the value.
    EditWorld::Press(Qt::Key_Tab);
    EXPECT_TRUE(EditWorld::Focused(b));
    EXPECT_EQ(a->HasFocus(), 0);
    // The control still held 13.00 when it was left. Writing that back would have put 1300 over
    // the newer 1400.
    EXPECT_EQ(EditValue(w, kPoziom), 1400);
    w.Refresh();
    EXPECT_EQ(EditWorld::TextOf(a), QStringLiteral("14.00"));
}

// ---------------------------------------------------------------- entries

struct EditEntry : ::testing::Test {
    EditWorld w;
    // Collects the texts of the message boxes, so a test can check both the wording and how often
    // the operator was asked.
    ScriptedPrompt prompt;
    // Plain pointers to elements of the world's screen. They must not be used once a test has
    // cleared that screen.
    Tav_Edit* a = nullptr;
    Tav_Edit* b = nullptr;

    void SetUp() override
    {
        // Field a starts as 12.50 and field b as 7, and the action counter starts at 0.
        w.project.Set(kPoziom, 1250);
        w.project.Set(kLicznik, 7);
        w.project.Set(kStan, 0);
        a = w.Add(CRect(20, 30, 120, 54), kPoziom, 1);
        b = w.Add(CRect(20, 70, 120, 94), kLicznik, 2);
        // Each run of the focus-lost action counts on "stan".
        a->SetFocusLostAction(EditAction(AKCJA_PLUS_1, kStan));
        // Without this paint the fields would have no controls to focus or type into.
        w.Paint();
    }
    // Focus on the first field with its text selected, the typing replacing it.
    void TypeIntoA(const QString& text)
    {
        a->SetFocus();
        // A failed ASSERT here leaves only the helper: nothing is typed, but the calling test
        // carries on.
        ASSERT_TRUE(EditWorld::Focused(a));
        EditWorld::Type(text);
    }
};

TEST_F(EditEntry, TabWithoutAChangeStoresNothingAndRunsNoAction)
{
    a->SetFocus();
    EditWorld::Press(Qt::Key_Tab);
    EXPECT_TRUE(EditWorld::Focused(b));
    EXPECT_EQ(EditValue(w, kPoziom), 1250);
    // The counter still at 0 is the proof that the focus-lost action did not run.
    EXPECT_EQ(EditValue(w, kStan), 0);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(EditEntry, ChangedTextIsStoredByTheFormatAndTheActionRuns)
{
    TypeIntoA(QStringLiteral("13,4"));
    EXPECT_TRUE(a->IsEdited());
    EditWorld::Press(Qt::Key_Tab);
    EXPECT_TRUE(EditWorld::Focused(b));
    // The comma is read as the decimal sign and the missing second decimal is filled in: 13,4
    // becomes 1340.
    EXPECT_EQ(EditValue(w, kPoziom), 1340);
    EXPECT_EQ(EditValue(w, kStan), 1);
    EXPECT_FALSE(a->IsEdited());
    w.Refresh();
    // The refresh replaces the typed form with the point's own, so 13,4 now reads 13.40.
    EXPECT_EQ(EditWorld::TextOf(a), QStringLiteral("13.40"));

    // Typed back to what the point shows: nothing to store, no action.
    TypeIntoA(QStringLiteral("13.40"));
    EditWorld::Press(Qt::Key_Tab);
    // The count stays at 1 although keys were pressed: what counts is whether the final text
    // differs from the one shown, not whether there was typing.
    EXPECT_EQ(EditValue(w, kStan), 1);
}

TEST_F(EditEntry, RefusedEntryKeepsTheFocusAndTheTypedText)
{
    PktRec* p = w.project.db.GetPoint(kPoziom);
    // The limits are raw values, so 0 to 2000 means 0.00 to 20.00. A typed 99 is 9900 raw and
    // falls outside.
    p->min = 0;
    p->max = 2000;
    TypeIntoA(QStringLiteral("99"));
    // The message box runs the cycle under it, as the program's boxes do.
    QStringList texts;
    TestUi ui;
    ui.OnPrompt([&](const Prompt::Request& request) {
        texts << request.text;
        // The box opens in the middle of the focus change. If the field already counted as left,
        // this refresh would put 12.50 over the typed 99.
        w.Refresh();
        return int(Prompt::AnswerOk);
    });
    EditWorld::Press(Qt::Key_Tab);
    // Takes the handler away before the next refusal; it refers to local variables, and later
    // messages are to reach the fixture's prompt.
    ui.OnPrompt({});
    // Exactly one message, even though a refresh ran while the box was open.
    EXPECT_EQ(texts, QStringList{QStringLiteral("Wartość poza dopuszczalnym zakresem")});
    EXPECT_TRUE(EditWorld::Focused(a));
    EXPECT_EQ(a->HasFocus(), 1);
    EXPECT_EQ(b->HasFocus(), 0);
    EXPECT_EQ(EditWorld::TextOf(a), QStringLiteral("99"));
    EXPECT_EQ(EditValue(w, kPoziom), 1250);
    // The focus-lost action runs all the same.
    EXPECT_EQ(EditValue(w, kStan), 1);
    // The refresh leaves the refused text for the operator to mend.
    w.Refresh();
    EXPECT_EQ(EditWorld::TextOf(a), QStringLiteral("99"));

    // Leaving again tries the same entry again.
    EditWorld::Press(Qt::Key_Tab);
    // Only this second refusal is counted here, because the first one went to the handler above.
    EXPECT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(EditWorld::Focused(a));

    // Mended (the text came back selected), it is stored.
    EditWorld::Type(QStringLiteral("5"));
    EditWorld::Press(Qt::Key_Tab);
    // 5 is 500 raw and within the limits, so this time the entry is stored and the focus may move
    // on.
    EXPECT_EQ(EditValue(w, kPoziom), 500);
    EXPECT_TRUE(EditWorld::Focused(b));
    EXPECT_EQ(prompt.Texts().size(), 1);
}

TEST(Tav_EditRunTime, UnreadableEntryWritesNothingAndKeepsTheTypedText)
{
    // Some entries start with a readable part, such as 50 in 50x or 1,2 in 1,2,5, to show that a
    // partial reading is not accepted. 31-02-2024 has the shape of a date, but February 2024 had
    // only 29 days.
    const struct {
        const char* what;
        int format;
        QString typed;   // empty: the text deleted
    } cases[] = {
        {"letters", FORMAT_CALKOWITY, QStringLiteral("abc")},
        {"a number with more after it", FORMAT_CALKOWITY, QStringLiteral("50x")},
        {"nothing", FORMAT_CALKOWITY, QString()},
        {"two decimal points", FORMAT_2_MIEJSCA, QStringLiteral("1,2,5")},
        {"a time that does not parse", FORMAT_CZAS, QStringLiteral("12:3x:00")},
        {"a day the month has not", FORMAT_DATA, QStringLiteral("31-02-2024")},
    };
    for (const auto& c : cases) {
        // Enter and Tab both end an entry, so each text is tried with both keys, in a fresh world
        // each time.
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Tab)}) {
            SCOPED_TRACE(testing::Message() << c.what << (key == Qt::Key_Tab ? " (Tab)" : " (Enter)"));
            EditWorld w;
            ScriptedPrompt prompt;
            w.project.db.GetPoint(kLicznik)->format = int16_t(c.format);
            w.project.Set(kLicznik, 7);
            Tav_Edit* field = w.Add(CRect(20, 30, 120, 54), kLicznik, 1);
            // Gives the focus somewhere else to go. With a single field, staying put would not
            // prove that the refusal held it.
            w.Add(CRect(20, 70, 120, 94), kStan, 2);
            w.Paint();
            field->SetFocus();
            ASSERT_TRUE(EditWorld::Focused(field));
            // Focusing selects the whole text, so one Delete empties the field.
            if (c.typed.isEmpty())
                EditWorld::Press(Qt::Key_Delete);
            else
                EditWorld::Type(c.typed);
            EditWorld::Press(key);
            // The wording depends on the point's format, and the one-item list also requires that
            // the message came just once.
            EXPECT_EQ(prompt.Texts(), QStringList{ValueEntry::UnreadableMessage(c.format)});
            EXPECT_EQ(EditValue(w, kLicznik), 7);
            EXPECT_TRUE(EditWorld::Focused(field));
            EXPECT_EQ(field->HasFocus(), 1);
            w.Refresh();
            // The refresh must not bring back the 7, not even where the refused entry was an empty
            // text.
            EXPECT_EQ(EditWorld::TextOf(field), c.typed);
        }
    }
}

TEST(Tav_EditRunTime, RefusedTextStaysOnlyWhileTheFieldHasTheFocus)
{
    EditWorld w;
    ScriptedPrompt prompt;
    w.project.Set(kLicznik, 7);
    w.project.Set(kStan, 0);
    Tav_Edit* field = w.Add(CRect(20, 30, 120, 54), kLicznik, 1);
    Tav_Edit::Params params = field->GetParams();
    // While this point is not 0 the field is disabled; the test uses it to pull the focus away
    // from a refused entry.
    params.inactivePoint = kStan;
    field->SetParams(params);
    // One field: Enter gives the keyboard to the main window, which the program's view then holds.
    w.doc->onFocusMainWindow = [&w] { w.view->setFocus(Qt::OtherFocusReason); };
    w.Paint();
    field->SetFocus();
    EditWorld::Type(QStringLiteral("abc"));
    EditWorld::Press(Qt::Key_Return);
    // Refused once: the field keeps the focus and the text.
    EXPECT_EQ(prompt.Texts(), QStringList{ValueEntry::UnreadableMessage(FORMAT_CALKOWITY)});
    EXPECT_TRUE(EditWorld::Focused(field));
    w.Refresh();
    EXPECT_EQ(EditWorld::TextOf(field), QStringLiteral("abc"));
    // Taken away from under the operator: the field shows the point again.
    w.project.Set(kStan, 1);
    w.Refresh();
    EXPECT_FALSE(EditWorld::Focused(field));
    EXPECT_EQ(EditWorld::TextOf(field), QStringLiteral("7"));
    EXPECT_EQ(EditValue(w, kLicznik), 7);
    // Still the single message from Enter: losing the focus by being disabled does not try the
    // entry again.
    EXPECT_EQ(prompt.Texts().size(), 1);
}

TEST_F(EditEntry, ChangeActionRunsOnEveryChangeWhileTheFieldHasTheFocus)
{
    // Field a has an action on the same counter, but it never gets the focus here, so the count
    // belongs to b alone.
    b->SetChangeAction(EditAction(AKCJA_PLUS_1, kStan));
    w.project.Set(kLicznik, 9);
    w.Refresh();   // a refresh without the focus runs nothing
    EXPECT_EQ(EditWorld::TextOf(b), QStringLiteral("9"));
    EXPECT_EQ(EditValue(w, kStan), 0);
    b->SetFocus();
    EditWorld::Type(QStringLiteral("42"));
    // Two keys make two changes. The first one also replaces the selected 9, and that counts as
    // one change, not two.
    EXPECT_EQ(EditValue(w, kStan), 2);
    EditWorld::Press(Qt::Key_Tab);
    EXPECT_EQ(EditValue(w, kLicznik), 42);
}

TEST_F(EditEntry, ControlIsDeletedLaterWhenAnActionReplacesTheScreen)
{
    // The change action opens another screen: the field that runs it goes under its own
    // notification, while its control is still in the middle of the key.
    Tav_Edit* next = nullptr;
    // Plays the part of the program opening a screen: it removes the old fields, a and b included,
    // and adds one new field.
    w.host.openScreen = [&](int) {
        w.screen.Elements().Clear();
        next = w.Add(CRect(10, 10, 100, 30), kLicznik, 1);
    };
    a->SetChangeAction(EditAction(AKCJA_PLANSZA, 3));
    // QPointer turns null when its widget is destroyed, which lets the test tell a hidden control
    // from a deleted one. It has to be taken now, because a itself is gone after the typing.
    QPointer<KolorEdit> control = a->Control();
    QPointer<KolorEdit> other = b->Control();
    TypeIntoA(QStringLiteral("1"));
    EXPECT_EQ(w.host.opened, std::vector<int>{3});
    ASSERT_EQ(w.screen.Elements().Count(), 1);
    // Still there, hidden and quiet, until the deferred delete.
    ASSERT_FALSE(control.isNull());
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(w.view->FocusedElement(), nullptr);
    // Runs the pending events, deferred deletes among them, so both old controls are gone only
    // after this call.
    UiDrive::Pump();
    EXPECT_TRUE(control.isNull());
    EXPECT_TRUE(other.isNull());
    // The new screen's field works.
    w.Paint();
    ASSERT_NE(next->Control(), nullptr);
    next->SetFocus();
    EXPECT_EQ(w.view->FocusedElement(), next);
}

TEST_F(EditEntry, FocusLostActionThatReplacesTheScreenLeavesNothingDangling)
{
    // No new field is added this time, so the focus has nowhere to go.
    w.host.openScreen = [&](int) { w.screen.Elements().Clear(); };
    // Takes the place of the counting action set up by the fixture.
    a->SetFocusLostAction(EditAction(AKCJA_PLANSZA, 4));
    QPointer<KolorEdit> control = a->Control();
    QPointer<KolorEdit> other = b->Control();
    TypeIntoA(QStringLiteral("3"));
    // The Tab's focus change is under way when the screen goes, the next field with it.
    EditWorld::Press(Qt::Key_Tab);
    // The entry is not lost with the screen: 3 is stored as 300 although the action removes the
    // field.
    EXPECT_EQ(EditValue(w, kPoziom), 300);
    EXPECT_EQ(w.host.opened, std::vector<int>{4});
    EXPECT_TRUE(w.screen.Elements().IsEmpty());
    UiDrive::Pump();
    EXPECT_TRUE(control.isNull());
    EXPECT_TRUE(other.isNull());
    // Nothing is left to take the focus; Tab does nothing harmful.
    EditWorld::Press(Qt::Key_Tab);
    EXPECT_EQ(w.view->FocusedElement(), nullptr);
}

// ---------------------------------------------------------------- inactive point and conditions

TEST(Tav_EditRunTime, InactivePointDisablesTheFieldAndTabPassesIt)
{
    EditWorld w;
    ScriptedPrompt prompt;
    w.project.Set(kStan, 1);
    w.project.Set(kLicznik, 0);
    Tav_Edit* a = w.Add(CRect(20, 10, 120, 30), kPoziom, 1);
    Tav_Edit* b = w.Add(CRect(20, 40, 120, 60), kLicznik, 2);
    Tav_Edit* c = w.Add(CRect(20, 70, 120, 90), -1, 3);
    // The braces replace the whole parameter set. The second value makes kStan the inactive point,
    // and the last repeats the number given to Add, which keeps b between a and c in the Tab
    // order.
    b->SetParams({0, kStan, -1, -1, 2});
    w.Paint();
    w.Refresh();
    EXPECT_FALSE(b->Control()->isEnabled());
    EXPECT_EQ(b->CanTakeFocus(), 0);
    a->SetFocus();
    EditWorld::Press(Qt::Key_Tab);
    // Tab goes from the first field straight to the third, past the disabled one.
    EXPECT_TRUE(EditWorld::Focused(c));

    w.project.Set(kStan, 0);
    EXPECT_EQ(b->CanTakeFocus(), 0);   // the control is enabled by the next refresh
    w.Refresh();
    EXPECT_TRUE(b->Control()->isEnabled());
    a->SetFocus();
    EditWorld::Press(Qt::Key_Tab);
    EXPECT_TRUE(EditWorld::Focused(b));

    // Made inactive under the operator's hands: what was typed is dropped, quietly.
    EditWorld::Type(QStringLiteral("55"));
    w.project.Set(kStan, 1);
    w.Refresh();
    EXPECT_FALSE(EditWorld::Focused(b));
    EXPECT_EQ(b->HasFocus(), 0);
    // The typed 55 never reached the point, which keeps its 0.
    EXPECT_EQ(EditValue(w, kLicznik), 0);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST(Tav_EditRunTime, ConditionsHideTheFieldAndColourItsText)
{
    EditWorld w;
    w.project.Set(kStan, 0);
    Tav_Edit* field = w.Add(CRect(20, 10, 120, 30), -1, 1);
    // Two equality conditions on the same point: at 1 the field is hidden, at 2 it is drawn with
    // the text colour 0x00FF00. At 0 neither holds, and the field keeps whatever state it was last
    // given.
    field->Animations().GetOrCreate().AddTail(new Tav_Anim(ElementTest::Condition(kStan, POR_ROWNY, 1, 0x0000FF, 0, 0)));
    field->Animations().GetOrCreate().AddTail(new Tav_Anim(ElementTest::Condition(kStan, POR_ROWNY, 2, 0x00FF00, 0, 1)));
    w.Paint();
    w.Refresh();
    EXPECT_TRUE(field->Control()->isVisible());

    w.project.Set(kStan, 1);
    w.Refresh();
    EXPECT_FALSE(field->Control()->isVisible());
    EXPECT_EQ(field->IsShown(), 0);
    EXPECT_EQ(field->CanTakeFocus(), 0);
    // No condition true afterwards: the field stays hidden.
    w.project.Set(kStan, 0);
    w.Refresh();
    EXPECT_FALSE(field->Control()->isVisible());
    // A true condition that draws shows it, in its colour, which stays.
    w.project.Set(kStan, 2);
    w.Refresh();
    EXPECT_TRUE(field->Control()->isVisible());
    EXPECT_EQ(field->CanTakeFocus(), 1);
    EXPECT_EQ(Dc::FromQColor(field->Control()->palette().color(QPalette::Text)), 0x00FF00u);
    w.project.Set(kStan, 0);
    w.Refresh();
    // Checked on the field rather than the control: the colour has become the field's own and
    // outlasts the condition.
    EXPECT_EQ(field->GetTextColour(), 0x00FF00u);
}

// ---------------------------------------------------------------- keys and commands

TEST(Tav_EditRunTime, DateFilterHoldsTheTypingToADate)
{
    EditWorld w;
    Tav_Edit* field = w.Add(CRect(20, 10, 160, 30), -1, 1);
    field->SetDateMask(1);
    w.Paint();
    field->SetFocus();
    QStringList shown;
    // Typing one digit at a time exposes every intermediate text, including the dashes that stand
    // before their groups are filled.
    for (QChar c : QStringLiteral("120520071")) {
        EditWorld::Type(QString(c));
        shown << EditWorld::TextOf(field);
    }
    // Eight digits fill the date. The ninth finds no room and changes nothing, so the last two
    // texts are equal.
    EXPECT_EQ(shown, (QStringList{"1--", "12--", "12-0-", "12-05-", "12-05-2", "12-05-20", "12-05-200", "12-05-2007",
                                  "12-05-2007"}));
    // Typing inside a full group overwrites.
    field->Control()->SetCaretPosition(0);
    EditWorld::Type(QStringLiteral("3"));
    // 32 is let through as a day: while typing, the filter holds the shape of a date and not its
    // range.
    EXPECT_EQ(EditWorld::TextOf(field), QStringLiteral("32-05-2007"));
}

TEST(Tav_EditRunTime, UndoKeysAndTheEditCommandsWorkOnTheFocusedField)
{
    EditWorld w;
    Tav_Edit* field = w.Add(CRect(20, 10, 160, 30), -1, 1);
    w.Paint();
    field->SetFocus();
    EditWorld::Type(QStringLiteral("abc"));
    EditWorld::Press(Qt::Key_Z, Qt::ControlModifier);
    // The three letters go in a single undo step.
    EXPECT_EQ(EditWorld::TextOf(field), QString());
    EditWorld::Type(QStringLiteral("xy"));
    EditWorld::Press(Qt::Key_Y, Qt::ControlModifier);
    // Ctrl+Y undoes as well. As a redo it would have left xy in place, since there was nothing to
    // redo after fresh typing.
    EXPECT_EQ(EditWorld::TextOf(field), QString());
    EditWorld::Type(QStringLiteral("klm"));
    w.view->UndoFocusedControl();
    EXPECT_EQ(EditWorld::TextOf(field), QString());

    // "Usuń": the Delete key to the field, then its selection cleared.
    EditWorld::Type(QStringLiteral("1234"));
    field->Control()->SetCaretPosition(1);
    w.view->EditDelete();
    // With the caret behind the 1 and nothing selected, the command removes the character after
    // it: 1234 becomes 134.
    EXPECT_EQ(EditWorld::TextOf(field), QStringLiteral("134"));
    field->Control()->SelectAll();
    w.view->EditDelete();
    EXPECT_EQ(EditWorld::TextOf(field), QString());

    // An arrow command reaches the field; without the focus nothing does.
    EditWorld::Type(QStringLiteral("ab"));
    // 37 is the Windows key code for the left arrow, so the caret moves from 2, behind ab, to 1.
    w.view->KeyToFocusedControl(37);
    EXPECT_EQ(field->Control()->CaretPosition(), 1);
    w.view->setFocus();
    EXPECT_EQ(w.view->FocusedElement(), nullptr);
    // Both calls go to the field directly, yet they must leave the text alone because it does not
    // hold the focus.
    field->Paste();
    field->Clear();
    EXPECT_EQ(EditWorld::TextOf(field), QStringLiteral("ab"));
}

TEST(Tav_EditRunTime, EditorTakesTheControlAway)
{
    EditWorld w;
    Tav_Edit* field = w.Add(CRect(20, 10, 160, 30), -1, 1);
    w.Paint();
    field->SetFocus();
    QPointer<KolorEdit> control = field->Control();
    ASSERT_FALSE(control.isNull());
    // The flag is changed before the view is told, so host and view agree on the mode by the next
    // paint.
    w.host.runTime = 0;
    w.view->OnModeChanged(0);
    w.Paint();
    // The field lets go of its control at once, while the widget itself is destroyed only when the
    // events are pumped below.
    EXPECT_EQ(field->Control(), nullptr);
    EXPECT_EQ(field->HasFocus(), 0);
    UiDrive::Pump();
    EXPECT_TRUE(control.isNull());
    // Back in run time it is made again.
    w.host.runTime = 1;
    w.view->OnModeChanged(1);
    w.Paint();
    EXPECT_NE(field->Control(), nullptr);
}
