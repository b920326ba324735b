/*
 * Checks the edit field Tav_Edit from its stored record to its place in a live view. Helper
 * functions pack records by hand, so reading and saving are compared with bytes spelled out here
 * and not with the class's own output. The record tests load such bytes, look at the getters and
 * save last, because saving creates actions that were absent. The later tests build a small
 * project, screen and host around the field and drive drawing, the pop-up menu, the screen reader
 * and mouse input through them.
 */
#include "common/PointPicks.h"
#include "EditTestWorld.h"
#include "ElementTestSupport.h"
#include "ScreenSectionFixture.h"
#include "screens/ElementFactory.h"
#include "screens/TpObrazy.h"
#include <QMouseEvent>
#include "ScriptedPrompt.h"
#include "core/TagFind.h"
#include "core/ui/XBaza.h"
#include "platform/Dc.h"
#include "screens/ScreenRecord.h"
#include "screens/ui/EditMenu.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/PopupMenu.h"
#include <QImage>
#include <gtest/gtest.h>

namespace {

// ---- records packed by hand ----

// A stand-alone action record: one action (kind, point, argument, text) unless empty.
QByteArray EditActionBytes(bool withAction, int32_t kind = AKCJA_USTAW, int32_t point = 1, int32_t argument = 7)
{
    ByteFixture f;
    f.i16(6).i32(0).i32(0).i32(0).i32(0);   // type code, rectangle
    f.i32(0).i32(100);                      // trigger, level
    // The action count is 0 or 1, and the entry that follows must agree with it. With withAction
    // false the bytes run from the zero straight into the condition, so kind, point and argument
    // have no effect on the result.
    f.i32(withAction ? 1 : 0);
    if (withAction)
        f.i32(kind).i32(point).i32(argument).line(QStringLiteral("ustaw")).i32(0);
    f.i32(1).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0);   // the condition: none
    f.i32(1).line(QString()).i32(0).i32(0);                 // hint, Tab key flag, reserved
    return f.bytes;
}

// The record of a field (after its type code) in the record version, every field odd: a reversed
// rectangle, a sunken frame, "poziom", a yellow background, 12 characters, password off, the
// scrolls and bars, Tab order 3, inactive on "stan", centred, reserved words 77 and 88, multi-line,
// upper case, one condition; from 101 a change and a focus-lost action, from 102 the date filter,
// from 103 a bold "Verdana" and a red text.
QByteArray EditRecordBytes(int32_t version)
{
    ByteFixture f;
    // The version is the first four bytes of what this returns. EditSavedBytes relies on that when
    // it cuts them off to put its own version in front.
    f.i32(version);
    f.i32(200).i32(50).i32(100).i32(20);   // left, top, right, bottom
    f.i32(2);                               // frame
    f.i32(TextDispProject::kPoziom);
    f.i32(0x00FFFF);                        // background
    f.i32(12);                              // maximum length
    f.i32(0);                               // password
    f.i32(0).i32(1).i32(1).i32(1);          // auto h, auto v, h bar, v bar
    f.i32(3);                               // Tab order
    f.i32(TextDispProject::kStan);          // inactive point
    f.i32(1);                               // alignment
    f.i32(77);                              // reserved 1
    f.i32(1).i32(1).i32(0);                 // multi-line, upper, lower
    f.i32(88);                              // reserved 2
    f.i32(1).raw(TextDispCondition(TextDispProject::kStan, 1, 0x00FF00, 0, 1, "x"));
    // The version checks add up, because each newer layout only appends to the one before. Version
    // 102 passes the first two and ends after the date filter; 103 passes all three and ends with
    // the font and the text colour.
    if (version > 100)
        f.raw(EditActionBytes(true, AKCJA_USTAW, TextDispProject::kLicznik, 7))
            .raw(EditActionBytes(true, AKCJA_PLUS_1, TextDispProject::kStan, 0));
    if (version > 101)
        f.i32(1);
    if (version >= 103)
        f.raw(TextDispFontBytes(-15, 6, 700, 0, 238, "Verdana")).i32(0x0000FF);
    return f.bytes;
}

// What Save writes for that record: the type code and the layout of 103, with what the older
// versions did not have at its default.
QByteArray EditSavedBytes(int32_t version)
{
    // Version 100 has none of the appended parts, so after dropping its four version bytes what is
    // left is the body shared by the four layouts. Whatever is added to EditRecordBytes without a
    // version check also turns up here.
    QByteArray head = EditRecordBytes(100).mid(4);   // without the version
    ByteFixture f;
    f.i16(11).i32(103).raw(head);
    // The saved layout has no flag saying whether an action is present, so a field read from
    // version 100 still has to write two action records, both with a count of 0.
    if (version > 100)
        f.raw(EditActionBytes(true, AKCJA_USTAW, TextDispProject::kLicznik, 7))
            .raw(EditActionBytes(true, AKCJA_PLUS_1, TextDispProject::kStan, 0));
    else
        f.raw(EditActionBytes(false)).raw(EditActionBytes(false));
    f.i32(version > 101 ? 1 : 0);
    // Records before 103 carry no font or colour, so the expected tail is what a new field has:
    // Arial of height 12 and a text colour of 0.
    if (version >= 103)
        f.raw(TextDispFontBytes(-15, 6, 700, 0, 238, "Verdana")).i32(0x0000FF);
    else
        f.raw(TextDispFontBytes(12, 8, 0, 0, 238, "Arial")).i32(0);
    return f.bytes;
}

// Gives the kind of the first action, or -1 when there is no action object, no list in it or an
// empty list. Since these three cases look alike here, tests that care whether the object exists
// compare the pointer themselves.
int32_t EditActionKind(const Tav_Akcja* action)
{
    if (!action || !action->GetActions() || action->GetActions()->IsEmpty())
        return -1;
    return static_cast<TagAkcja*>(action->GetActions()->Head())->GetKind();
}

}   // namespace

// ---------------------------------------------------------------- record

TEST(Tav_EditTest, RecordVersions100To103ReadAndWriteTheNewestLayout)
{
    for (int32_t version : {100, 101, 102, 103}) {
        SCOPED_TRACE(version);
        Tav_Edit field;
        bool atEnd = false;
        // atEnd tells whether the load used up the bytes to the last one. It catches a reader that
        // stops short of a version's appended part, which the return value 1 alone would not show.
        ASSERT_EQ(ElementTest::Load(field, EditRecordBytes(version), 1, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        // Read as stored: the rectangle is put in order only when the field is drawn.
        EXPECT_EQ(field.GetRect(), CRect(200, 50, 100, 20));
        EXPECT_EQ(field.GetTrackRect(), CRect(200, 50, 100, 20));
        EXPECT_EQ(field.GetFrame(), Tav_Edit::kSunkenFrame);
        EXPECT_EQ(field.GetPoint(), TextDispProject::kPoziom);
        EXPECT_EQ(field.GetBackground(), 0x00FFFFu);
        // Params does not follow the order of the record. Here it is alignment 1, inactive point
        // kStan, maximum length 12, first reserved word 77 and Tab order 3, while the record
        // stores 12 first, then 3, kStan, 1 and 77.
        EXPECT_EQ(field.GetParams(), (Tav_Edit::Params{1, TextDispProject::kStan, 12, 77, 3}));
        Tav_Edit::Styles styles;
        // A new field saves 1 for this flag, as the test of the defaults shows, while the packed
        // record holds 0. It therefore has to be cleared here, whereas the other flags that differ
        // are raised.
        styles.autoHScroll = 0;
        styles.autoVScroll = styles.hScrollBar = styles.vScrollBar = 1;
        styles.multiLine = styles.upperCase = 1;
        EXPECT_EQ(field.GetStyles(), styles);
        EXPECT_EQ(field.GetReserved2(), 88);
        ASSERT_NE(field.GetAnimations(), nullptr);
        EXPECT_EQ(field.GetAnimations()->Count(), 1);
        EXPECT_EQ(EditActionKind(field.ChangeAction()), version > 100 ? AKCJA_USTAW : -1);
        EXPECT_EQ(EditActionKind(field.FocusLostAction()), version > 100 ? AKCJA_PLUS_1 : -1);
        // EditActionKind would return -1 for an empty action too, so the pointer is checked as
        // well: reading version 100 must not create an action. This has to come before the save
        // below, which does create one.
        EXPECT_EQ(field.ChangeAction() != nullptr, version > 100);
        EXPECT_EQ(field.GetDateMask(), version > 101 ? 1 : 0);
        EXPECT_EQ(field.GetFont().FaceName(), version >= 103 ? QStringLiteral("Verdana") : QStringLiteral("Arial"));
        EXPECT_EQ(field.GetTextColour(), version >= 103 ? 0x0000FFu : 0u);

        const QByteArray saved = ElementTest::Save(field);
        EXPECT_EQ(saved, EditSavedBytes(version));
        // Version 103 is the one layout that comes back unchanged. The two bytes skipped are the
        // type code, which Save writes and which the bytes given to Load do not contain.
        if (version == 103)
            EXPECT_EQ(saved.mid(2), EditRecordBytes(103));
    }
}

TEST(Tav_EditTest, NewFieldWritesItsDefaultsWithEmptyActions)
{
    Tav_Edit field;
    field.SetRect(CRect(1, 2, 3, 4));
    EXPECT_EQ(field.ChangeAction(), nullptr);
    // Written out in full and not taken from EditSavedBytes, since that helper's values are chosen
    // to differ from the defaults. Both reserved words start at -1, and the two actions are
    // written as empty records although the field has none yet.
    const QByteArray expected = ByteFixture()
                                    .i16(11)
                                    .i32(103)
                                    .i32(1).i32(2).i32(3).i32(4)
                                    .i32(0)            // no frame
                                    .i32(-1)           // no point
                                    .i32(0xFFFFFF)     // white
                                    .i32(-1)           // the control's own length
                                    .i32(0)
                                    .i32(1).i32(0).i32(0).i32(0)
                                    .i32(0)            // Tab order
                                    .i32(-1)           // never inactive
                                    .i32(0)            // left
                                    .i32(-1)
                                    .i32(0).i32(0).i32(0)
                                    .i32(-1)
                                    .i32(0)            // no conditions
                                    .raw(EditActionBytes(false))
                                    .raw(EditActionBytes(false))
                                    .i32(0)
                                    .raw(TextDispFontBytes(12, 8, 0, 0, 238, "Arial"))
                                    .i32(0)
                                    .bytes;
    // Has to run between the two looks at the action pointers: ChangeAction() is null before it
    // and set after it, so saving is not free of side effects on the field.
    EXPECT_EQ(ElementTest::Save(field), expected);
    // Saving made the empty actions.
    EXPECT_NE(field.ChangeAction(), nullptr);
    EXPECT_NE(field.FocusLostAction(), nullptr);
}

TEST(Tav_EditTest, DamagedRecordLeavesTheFieldAsItWas)
{
    const QByteArray full = EditRecordBytes(103);
    const QString ownMessage = QStringLiteral("błąd odczytu: pole edycji");
    const QString actionMessage = QStringLiteral("Błąd w odczycie akcji");
    // Cut inside the rectangle, the condition, each action (which reports itself), the font and the
    // text colour.
    const struct {
        // The number of bytes kept from the start of the record. With 10 the version, the left
        // edge and half of the top remain; the fixed fields and the condition count take 23 words
        // or 92 bytes, so 100 ends eight bytes into the condition.
        int cut;
        QString message;
    } cuts[] = {{10, ownMessage}, {100, ownMessage}, {140, actionMessage}, {250, actionMessage},
                {int(full.size()) - 62, ownMessage}, {int(full.size()) - 2, ownMessage}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.cut);
        Tav_Edit edit;
        // A value set beforehand that has to survive. The point comes early in the record, so a
        // reader that stored fields as it went would already have replaced the 5 by the time the
        // later cuts fail.
        edit.SetPoint(5);
        ScriptedPrompt prompt;
        EXPECT_EQ(ElementTest::Load(edit, full.left(c.cut), 1), 0);
        EXPECT_EQ(edit.GetPoint(), 5);
        EXPECT_EQ(edit.ChangeAction(), nullptr);
        // The whole list is compared, so a second message is an error too. When an action has
        // reported its own damage, the field must not add its own text to it.
        EXPECT_EQ(prompt.Texts(), QStringList{c.message});
    }
    // In a screen file the screen reader reports it.
    Tav_Edit field;
    ScriptedPrompt prompt;
    EXPECT_THROW(ReadFrom(full.left(100),
                          [&](Archive& ar) {
                              // While this scope lives, a failed read throws FileError and shows
                              // no message. It has to be created before Load and stay alive
                              // through it, which is why both are inside the same lambda.
                              ScreenRecord::ReadScope scope(ar);
                              field.SetFileVersion(1);
                              return field.Load(ar);
                          }),
                 FileError);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

// ---------------------------------------------------------------- copy and search

TEST(Tav_EditTest, CopyKeepsEveryStoredFieldAndTakesNoControl)
{
    Tav_Edit field;
    ASSERT_EQ(ElementTest::Load(field, EditRecordBytes(103), 1), 1);
    // A non-zero id, so that the 0 expected in the copy below shows that the id was left behind
    // and not that there was nothing to copy.
    field.SetId(2005);
    std::unique_ptr<Tav_Edit> copy = field.Clone();
    // Comparing the saved bytes covers the stored fields in one step, including those without a
    // check of their own here. Id, control and focus are not in the record and are checked
    // separately.
    EXPECT_EQ(ElementTest::Save(*copy), ElementTest::Save(field));
    EXPECT_EQ(copy->GetFont(), field.GetFont());
    EXPECT_EQ(copy->GetTextColour(), 0x0000FFu);
    // The copy takes its id as it enters a screen.
    EXPECT_EQ(copy->GetId(), 0);
    EXPECT_EQ(copy->Control(), nullptr);
    EXPECT_EQ(copy->HasFocus(), 0);
    // Deep: the original's actions and conditions are its own.
    field.GetChangeAction().GetActions()->Clear();
    EXPECT_EQ(EditActionKind(copy->ChangeAction()), AKCJA_USTAW);
    // And through the element base's copy.
    std::unique_ptr<Tav_ObrElem> base = static_cast<const Tav_ObrElem&>(field).Clone();
    // The call goes through a reference to the base class, and the result must still be an edit
    // field. The original's change action was emptied above, so the comparison that follows uses
    // its present state, not the loaded one.
    EXPECT_EQ(base->GetType(), ELEM_EDIT);
    EXPECT_EQ(ElementTest::Save(*base), ElementTest::Save(field));
}

TEST(Tav_EditTest, FindPointHitsEveryAddressTheFieldUses)
{
    TextDispWorld w;
    Tav_Edit field;
    ASSERT_EQ(ElementTest::Load(field, EditRecordBytes(103), 1), 1);
    field.SetRect(CRect(15, 25, 50, 60));
    field.GetAnimations()->Clear();
    field.Animations().GetOrCreate().AddTail(new Tav_Anim(ElementTest::Condition(40, POR_ROWNY, 1, 0, 0)));
    // The second value is the inactive point. The -1 values beside it are there on purpose,
    // because the search for -1 below must not take an unset value for a use of a point.
    field.SetParams({0, 41, -1, -1, 0});
    field.SetChangeAction(EditAction(AKCJA_ZERUJ, 42));
    field.SetFocusLostAction(EditAction(AKCJA_ZERUJ, 43));
    field.SetPoint(44);
    ElementList hits;
    // Addresses 40 to 44 are each used in one place: condition, inactive point, change action,
    // focus-lost action and value point. 45 is used nowhere and -1 means no point, so seven
    // searches give five hits.
    for (Adres a : {40, 41, 42, 43, 44, 45, -1})
        field.FindPoint(hits, a, 3);
    ASSERT_EQ(hits.Count(), 5);
    std::vector<Adres> found;
    for (Tav_Element* item : hits) {
        auto* hit = static_cast<TagFind*>(item);
        found.push_back(hit->GetAddress());
        EXPECT_EQ(hit->GetPlace(), 15);
        EXPECT_EQ(hit->GetSecond(), 25);
        EXPECT_EQ(hit->GetScreen(), 3);
        EXPECT_EQ(hit->GetElementType(), ELEM_EDIT);
    }
    // The order is that of the searches in the loop, not of the field's members, because every
    // matching search adds one hit at the end of the list.
    EXPECT_EQ(found, (std::vector<Adres>{40, 41, 42, 43, 44}));
}

// ---------------------------------------------------------------- date filter

TEST(Tav_EditTest, DateFilterCharacterTable)
{
    // The text and caret after a key, and what the filter leaves.
    const struct {
        const char* what;
        // The text as it stands once the key has been inserted, so it can be one character too
        // long. In "312-05-2007" the 3 was typed in front of the day 12.
        const char* text;
        int caret;
        // A null pointer means that the filter must return false and leave both text and caret
        // alone; expectedCaret is then not looked at.
        const char* expected;
        int expectedCaret;
    } cases[] = {
        {"the first character gets both dashes", "1", 1, "1--", 1},
        {"a dash first gives the dashes alone", "-", 1, "--", 0},
        {"an empty text stays", "", 0, nullptr, 0},
        {"the caret steps over the first dash", "12--", 2, "12--", 3},
        {"a month digit", "12-0-", 4, nullptr, 0},
        {"the caret steps over the second dash", "12-05-", 5, "12-05-", 6},
        {"year digits at the end", "12-05-2007", 10, nullptr, 0},
        {"an eleventh character at the end goes", "12-05-20071", 11, "12-05-2007", 10},
        {"typing over a full day at its start", "312-05-2007", 1, "32-05-2007", 1},
        {"typing into a full day before its dash", "132-05-2007", 2, "13-05-2007", 3},
        {"a third day digit becomes the dash", "123-05-2007", 3, "12-05-2007", 3},
        {"typing over a full month", "12-305-2007", 4, "12-35-2007", 4},
        {"typing at the end of a full month", "12-035-2007", 5, "12-03-2007", 6},
        {"a third month digit becomes the dash", "12-053-2007", 6, "12-05-2007", 6},
        {"typing over a full year", "12-05-29007", 8, "12-05-2907", 8},
        {"an eleventh character before the year", "12-05-2007", 3, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString text = QString::fromLatin1(c.text);
        int caret = c.caret;
        // Text and caret are changed in place. For "132-05-2007" with the caret at 2, the old
        // digit after the caret goes, giving "13-05-2007", and the caret moves past the dash to 3.
        // The filter keeps the shape and does not check the date: 32 as a day and 35 as a month
        // are expected results.
        const bool changed = Tav_Edit::ApplyDateMask(text, caret);
        EXPECT_EQ(changed, c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(text, QString::fromLatin1(c.expected));
            EXPECT_EQ(caret, c.expectedCaret);
        } else {
            // A return of false promises that nothing was touched, so both values are compared
            // with the input.
            EXPECT_EQ(text, QString::fromLatin1(c.text));
            EXPECT_EQ(caret, c.caret);
        }
    }
}

// ---------------------------------------------------------------- drawing

TEST(Tav_EditTest, EditorDrawsAHatchedRectangleInTheScreenBackground)
{
    TextDispWorld w;
    w.screen.background = 0x123456;
    Tav_Edit field;
    field.SetRect(CRect(40, 30, 10, 5));
    // Declared before the Dc that writes to it through a pointer, so that it is destroyed after
    // the Dc.
    QStringList log;
    Dc dc;
    dc.SetLog(&log);
    field.Draw(&dc, CVitrel2View::HINT_PELNY);
    // The rectangle was set as (40, 30, 10, 5) and is logged in order. The last entry shows the
    // brush being put back to solid white, so the hatch does not carry over to what is drawn next.
    EXPECT_EQ(log, (QStringList{"SelectBrush(hatch2,0x123456)", "Rectangle(10,5,40,30)", "SelectBrush(solid,0xFFFFFF)"}));
    // Drawn, the field is in order and hits where it shows.
    EXPECT_EQ(field.GetTrackRect(), CRect(10, 5, 40, 30));
    EXPECT_EQ(field.Control(), nullptr);
}

TEST(Tav_EditTest, PaperShowsTheFieldAsAValueDisplay)
{
    TextDispWorld w;
    w.project.Set(TextDispProject::kPoziom, 1250);
    Tav_Edit field;
    field.SetRect(CRect(10, 10, 110, 40));
    field.SetPoint(TextDispProject::kPoziom);
    field.SetFrame(Tav_Edit::kRaisedFrame);
    field.SetBackground(0x00FF00);
    field.SetTextColour(0x0000FF);
    field.SetParams({Tav_Edit::kRight, -1, -1, -1, 0});

    // The same picture as a value display of the same look.
    Tav_Disp display;
    display.SetRect(field.GetRect());
    // No point and a typed text, so the display shows "12.50" without reading the project. The
    // field has to arrive at the same text from the raw value 1250 of its point.
    display.SetPoint(-1);
    display.SetTypedText(QStringLiteral("12.50"));
    display.SetFrame(Tav_Disp::kRaisedFrame);
    display.SetBackColour(0x00FF00);
    display.SetTextColour(0x0000FF);
    display.SetAlignment(Tav_Disp::kRight);
    display.SetFont(field.GetFont());
    auto draw = [](Tav_ObrElem& element) {
        QImage page(200, 100, QImage::Format_RGB32);
        page.fill(Qt::white);
        Dc dc(&page, true);
        element.Draw(&dc, CVitrel2View::HINT_PELNY);
        return page;
    };
    const QImage printed = draw(field);
    EXPECT_EQ(printed, draw(display));
    EXPECT_EQ(field.GetText(), QStringLiteral("12.50"));
    // (60, 25) is the middle of the field. The text is aligned right and leaves this spot free, so
    // the background colour must show there.
    EXPECT_EQ(Dc::FromQColor(printed.pixelColor(60, 25)), 0x00FF00u);

    // A condition that hides the field leaves the paper blank.
    w.project.Set(TextDispProject::kStan, 0);
    const Tav_Anim hiding = ElementTest::Condition(TextDispProject::kStan, POR_ROWNY, 0, 0, 0, 0);
    field.Animations().GetOrCreate().AddTail(new Tav_Anim(hiding));
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // The whole page is compared, so the frame and the background have to vanish along with the
    // text.
    EXPECT_EQ(draw(field), blank);
}

// ---------------------------------------------------------------- pop-up menu

TEST(Tav_EditTest, MenuEntriesAndTheirCommands)
{
    TextDispWorld w;
    auto owned = std::make_unique<Tav_Edit>();
    Tav_Edit* field = owned.get();
    w.screen.AddElement(std::move(owned));
    field->SetRect(CRect(50, 60, 150, 80));
    field->SetFrame(Tav_Edit::kPlainFrame);
    EditMenu menu(w.host, *field);
    const std::vector<PopupItem> items = menu.Items();
    QStringList texts;
    for (const PopupItem& item : items)
        texts << item.text;
    // The empty strings are separators. The list is compared as a whole, so an entry added to the
    // menu or moved within it has to be changed here too.
    EXPECT_EQ(texts, (QStringList{"Pole Edycji", "", "W&łasności", "Wartość", "&Czcionka", "&Ramka", "", "Animacje", "",
                                  "Kopiuj", "Usuń", "Na wierzch", "Na spód", "", "Zapisz Planszę"}));
    const PopupItem* plain = PopupMenu::Find(items, EditMenu::CMD_RAMKA_PROSTA);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->checked);
    EXPECT_FALSE(PopupMenu::Find(items, EditMenu::CMD_RAMKA_BRAK)->checked);

    // The point's entry: its name, "Brak punktu" for a point without one.
    field->SetPoint(TextDispProject::kPoziom);
    // The menu was made before the point was set, so the entry has to be worked out from the field
    // at the time of the call.
    EXPECT_EQ(menu.PointEntry(), QStringLiteral("poziom"));
    field->SetPoint(100);
    EXPECT_EQ(menu.PointEntry(), QStringLiteral("Brak punktu"));

    EXPECT_TRUE(menu.Execute(EditMenu::CMD_RAMKA_WYPUKLA));
    EXPECT_EQ(field->GetFrame(), Tav_Edit::kRaisedFrame);

    // The point from the picker.
    std::optional<PointPicks> picker;
    // While this object exists it answers the point picker, so the command runs without a dialog.
    // It is reset straight after the command to keep the answer from reaching anything later.
    picker.emplace([](Adres) { return TextDispProject::kLicznik; });
    EXPECT_TRUE(menu.Execute(EditMenu::CMD_PUNKT));
    picker.reset();
    EXPECT_EQ(field->GetPoint(), TextDispProject::kLicznik);

    // "Kopiuj": moved 10 left and 10 up, with the same look.
    field->SetTextColour(0x0000FF);
    EXPECT_TRUE(menu.Execute(ElementCommands::CMD_KOPIUJ));
    ASSERT_EQ(w.screen.Elements().Count(), 2);
    // The copy is appended and so is the last element, which is also the one drawn last. From (50,
    // 60, 150, 80) its rectangle becomes (40, 50, 140, 70).
    auto* copy = static_cast<Tav_Edit*>(w.screen.Elements().Tail());
    EXPECT_EQ(copy->GetRect(), CRect(40, 50, 140, 70));
    EXPECT_EQ(copy->GetTextColour(), 0x0000FFu);
    EXPECT_NE(copy->GetId(), field->GetId());

    // "Na spód": the copy, which was drawn last, goes first.
    EditMenu copyMenu(w.host, *copy);
    // False comes back here and for the deletion below. After each of the two commands the test
    // stops using its pointer to the element concerned: the copy is looked up again as the head of
    // the list and recognised by its rectangle.
    EXPECT_FALSE(copyMenu.Execute(ElementCommands::CMD_NA_SPOD));
    ASSERT_EQ(w.screen.Elements().Count(), 2);
    EXPECT_EQ(w.screen.Elements().Tail(), field);
    EXPECT_EQ(static_cast<Tav_Edit*>(w.screen.Elements().Head())->GetRect(), CRect(40, 50, 140, 70));

    // "Usuń" asks with the value display's question.
    ScriptedPrompt prompt;
    // The answer has to be queued before the command runs, because the question is asked inside
    // Execute.
    prompt.Queue(Prompt::AnswerYes);
    EXPECT_FALSE(menu.Execute(ElementCommands::CMD_USUN));
    EXPECT_TRUE(prompt.Saw(QStringLiteral("Kasować wskazany wyświetlacz")));
    EXPECT_EQ(w.screen.Elements().Count(), 1);
}

// ---------------------------------------------------------------- making and placing

TEST(Tav_EditTest, ScreenFilesMakeFieldsThatTakeTheirIdsAsTheyAreRead)
{
    ASSERT_TRUE(ElementFactory::HasMaker(ELEM_EDIT));
    EXPECT_NE(dynamic_cast<Tav_Edit*>(ElementFactory::Create(ELEM_EDIT).get()), nullptr);
    const QByteArray newest = ByteFixture().i16(11).raw(EditRecordBytes(103)).bytes;
    const QByteArray oldest = ByteFixture().i16(11).raw(EditRecordBytes(100)).bytes;
    const QByteArray file = ScreenBytes::Head(4, QStringLiteral("Pola"), 0xC0C0C0).Count(2).Raw(newest).Raw(oldest).Bytes();
    TpObrazy screens;
    ASSERT_EQ(ReadFrom(file, [&](Archive& ar) { return screens.ReadScreen(ar, 0, nullptr); }), 1);
    ASSERT_EQ(screens.Elements().Count(), 2);
    auto* first = dynamic_cast<Tav_Edit*>(screens.Elements().GetAt(0));
    auto* second = dynamic_cast<Tav_Edit*>(screens.Elements().GetAt(1));
    ASSERT_TRUE(first && second);
    // The records contain no id. The numbers are given out in the order of reading, so the first
    // element of the file gets 2002 and the next one 2003.
    EXPECT_EQ(first->GetId(), 2002);
    EXPECT_EQ(second->GetId(), 2003);
    EXPECT_EQ(first->GetDateMask(), 1);
    EXPECT_EQ(second->ChangeAction(), nullptr);
    // Written back, both in the newest layout.
    EXPECT_EQ(ElementTest::Save(*first), newest);
    EXPECT_EQ(ElementTest::Save(*second), EditSavedBytes(100));
}

TEST(Tav_EditTest, InsertToolPlacesANewField)
{
    TestScreen screen;
    TestElementHost host;
    host.screen = &screen;
    CVitrel2View view;
    view.resize(200, 150);
    view.SetScreen(&screen);
    view.SetInsertTool(std::make_unique<Tav_Edit>());
    auto mouse = [&](QEvent::Type type, int x, int y) {
        // Qt reports in a release event the buttons still held after it, so the set is empty
        // there, while the press and the moves have the left button down.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(x, y), view.mapToGlobal(QPointF(x, y)), Qt::LeftButton, held, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so an event on the stack is
        // enough and its effect can be checked as soon as the call returns.
        QApplication::sendEvent(&view, &event);
    };
    // Dragged up and to the left.
    mouse(QEvent::MouseButtonPress, 120, 60);
    mouse(QEvent::MouseMove, 80, 40);
    mouse(QEvent::MouseMove, 20, 30);
    mouse(QEvent::MouseButtonRelease, 20, 30);
    ASSERT_EQ(screen.Elements().Count(), 1);
    auto* field = dynamic_cast<Tav_Edit*>(screen.Elements().Head());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetId(), 2002);
    // Drawn in the editor it is put in order and hit where it shows.
    view.Invalidate(true);
    view.UpdateCanvas();
    // The drag went from (120, 60) to (20, 30). The corners are compared after the canvas has been
    // redrawn, since drawing is what puts them in order.
    EXPECT_EQ(field->GetRect(), CRect(20, 30, 120, 60));
    EXPECT_TRUE(field->HitTest(CPoint(50, 40)));
    // Locals are destroyed in reverse order, so the view and the host would go before the screen.
    // Clearing here removes the field while both still exist.
    screen.Elements().Clear();
}
