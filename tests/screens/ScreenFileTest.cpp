/*
 * Tests how a screen file is read and written: its head, its counted elements and the layouts of
 * its versions. Records packed by hand go through ScreenRead into a fresh TpObrazy, and
 * WriteScreenOf turns a screen back into bytes to compare with the expected ones. A ScriptedPrompt
 * made before the reading collects the messages, so a case can tell a full read, a silent stop and
 * damage with a message apart. Tests that watch for leaks reset the tally first, work in an inner
 * block and expect no live element once that block has destroyed its screens and lists.
 */
#include "ScreenSectionFixture.h"
#include "screens/ScreenFile.h"
#include "screens/ScreenRecord.h"
#include "screens/TagAkcja.h"
#include "screens/TagTmpObr.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_RawElem.h"
#include "screens/Tav_Tekst.h"
#include "ElementTestSupport.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include <QBuffer>
#include <QImage>
#include <optional>

namespace {

// Compared as the whole list of messages, so a second message or another wording fails the case.
const QString kScreenReadError = QStringLiteral("błąd odczytu obrazu !!!");

// An action area's record in the newest layout, type code first, with one action.
QByteArray ActionAreaRecord(const CRect& r, const QString& hint, int point = 12)
{
    // The record opens with its int16 type code; a caller that hands it straight to Load in the
    // screen file layout has to drop those two bytes first. The point given is stored twice, in
    // the action and in the condition.
    ByteFixture f;
    f.i16(6).i32(r.left).i32(r.top).i32(r.right).i32(r.bottom);
    f.i32(0).i32(100);                                    // trigger, level
    // Action count, kind 7, point, argument -5, text and a last word of 0. The version test looks
    // for this kind, argument and text after reading.
    f.i32(1).i32(7).i32(point).i32(-5).line(QStringLiteral("ustaw")).i32(0);   // one action
    f.i32(1).i32(point).i32(1).i32(0).i32(0).i32(3).i32(0);   // condition
    f.i32(1).line(hint).i32(1).i32(0);                     // hint, Tab key, reserved
    return f.bytes;
}

// Reads the bytes into a fresh section's current screen; the prompt sees the messages.
struct ScreenRead {
    TpObrazy screens;
    // Starts at -1, which is neither of the results the tests expect (1 for a full read, 0 for a
    // stopped one).
    int result = -1;
    // True when the reading used up every byte. A record read by the wrong layout may still return
    // 1, but it would leave bytes over.
    bool atEnd = false;

    explicit ScreenRead(const QByteArray& bytes)
    {
        // Page 0 with no print page object means the current screen. Elements completed before a
        // failure stay in screens, where the damage tests look for them.
        result = ReadFrom(bytes, [&](Archive& ar) { return screens.ReadScreen(ar, 0, nullptr); }, &atEnd);
    }
};

QByteArray WriteScreenOf(TpObrazy& screens)
{
    // The result is checked inside the callback, so a failed write is reported even though the
    // bytes written so far are still returned.
    return WriteWith([&](Archive& ar) { EXPECT_EQ(screens.WriteScreen(ar), 1); });
}

// A trend element's record after its type code, of the record version, with a pen record of each
// version given (each version 1 pen has the two later fields). The title goes in as bytes.
QByteArray TrendRecord(int32_t version, const std::vector<int32_t>& penVersions,
                       const QByteArray& title = QByteArray("Trend"), std::optional<int32_t> penCount = std::nullopt)
{
    // One font record serves three places: the fixed part and, from version 1 on, the two fonts
    // that follow the version.
    const QByteArray font = WriteWith([](Archive& ar) { LogFont::Make(12, QStringLiteral("Arial"), 238).Write(ar); });
    ByteFixture f;
    f.i32(0xFFFF00).i32(0xCFCFCF).i32(0x7F7F00).i32(0xCFCFCF).i32(0x7F0000).i32(-1);
    // Raw bytes, not text, so that a case can pass a title holding bytes that no character stands
    // for, or a carriage return of its own.
    f.rawLine(title);
    f.i32(10).i32(20).i32(310).i32(220).raw(font);
    f.rawLine("100.0").rawLine("0.0");
    f.i32(1000).i32(0).i32(2).i32(0).i32(7).i32(1).i32(1).i32(1);
    f.i32(12).i32(30).i32(300).i32(200).i32(0);
    // The version comes after the fixed fields, so a reader has to get through title, rectangle,
    // font and the two limit lines before it knows what else the record holds.
    f.i32(version);
    if (version != 0) {
        f.raw(font).raw(font);
        // penCount can make the stored count disagree with the pens that follow, for example 9
        // with one pen written, or -2 with none.
        f.i32(penCount.value_or(int32_t(penVersions.size())));
        int n = 0;
        for (int32_t pen : penVersions) {
            // Every pen starts with eight int32 fields, 32 bytes. The running n gives each pen
            // values of its own, 100, 101 and so on, so pens that were lost or swapped would show
            // in the bytes.
            f.i32(pen).i32(0).i32(0).i32(1).i32(0x0000FF + n).i32(100 + n).i32(0).i32(1000);
            // Two more fields make such a pen 40 bytes long. Versions 0 and -1 stay at 32, so pens
            // of one trend can differ in length and each must be measured by its own version.
            if (pen > 0)
                f.i32(1).i32(0);
            ++n;
        }
    }
    // From here on the tails add up: each later version keeps the fields of the earlier ones and
    // appends its own. Version 3 writes one field and then four, and version 9 writes the same
    // tail as version 6.
    if (version > 1)
        f.i32(1);
    if (version > 2)
        f.i32(1).i32(0).i32(0).i32(1);
    if (version > 3)
        f.i32(4).i32(0x00FF00);
    if (version > 4)
        f.i32(0).i32(1);
    if (version > 5)
        f.i32(1);
    return f.bytes;
}

}   // namespace

TEST(ScreenFile, AnEmptyScreenIsItsHeadAndNothingMore)
{
    TpObrazy screens;
    screens.Rename(QStringLiteral("Kotłownia"));
    screens.SetBackground(0x00A0B0C0);
    const QByteArray bytes = WriteScreenOf(screens);
    const QByteArray expected = ByteFixture()
                                    .line(QStringLiteral("Vitrel2 plansza. QOR 2007"))
                                    .line(QStringLiteral("Kotłownia"))
                                    .i32(0x00A0B0C0)
                                    .i16(0)
                                    .bytes;
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(bytes.size(), 26 + 10 + 4 + 2);
    EXPECT_TRUE(bytes.startsWith("Vitrel2 plansza. QOR 2007\n"));
}

TEST(ScreenFile, ElementsAreWrittenInListOrderAndReadBackByteForByte)
{
    CountingElement::ResetTally();
    {
        SectionElementTypes types;
        TpObrazy screens;
        screens.Rename(QStringLiteral("Pompy"));
        screens.SetBackground(0x00FFFFFF);
        screens.AddElement(std::make_unique<SectionElement>(11, CRect(1, 2, 30, 40), ELEM_LINIA, 0x0000FF));
        auto area = std::make_unique<Tav_Akcja>();
        // mid(2) drops the type code, since Load starts at the fields behind it.
        ASSERT_EQ(ReadFrom(ActionAreaRecord(CRect(5, 6, 50, 60), QStringLiteral("Start")).mid(2),
                           [&](Archive& ar) {
                               // The version has to be set before Load, because it decides which
                               // layout the area expects.
                               area->SetFileVersion(4);
                               return area->Load(ar);
                           }),
                  1);
        screens.AddElement(std::move(area));
        screens.AddElement(std::make_unique<SectionElement>(13, CRect(-7, -8, 9, 10), ELEM_EDIT, 0x123456));
        // Not a stored element (the editor's own): left out, and not counted.
        screens.AddElement(std::make_unique<CountingElement>(99, CRect(), ELEM_BRAK));

        const QByteArray expected = ScreenBytes::Head(4, QStringLiteral("Pompy"), 0x00FFFFFF)
                                        .Count(3)
                                        .Element(ELEM_LINIA, 11, CRect(1, 2, 30, 40), 0x0000FF)
                                        .Raw(ActionAreaRecord(CRect(5, 6, 50, 60), QStringLiteral("Start")))
                                        .Element(ELEM_EDIT, 13, CRect(-7, -8, 9, 10), 0x123456)
                                        .Bytes();
        const QByteArray written = WriteScreenOf(screens);
        EXPECT_EQ(written, expected);

        // Read back and then written again: the second writing catches any field that was read but
        // not kept, which the title, colour and count alone would miss.
        ScreenRead back(written);
        EXPECT_EQ(back.result, 1);
        EXPECT_TRUE(back.atEnd);
        EXPECT_EQ(back.screens.GetTitle(), QStringLiteral("Pompy"));
        EXPECT_EQ(back.screens.GetBackground(), 0x00FFFFFFu);
        EXPECT_EQ(back.screens.Elements().Count(), 3);
        EXPECT_EQ(WriteScreenOf(back.screens), expected);
    }
    // Asked after the block, when both screens and their elements are destroyed; anything still
    // alive was leaked.
    EXPECT_EQ(CountingElement::Live(), 0);
}

TEST(ScreenFile, EveryVersionReadsItsHeadAndItsRecords)
{
    SectionElementTypes types;
    // The action area of each version: v0 int16 corners, kind, point and (kind 7) an int32 whose
    // low 16 bits are the argument; v1 int32 fields and the action's text; v2 and later the newest.
    const QByteArray area0 = ByteFixture().i16(6).i16(-3).i16(4).i16(30).i16(40).i16(7).i16(12).i32(0x0001FFFE).bytes;
    const QByteArray area1 =
        ByteFixture().i16(6).i32(-3).i32(4).i32(30).i32(40).i32(7).i32(12).i32(-2).line(QStringLiteral("zał")).bytes;
    const QByteArray areaNew = ActionAreaRecord(CRect(-3, 4, 30, 40), QStringLiteral("Start"));
    // Version 0 has no header line, so its first line is the title and a palette index stands
    // where later versions store the colour.
    const struct {
        const char* what;
        QByteArray bytes;
        QString title;
        // Palette index 9 gives 0xFF0000, blue in a COLORREF. Index 16 gives black like index 0
        // and does not count as damage.
        COLORREF background;
        // In version 0 the stored 0x0001FFFE keeps its low word 0xFFFE, which is -2 as a signed
        // 16-bit number; the high word 0x0001 must not leak in. Version 1 stores -2 directly, the
        // newest layout -5.
        int argument;
        QString actionText;
    } cases[] = {
        {"version 0, palette 9", ScreenBytes::Head0(QStringLiteral("Stara"), 9).Count(1).Raw(area0).Bytes(),
         QStringLiteral("Stara"), 0xFF0000, -2, QString()},
        {"version 0, palette 0", ScreenBytes::Head0(QStringLiteral("Stara"), 0).Count(1).Raw(area0).Bytes(),
         QStringLiteral("Stara"), 0x000000, -2, QString()},
        {"version 0, palette 16", ScreenBytes::Head0(QStringLiteral("Stara"), 16).Count(1).Raw(area0).Bytes(),
         QStringLiteral("Stara"), 0x000000, -2, QString()},
        {"version 1", ScreenBytes::Head(1, QStringLiteral("Jedynka"), 0x010203).Count(1).Raw(area1).Bytes(),
         QStringLiteral("Jedynka"), 0x010203, -2, QStringLiteral("zał")},
        {"version 2", ScreenBytes::Head(2, QStringLiteral("Dwójka"), 0x040506).Count(1).Raw(areaNew).Bytes(),
         QStringLiteral("Dwójka"), 0x040506, -5, QStringLiteral("ustaw")},
        {"version 3", ScreenBytes::Head(3, QStringLiteral("Trójka"), 0x070809).Count(1).Raw(areaNew).Bytes(),
         QStringLiteral("Trójka"), 0x070809, -5, QStringLiteral("ustaw")},
        {"version 4", ScreenBytes::Head(4, QStringLiteral("Czwórka"), 0x0A0B0C).Count(1).Raw(areaNew).Bytes(),
         QStringLiteral("Czwórka"), 0x0A0B0C, -5, QStringLiteral("ustaw")},
        // A title that looks like a header line is a title in a file with a header.
        {"header as title",
         ScreenBytes::Head(2, QStringLiteral("Vitrel2 plansza. QOR 2007"), 1).Count(1).Raw(areaNew).Bytes(),
         QStringLiteral("Vitrel2 plansza. QOR 2007"), 1, -5, QStringLiteral("ustaw")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompt prompt;
        ScreenRead read(c.bytes);
        EXPECT_EQ(read.result, 1);
        // All bytes used shows that the record was read by the layout of its own version, with
        // nothing skipped or left.
        EXPECT_TRUE(read.atEnd);
        EXPECT_TRUE(prompt.Texts().isEmpty());
        EXPECT_EQ(read.screens.GetTitle(), c.title);
        EXPECT_EQ(read.screens.GetBackground(), c.background);
        ASSERT_EQ(read.screens.Elements().Count(), 1);
        auto* area = dynamic_cast<Tav_Akcja*>(read.screens.Elements().Head());
        ASSERT_TRUE(area);
        EXPECT_EQ(area->GetRect(), CRect(-3, 4, 30, 40));
        // An assertion, not an expectation: the lines below take the head of this list and could
        // not go on without an action.
        ASSERT_TRUE(area->GetActions() && area->GetActions()->Count() == 1);
        auto* action = static_cast<TagAkcja*>(area->GetActions()->Head());
        EXPECT_EQ(action->GetKind(), 7);
        EXPECT_EQ(action->GetPoint(), 12);
        EXPECT_EQ(action->GetArgument(), c.argument);
        EXPECT_EQ(action->GetText(), c.actionText);
        // Whatever was read is written in the newest layout.
        EXPECT_TRUE(WriteScreenOf(read.screens).startsWith("Vitrel2 plansza. QOR 2007\n"));
    }
}

TEST(ScreenFile, TheHeadAlone)
{
    const struct {
        const char* what;
        QByteArray bytes;
        // Ended means that the file stops at a line boundary before the title is there; Damaged
        // means that it stops inside a field, or that the title is too long. A title of 4096 bytes
        // passes and one of 4097 does not, with or without a header line.
        ScreenFile::Result result;
        // Checked for failures too: the version is settled by the first line, so header year 2001
        // gives 2 and 2002 gives 3 whatever follows. An empty file reports 0.
        int version;
        QString title;
    } cases[] = {
        {"empty file", QByteArray(), ScreenFile::Result::Ended, 0, QString()},
        {"header without title", "Vitrel2 plansza. QOR 2001\n", ScreenFile::Result::Ended, 2, QString()},
        {"ends inside the colour", ScreenBytes::Head(4, QStringLiteral("a"), 0x01020304).Bytes().chopped(1),
         ScreenFile::Result::Damaged, 4, QStringLiteral("a")},
        {"ends inside the palette index", QByteArray("Stara\n\x09"), ScreenFile::Result::Damaged, 0, QStringLiteral("Stara")},
        {"CR LF line ends", QByteArray("Vitrel2 plansza. QOR 2002\r\nTytu\xb3\r\n") + QByteArray("\x01\x00\x00\x00", 4),
         ScreenFile::Result::Ok, 3, QStringLiteral("Tytuł")},
        {"title of 4096 bytes", ScreenBytes::Head(4, QString(4096, QLatin1Char('x')), 0).Bytes(), ScreenFile::Result::Ok,
         4, QString(4096, QLatin1Char('x'))},
        {"title of 4097 bytes", ScreenBytes::Head(4, QString(4097, QLatin1Char('x')), 0).Bytes(),
         ScreenFile::Result::Damaged, 4, QString()},
        {"title of 5000 bytes, version 0", ScreenBytes::Head0(QString(5000, QLatin1Char('x')), 1).Bytes(),
         ScreenFile::Result::Damaged, 0, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenFile::Head head;
        const ScreenFile::Result result = ReadFrom(c.bytes, [&](Archive& ar) { return ScreenFile::ReadHead(ar, head); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(head.version, c.version);
        // A null QString in the table means that the title is not checked, as in the cases where
        // none could be read.
        if (!c.title.isNull())
            EXPECT_EQ(head.title, c.title);
    }
}

TEST(ScreenFile, ElementCountsThatReadNothing)
{
    SectionElementTypes types;
    // As signed 16-bit numbers these are 0, -32768 and -1. None of them is positive, so no element
    // is read and the screen still counts as read.
    for (int count : {0, 0x8000, 0xFFFF}) {
        SCOPED_TRACE(count);
        ScriptedPrompt prompt;
        // A whole element follows the count; a reader that took the count as unsigned would pick
        // it up. The end of the file is not checked, as these bytes stay unread.
        const QByteArray bytes =
            ScreenBytes::Head(4, QStringLiteral("t"), 0).Count(count).Element(ELEM_LINIA, 1, CRect()).Bytes();
        ScreenRead read(bytes);
        EXPECT_EQ(read.result, 1);
        EXPECT_EQ(read.screens.Elements().Count(), 0);
        EXPECT_TRUE(prompt.Texts().isEmpty());
    }
}

TEST(ScreenFile, AnInvalidTypeCodeStopsWithoutAMessage)
{
    CountingElement::ResetTally();
    {
        SectionElementTypes types;
        for (int code : {2, 4, 12, 0, -1, 0x7FFF}) {
            SCOPED_TRACE(code);
            ScriptedPrompt prompt;
            // The bad code is followed by 24 bytes of fields, so the reading stops because of the
            // code and not because the data ran out.
            const QByteArray bytes = ScreenBytes::Head(4, QStringLiteral("t"), 0)
                                         .Count(3)
                                         .Element(ELEM_LINIA, 1, CRect(0, 0, 1, 1))
                                         .Element(ELEM_LINIA, 2, CRect(0, 0, 2, 2))
                                         .Raw(ByteFixture().i16(code).i32(3).i32(0).i32(0).i32(0).i32(0).i32(0).bytes)
                                         .Bytes();
            ScreenRead read(bytes);
            // Result 0 as for damage, but with no message; the two elements read before the bad
            // code stay on the screen.
            EXPECT_EQ(read.result, 0);
            EXPECT_EQ(SectionTags(read.screens), (std::vector<int>{1, 2}));
            EXPECT_TRUE(prompt.Texts().isEmpty());
        }
    }
    EXPECT_EQ(CountingElement::Live(), 0);
}

TEST(ScreenFile, DamageKeepsTheCompletedElementsAndShowsOneMessage)
{
    CountingElement::ResetTally();
    {
        SectionElementTypes types;
        // The code is a valid one with an empty maker. Unlike the invalid codes of the test above,
        // it ends in the damage message.
        ElementFactory::Scoped noBitmap(ELEM_BITMAPA, {});   // a type this program could not read
        // The count promises three elements and two are given. Each case adds its own broken third
        // one, or none at all for a count past the end.
        const ScreenBytes two = ScreenBytes::Head(4, QStringLiteral("t"), 0)
                                    .Count(3)
                                    .Element(ELEM_LINIA, 1, CRect(0, 0, 1, 1))
                                    .Element(ELEM_LINIA, 2, CRect(0, 0, 2, 2));
        const QByteArray third = ScreenBytes().Element(ELEM_LINIA, 3, CRect(0, 0, 3, 3)).Bytes();
        // This record is complete; its hint line alone is longer than a line in a screen file may
        // be.
        const QByteArray longHint = ActionAreaRecord(CRect(0, 0, 5, 5), QString(5000, QLatin1Char('h')));
        const struct {
            const char* what;
            QByteArray bytes;
        } cases[] = {
            {"cut inside the third record", two.Bytes() + third.left(11)},
            {"cut after the third type code", two.Bytes() + third.left(2)},
            {"cut inside the third type code", two.Bytes() + third.left(1)},
            {"count past the end", two.Bytes()},
            {"an action area with a 5000-byte hint", two.Bytes() + longHint},
            {"an action area cut short", two.Bytes() + ActionAreaRecord(CRect(0, 0, 5, 5), QStringLiteral("x")).chopped(3)},
            {"a type without a maker", two.Bytes() + ByteFixture().i16(ELEM_BITMAPA).i32(0).bytes},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            ScriptedPrompt prompt;
            ScreenRead read(c.bytes);
            // The failed element must neither join the list nor outlive the reading: the tags show
            // the first, the live count after the block the second.
            EXPECT_EQ(read.result, 0);
            EXPECT_EQ(SectionTags(read.screens), (std::vector<int>{1, 2}));
            // The screen reader's one message; the action area's own is not shown.
            EXPECT_EQ(prompt.Texts(), QStringList{kScreenReadError});
            EXPECT_EQ(read.screens.GetTitle(), QStringLiteral("t"));
        }
        // The archive's own line limit comes back after the reading.
        QByteArray data = QByteArray(5000, 'y') + '\n';
        // The buffer works on data without copying it, so data has to outlive both the buffer and
        // the archive.
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        Archive ar(&buffer, Archive::Load);
        {
            // While the scope lives, the archive has the screen file's line limit and InScreenFile
            // answers true; that flag is how an action area knows to keep its own message back.
            // Both end with the closing brace.
            ScreenRecord::ReadScope scope(ar);
            EXPECT_TRUE(ScreenRecord::InScreenFile());
            EXPECT_EQ(ar.MaxLineBytes(), ScreenRecord::kMaxLineBytes);
        }
        EXPECT_FALSE(ScreenRecord::InScreenFile());
        // This 5000-byte line comes back whole only because the screen file's limit is gone again.
        EXPECT_EQ(ar.ReadLine(), QString(5000, QLatin1Char('y')));
    }
    EXPECT_EQ(CountingElement::Live(), 0);
}

TEST(ScreenFile, AnActionAreaReadAloneKeepsItsOwnMessage)
{
    // Outside a screen file the area reports its own damage, as the project's actions need.
    Tav_Akcja area;
    area.SetFileVersion(Tav_Akcja::WERSJA_OSOBNA);
    ScriptedPrompt prompt;
    // Three of the four bytes of the last word are missing, so the damage shows at the very end of
    // the record.
    EXPECT_EQ(ReadFrom(ActionAreaRecord(CRect(0, 0, 5, 5), QStringLiteral("x")).chopped(3),
                       [&](Archive& ar) { return area.Load(ar); }),
              0);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Błąd w odczycie akcji")});
}

TEST(ScreenFile, IdBearingElementsTakeIdsAsTheyAreRead)
{
    CountingElement::ResetTally();
    {
        SectionElementTypes types;
        const QByteArray bytes = ScreenBytes::Head(4, QStringLiteral("t"), 0)
                                     .Count(4)
                                     .Element(ELEM_EDIT, 1, CRect())
                                     .Element(ELEM_LINIA, 2, CRect())
                                     .Element(ELEM_EDIT, 3, CRect())
                                     .Element(ELEM_LIBOBJ, 4, CRect())
                                     .Bytes();
        TpObrazy screens;
        ASSERT_EQ(ReadFrom(bytes, [&](Archive& ar) { return screens.ReadScreen(ar, 0, nullptr); }), 1);
        // Edit fields and library symbols draw from one counter, beginning here at 2002. The line
        // element gets 0 and uses up no number, so the next edit field has 2003.
        EXPECT_EQ(SectionIds(screens.Elements()), (std::vector<int>{2002, 0, 2003, 2004}));

        // The same bytes are read again as a print page, whose ids run in a range of their own
        // from 3000.
        screens.ClearPrintPages();
        TagTmpObr page;
        ASSERT_EQ(ReadFrom(bytes, [&](Archive& ar) { return screens.ReadScreen(ar, 1, &page); }), 1);
        EXPECT_EQ(SectionIds(page.Elements()), (std::vector<int>{3000, 0, 3001, 3002}));
        // A print page leaves the current screen's title and background alone.
        EXPECT_EQ(screens.Elements().Count(), 4);
        // A print page has nowhere to go without its object, so the reading is refused; for the
        // current screen a null pointer is fine.
        EXPECT_EQ(ReadFrom(bytes, [&](Archive& ar) { return screens.ReadScreen(ar, 1, nullptr); }), 0);
    }
    EXPECT_EQ(CountingElement::Live(), 0);
}

TEST(ScreenFile, WriteFailures)
{
    CountingElement::ResetTally();
    {
        SectionElementTypes types;
        ElementList list;
        auto* failing = new SectionElement(1, CRect(), ELEM_LINIA);
        // The list owns the element from here on; failing stays usable as a plain pointer while
        // the list lives.
        list.AddTail(failing);
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        failing->failSave = true;
        // One element that cannot be saved makes the whole writing fail.
        EXPECT_FALSE(ScreenFile::Write(ar, QStringLiteral("t"), 0, &list));
        failing->failSave = false;

        // More elements than the count can tell.
        ElementList many;
        // The loop includes its bound, so the list gets one element more than kMaxElements.
        for (int i = 0; i <= ScreenFile::kMaxElements; ++i)
            many.AddTail(new SectionElement(i, CRect(), ELEM_LINIA));
        QByteArray big;
        QBuffer bigBuffer(&big);
        bigBuffer.open(QIODevice::WriteOnly);
        Archive bigAr(&bigBuffer, Archive::Store);
        EXPECT_FALSE(ScreenFile::Write(bigAr, QStringLiteral("t"), 0, &many));
        // Takes the list down to exactly kMaxElements, which must still be writable: the limit
        // itself is allowed.
        many.Delete(many.Head());
        EXPECT_TRUE(ScreenFile::Write(bigAr, QStringLiteral("t"), 0, &many));

        // A closed device.
        QBuffer closed;
        // The buffer was never opened. A null list is accepted elsewhere and written as a count of
        // 0, so the failure here comes from the device.
        Archive closedAr(&closed, Archive::Store);
        EXPECT_FALSE(ScreenFile::Write(closedAr, QStringLiteral("t"), 0, nullptr));
    }
    EXPECT_EQ(CountingElement::Live(), 0);
}

TEST(ScreenFile, ATitleKeepsToItsLine)
{
    const QByteArray bytes = WriteWith(
        [](Archive& ar) { ScreenFile::Write(ar, QStringLiteral("dwie\nlinie\r"), 0x10, nullptr); });
    // Line feed and carriage return each become one space, hence the space at the end. A line feed
    // left in the title would end its line early, and the rest would be read as the colour and the
    // count.
    EXPECT_EQ(bytes, ScreenBytes::Head(4, QStringLiteral("dwie linie "), 0x10).Count(0).Bytes());
}

// Until the trend element is here, a trend is kept as its record between the elements around it,
// written back byte for byte and drawn as nothing.
TEST(ScreenFile, ATrendIsKeptByteForByte)
{
    CountingElement::ResetTally();
    {
        SectionElementTypes types;
        // Parentheses matter here: eight pens of version 1. Braces would make two pens, of
        // versions 8 and 1.
        const std::vector<int32_t> eight(8, 1);
        // The mixed case alternates pens of 32 and 40 bytes, so a fixed pen size would lose its
        // place. The later version 9 must pass with the fields of version 6. In the last title
        // 0x81 and 0x98 have no cp1250 character, so a trip through text would change them; the
        // raw bytes have to be kept.
        const struct {
            const char* what;
            QByteArray record;
        } cases[] = {
            {"version 6, eight pens", TrendRecord(6, eight)},
            {"version 0, no pens", TrendRecord(0, {})},
            {"version 1, pens of version 0 and 1, more than eight", TrendRecord(1, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1})},
            {"version 3, no pens", TrendRecord(3, {})},
            {"a later version", TrendRecord(9, {2, -1})},
            {"a title in CR LF with bytes that have no character", TrendRecord(6, eight, QByteArray("Tr\x81\x98nd\r"))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            // The trend stands between two line elements, so a wrongly measured record length
            // would spoil the reading of the second one.
            const QByteArray bytes = ScreenBytes::Head(4, QStringLiteral("t"), 0)
                                         .Count(3)
                                         .Element(ELEM_LINIA, 1, CRect(0, 0, 1, 1))
                                         .Raw(ByteFixture().i16(ELEM_TREND).raw(c.record).bytes)
                                         .Element(ELEM_LINIA, 2, CRect(0, 0, 2, 2))
                                         .Bytes();
            ScriptedPrompt prompt;
            ScreenRead read(bytes);
            EXPECT_EQ(read.result, 1);
            EXPECT_TRUE(read.atEnd);
            EXPECT_TRUE(prompt.Texts().isEmpty());
            ASSERT_EQ(read.screens.Elements().Count(), 3);
            auto* trend = dynamic_cast<Tav_RawElem*>(read.screens.Elements().GetAt(1));
            ASSERT_NE(trend, nullptr);
            EXPECT_EQ(trend->GetType(), ELEM_TREND);
            EXPECT_EQ(WriteScreenOf(read.screens), bytes);

            // A copy (clipboard, undo) keeps the record too.
            std::unique_ptr<Tav_ObrElem> copy = trend->Clone();
            // Save writes the type code itself, in front of the kept record.
            EXPECT_EQ(WriteWith([&](Archive& ar) { EXPECT_EQ(copy->Save(ar), 1); }),
                      ByteFixture().i16(ELEM_TREND).raw(c.record).bytes);

            // Nothing drawn, nothing hit.
            QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            // The copy shares its pixels with image until something is drawn there; then image
            // gets its own, and blank stays white for the comparison.
            QImage blank = image;
            Dc dc(&image);
            trend->Draw(&dc, 0);
            EXPECT_EQ(image, blank);
            EXPECT_FALSE(trend->HitTest(CPoint(0, 0)));
            // This rectangle encloses the trend's stored one, (10, 20, 310, 220), so the answer no
            // is not a matter of position.
            EXPECT_FALSE(trend->IsInside(CRect(-1000, -1000, 1000, 1000)));
            CRect everywhere(-1000, -1000, 1000, 1000);
            EXPECT_FALSE(trend->IntersectsRect(everywhere));
        }
    }
    EXPECT_EQ(CountingElement::Live(), 0);
}

TEST(ScreenFile, ADamagedTrendIsDamage)
{
    CountingElement::ResetTally();
    {
        SectionElementTypes types;
        const QByteArray whole = TrendRecord(6, std::vector<int32_t>(8, 1));
        // left(26) keeps the six leading int32 fields, 24 bytes, and "Tr" of the title. chopped(2)
        // halves the last int32. The wrong pen counts must end as damage too, 0x7FFFFFFF included,
        // rather than in a huge loop or allocation.
        const struct {
            const char* what;
            QByteArray record;
        } cases[] = {
            {"cut in the title", whole.left(26)},
            {"cut in the last pen", whole.left(whole.size() - 40)},
            {"cut in the last field", whole.chopped(2)},
            {"more pens than the file holds", TrendRecord(6, {1}, "Trend", 9)},
            {"a negative pen count", TrendRecord(6, {}, "Trend", -2)},
            {"a huge pen count", TrendRecord(6, {}, "Trend", 0x7FFFFFFF)},
            {"a title of 5000 bytes", TrendRecord(6, {}, QByteArray(5000, 't'))},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            const QByteArray bytes = ScreenBytes::Head(4, QStringLiteral("t"), 0)
                                         .Count(2)
                                         .Element(ELEM_LINIA, 1, CRect(0, 0, 1, 1))
                                         .Raw(ByteFixture().i16(ELEM_TREND).raw(c.record).bytes)
                                         .Bytes();
            ScriptedPrompt prompt;
            ScreenRead read(bytes);
            EXPECT_EQ(read.result, 0);
            // The line element before the trend was complete and stays.
            EXPECT_EQ(SectionTags(read.screens), (std::vector<int>{1}));
            EXPECT_EQ(prompt.Texts(), QStringList{kScreenReadError});
        }
    }
    EXPECT_EQ(CountingElement::Live(), 0);
}

// A file that ends inside the last element's last text line once read as whole, the cut text
// kept, and the next save wrote it.
TEST(ScreenFile, AFileCutInsideATextLineIsDamage)
{
    Tav_Tekst first;
    first.SetTypedText(QStringLiteral("Pompa"));
    Tav_Tekst last;
    last.SetTypedText(QStringLiteral("Zawór"));
    Tav_Anim condition = ElementTest::Condition(5, POR_ROWNY, 1, 0x0000FF, 0);
    condition.SetText(QStringLiteral("Awaria zaworu"));
    // The condition is saved last in its element, which puts its text on the last line of the
    // file.
    ElementTest::AddCondition(last, condition);
    ElementList elements;
    // release() hands the copy to the list, which deletes it; the two originals on the stack are
    // not part of the file.
    elements.AddTail(first.Clone().release());
    elements.AddTail(last.Clone().release());
    const QByteArray whole = WriteWith([&](Archive& ar) { ASSERT_TRUE(ScreenFile::Write(ar, QStringLiteral("t"), 0, &elements)); });
    // The cuts below make sense only if the file really ends with this line, so the test stops
    // here if it does not.
    ASSERT_TRUE(whole.endsWith("Awaria zaworu\n"));
    {
        ScriptedPrompt prompt;
        ScreenRead read(whole);
        EXPECT_EQ(read.result, 1);
        EXPECT_EQ(read.screens.Elements().Count(), 2);
    }
    // Cutting 1 byte removes just the line end: the text is complete, yet the line is not. Cutting
    // 2 also takes the final "u", and cutting 7 leaves "Awaria " behind.
    for (int cut : {1, 2, 7}) {
        SCOPED_TRACE(cut);
        ScriptedPrompt prompt;
        ScreenRead read(whole.chopped(cut));
        EXPECT_EQ(read.result, 0);
        EXPECT_EQ(prompt.Texts(), QStringList{kScreenReadError});
        // The element with the cut text is dropped as a whole, so that no later save can write the
        // shortened text.
        ASSERT_EQ(read.screens.Elements().Count(), 1);
        EXPECT_EQ(static_cast<Tav_Tekst*>(read.screens.Elements().GetAt(0))->GetTypedText(), QStringLiteral("Pompa"));
    }
    // The title line of the head alone.
    ScreenFile::Head head;
    // The file stops inside the title, so this is Damaged; with nothing at all after the header
    // line it would be Ended.
    EXPECT_EQ(ReadFrom(QByteArray("Vitrel2 plansza. QOR 2007\nKot"), [&](Archive& ar) { return ScreenFile::ReadHead(ar, head); }),
              ScreenFile::Result::Damaged);
}
