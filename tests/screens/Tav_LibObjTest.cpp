/*
 * Checks the library symbol element Tav_LibObj, which keeps its own settings and passes them to a
 * facade that does the drawing. LibObjRig places one symbol on a test screen and returns the
 * repaint requests of a single refresh, so tests alternate between changing a point, refreshing
 * and drawing. The order matters: a refresh works out what changed, and a drawing lets the symbol
 * hold the pushed values that the next refresh compares with. The record tests build files from
 * byte pieces and compare what is saved with them, both for a lone symbol and inside a screen
 * file.
 */
#include "ElementTestSupport.h"
#include "LibObjTestSupport.h"
#include "ScriptedPrompt.h"
#include "core/TagFind.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementFactory.h"
#include "screens/ScreenFile.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_Akcja.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_LibObj.h"
#include "screens/TpObrazy.h"
#include "screens/ui/XLibObj.h"
#include "symbols/CV2grafLib.h"
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace LibObjTest;

namespace {

using LibReq = TestElementHost::Request;

// A symbol of the type on the host's current screen (its arrays sized to the symbol), at the
// rectangle.
struct LibObjRig {
    // Declared first, so that the world exists before the constructor makes the symbol and is
    // still there when a test uses the pointer below.
    TextDispWorld w;
    // Not owned: the screen holds the symbol. The pointer is good for as long as the symbol stays
    // on that screen.
    Tav_LibObj* symbol = nullptr;

    explicit LibObjRig(int type = kMeter, const CRect& rect = CRect(10, 20, 110, 120))
    {
        // MakeNew gives the symbol a facade and sizes its arrays to the type. A symbol created
        // directly has neither, which several tests below depend on.
        std::unique_ptr<Tav_LibObj> made = XLibObj::MakeNew(type);
        made->SetRect(rect);
        // Taken before the move, after which made is empty.
        symbol = made.get();
        w.screen.AddElement(std::move(made));
    }
    std::vector<LibReq> Refresh(int hint = CVitrel2View::HINT_ODSWIEZ)
    {
        // Drops the requests left by earlier calls, so the result holds those of this one refresh.
        w.host.TakeRequests();
        symbol->Update(nullptr, hint);
        return w.host.TakeRequests();
    }
    // Run time with the first refresh done and its requests dropped.
    void StartRunTime(int tick = 1)
    {
        w.host.runTime = 1;
        w.host.tick = tick;
        // The first refresh brings the symbol to the present point values, and the drawing after
        // it lets the symbol hold them. Without this pair a test's own first refresh would also
        // report the start-up changes.
        Refresh();
        DrawOn(64, 64);
    }
    // A drawing, so that the symbol holds what was pushed.
    QImage DrawOn(int width, int height, int hint = CVitrel2View::HINT_PELNY)
    {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels. White is the ground against which the tests tell
        // whether something was drawn.
        image.fill(Qt::white);
        Dc dc(&image);
        symbol->Draw(&dc, hint);
        return image;
    }
};

QByteArray LibSave(Tav_LibObj& symbol)
{
    // Saving is not neutral: a symbol without an action gets an empty one. Tests that need to see
    // the missing action have to look before calling this.
    return WriteWith([&](Archive& ar) { EXPECT_EQ(symbol.Save(ar), 1); });
}

// The record as written: the type code before it.
QByteArray WithCode(const QByteArray& record)
{
    return ByteFixture().i16(10).raw(record).bytes;
}

COLORREF PixelAt(const QImage& image, int x, int y)
{
    // The result is a COLORREF with red in the low byte, so 0x0000FF in the checks is pure red and
    // 0xFF0000 is blue.
    return Dc::FromQColor(image.pixelColor(x, y));
}

}   // namespace

// ---------------------------------------------------------------- creation

TEST(Tav_LibObjTest, NewSymbolHasTheDefaults)
{
    Tav_LibObj symbol;
    EXPECT_EQ(symbol.GetType(), ELEM_LIBOBJ);
    EXPECT_EQ(symbol.GetCaption(), QStringLiteral("Obiekt biblioteczny"));
    EXPECT_EQ(symbol.GetBackColor(), 0xC0C0C0u);
    EXPECT_EQ(symbol.GetForeColor(), 0u);
    EXPECT_EQ(symbol.GetObjectType(), -1);
    // The rectangle starts at negative coordinates, and the tracking and drawn rectangles must
    // agree with it from the start.
    EXPECT_EQ(symbol.GetRect(), CRect(-100, -100, -1, -1));
    EXPECT_EQ(symbol.GetTrackRect(), symbol.GetRect());
    EXPECT_EQ(symbol.GetDrawnRect(), symbol.GetRect());
    for (const LogFont* font : {&symbol.GetFont1(), &symbol.GetFont2()}) {
        EXPECT_EQ(font->Height(), 12);
        EXPECT_EQ(font->CharSet(), 238);
        EXPECT_EQ(font->FaceName(), QStringLiteral("Arial"));
        EXPECT_EQ(font->Weight(), 0);
    }
    EXPECT_EQ(symbol.GetXPoint(), -1);
    EXPECT_EQ(symbol.GetHeightPoint(), -1);
    EXPECT_EQ(symbol.IsEnabled(), 1);
    EXPECT_EQ(symbol.IsVisible(), 1);
    EXPECT_EQ(symbol.GetAction(), nullptr);
    // A symbol made this way has no facade. It appears through CreateLibObject, XLibObj::MakeNew,
    // loading a record or, for a copy, the first refresh.
    EXPECT_EQ(symbol.Facade(), nullptr);
    EXPECT_EQ(symbol.GetTagCnt() + symbol.GetTextCnt() + symbol.GetColorCnt() + symbol.GetOptionCnt(), 0);
}

TEST(Tav_LibObjTest, AnInsertedSymbolIsSizedToWhatItsTypeDeclares)
{
    TestElementHost host;
    // Runs one step past both ends of the valid range 0 to ObjectCount - 1. Types without a symbol
    // must still get a facade and array sizes that agree with it.
    for (int type = -1; type <= ObjectTable::ObjectCount; ++type) {
        SCOPED_TRACE(type);
        std::unique_ptr<Tav_LibObj> symbol = XLibObj::MakeNew(type);
        ASSERT_NE(symbol->Facade(), nullptr);
        // A separate library object of the same type supplies the expected sizes, so no counts are
        // written down here that would have to follow changes in the symbol tables.
        CV2grafLib lib;
        lib.SetObjectType(type);
        EXPECT_EQ(symbol->GetTagCnt(), lib.GetETagCnt());
        EXPECT_EQ(symbol->GetTextCnt(), lib.GetETextCnt());
        EXPECT_EQ(symbol->GetColorCnt(), lib.GetEColorCnt());
        EXPECT_EQ(symbol->GetOptionCnt(), lib.GetEOptionCnt());
        // The default colour depends on the index: entry 0 is 0, entry 1 is 256 and entry 2 would
        // be 512. MissingEntriesAreDrawnWithTheSymbolsDefaults uses this 256 for the meter's
        // second colour.
        for (int i = 0; i < symbol->GetColorCnt(); ++i)
            EXPECT_EQ(symbol->GetColor(i), COLORREF(i * 256));
        for (int i = 0; i < symbol->GetOptionCnt(); ++i)
            EXPECT_EQ(symbol->GetOption(i), 0);
        for (int i = 0; i < symbol->GetTagCnt(); ++i)
            EXPECT_EQ(symbol->GetTag(i), TagFunArg());
        EXPECT_EQ(symbol->GetId(), 0);
    }
    // The meter's captions come from its symbol.
    std::unique_ptr<Tav_LibObj> meter = XLibObj::MakeNew(kMeter);
    QString name = QStringLiteral("x");
    // An index beyond the options leaves the caller's string alone, so the "x" must still be
    // there.
    meter->GetOptionName(99, name);
    EXPECT_EQ(name, QStringLiteral("x"));
    meter->GetTagName(0, name);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(meter->GetColorFgName(), meter->Facade()->GetColorFgName());
}

TEST(Tav_LibObjTest, PushingParametersLeavesShortArraysAsTheyAre)
{
    TestElementHost host;
    Tav_LibObj symbol;
    // The type has to be set before CreateLibObject, since that call is what hands it to the new
    // facade.
    symbol.SetObjectType(kMeter);
    ASSERT_EQ(symbol.CreateLibObject(2005, 0), 1);
    EXPECT_EQ(symbol.GetId(), 2005);
    // The facade knows the meter; the arrays stay empty (the symbol draws with defaults).
    EXPECT_EQ(symbol.Facade()->GetETagCnt(), 1);
    // The facade declares one tag, yet the symbol's own arrays stay at length 0. Creating the
    // facade does not resize them; code that reads them must go by the symbol's counts and not by
    // the facade's.
    EXPECT_EQ(symbol.GetTagCnt() + symbol.GetTextCnt() + symbol.GetColorCnt() + symbol.GetOptionCnt(), 0);
    // The object type reaches the facade only when it is made.
    symbol.SetObjectType(kPipe);
    // A second call on a symbol that already has a facade: the id 0 does not replace 2005, and the
    // facade stays a meter with its one tag although the type is now a pipe.
    symbol.CreateLibObject(0, 1);
    EXPECT_EQ(symbol.GetId(), 2005);
    EXPECT_EQ(symbol.Facade()->GetETagCnt(), 1);
}

// ---------------------------------------------------------------- record

TEST(Tav_LibObjTest, RecordOfVersion102ReadsEveryFieldAndIsWrittenByteForByte)
{
    LibObjRig rig;
    Tav_LibObj symbol;
    const QByteArray record = MeterRecord(102);
    bool atEnd = false;
    // The symbol under test is a separate one, not the rig's; the rig supplies the surrounding
    // project and host.
    ASSERT_EQ(ElementTest::Load(symbol, record, 4, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(symbol.GetRect(), CRect(10, 20, 110, 120));
    EXPECT_EQ(symbol.GetDrawnRect(), symbol.GetRect());
    EXPECT_EQ(symbol.GetForeColor(), 0x0000FFu);
    EXPECT_EQ(symbol.GetBackColor(), 0x00FF00u);
    EXPECT_EQ(symbol.GetBlink(), 1);
    EXPECT_EQ(symbol.GetObjectType(), kMeter);
    EXPECT_EQ(symbol.GetXPoint(), TextDispProject::kLicznik);
    EXPECT_EQ(symbol.GetYPoint(), -1);
    EXPECT_EQ(symbol.GetXCoefficient(), 500);
    EXPECT_EQ(symbol.GetHeightPoint(), TextDispProject::kPoziom);
    EXPECT_EQ(symbol.GetCaption(), QStringLiteral("Ciśnienie kotła"));
    EXPECT_EQ(symbol.GetFont1().FaceName(), QStringLiteral("Verdana"));
    EXPECT_EQ(symbol.GetFont1().Weight(), 700);
    EXPECT_EQ(symbol.GetFont1Color(), 0x112233u);
    EXPECT_EQ(symbol.GetFont2Color(), 0x445566u);
    EXPECT_EQ(symbol.GetTag(0).GetValueField(), TextDispProject::kPoziom);
    EXPECT_EQ(symbol.GetColor(1), 0x0000FFu);
    EXPECT_EQ(symbol.GetText(0).GetDecimalsField(), 2);
    EXPECT_EQ(symbol.GetText(2).GetTextField(), QStringLiteral("bar"));
    // A negative option is kept as it is. The loader does not force options into a range.
    EXPECT_EQ(symbol.GetOption(3), -3);
    EXPECT_EQ(symbol.Animations().Count(), 1);
    EXPECT_EQ(symbol.Animations2().Count(), 1);
    ASSERT_NE(symbol.GetAction(), nullptr);
    EXPECT_EQ(symbol.GetAction()->GetHintText(), QStringLiteral("Kocioł"));
    ASSERT_NE(symbol.Facade(), nullptr);
    EXPECT_EQ(symbol.Facade()->GetObjectName(), QStringLiteral("Miernik wskazówkowy 1"));

    // The type code is missing from the bytes that Load receives but is written by Save, so it is
    // put in front before comparing.
    EXPECT_EQ(LibSave(symbol), WithCode(record));
}

TEST(Tav_LibObjTest, OlderRecordsLackTheActionAndTheSecondList)
{
    LibObjRig rig;
    // 101: the action, no second list; 100: neither. Both are written as 102, an empty action
    // standing in for the missing one (which the symbol keeps).
    const QByteArray emptyAction = ByteFixture().i16(6).raw(AreaBytes(QByteArray(), 0)).bytes;
    for (int version : {100, 101}) {
        SCOPED_TRACE(version);
        Tav_LibObj symbol;
        bool atEnd = false;
        ASSERT_EQ(ElementTest::Load(symbol, MeterRecord(version), 4, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(symbol.Animations().Count(), 1);
        EXPECT_EQ(symbol.Animations2().Count(), 0);
        // Checked before the save below, because saving gives the version 100 symbol the action it
        // lacks.
        EXPECT_EQ(symbol.GetAction() != nullptr, version == 101);
        // Cuts the action out of the version 101 tail: four bytes of version, four of the
        // condition count and then the one condition. This layout has no second list, so what
        // follows up to the end is the action. The condition built here serves for its length
        // alone.
        const QByteArray action = version == 101 ? MeterTail(101).mid(4 + 4 + TextDispCondition(2, 1, 0, 0, 1, "Alarm").size())
                                                 : emptyAction;
        // Head and arrays are the same in the three versions. After them come the new version
        // number 102, the one condition, the action and a count of 0 for the second list.
        const QByteArray expected = WithCode(MeterHead() + MeterArrays() + ByteFixture().i32(102).bytes +
                                             ByteFixture().i32(1).raw(TextDispCondition(TextDispProject::kStan, 1, 0xFF0000, 0, 1, "Alarm")).bytes +
                                             action + ByteFixture().i32(0).bytes);
        EXPECT_EQ(LibSave(symbol), expected);
        ASSERT_NE(symbol.GetAction(), nullptr);
    }
}

TEST(Tav_LibObjTest, AWrongActionCodeIsShownAndTheActionStillRead)
{
    LibObjRig rig;
    ScriptedPrompt prompt;
    Tav_LibObj symbol;
    // The 5 replaces the action's type code, which is 6 in a good record; the bytes after it are
    // intact.
    const QByteArray record = MeterHead() + MeterArrays() + MeterTail(102, 5);
    bool atEnd = false;
    EXPECT_EQ(ElementTest::Load(symbol, record, 4, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Zły format KODAKCJA")});
    ASSERT_NE(symbol.GetAction(), nullptr);
    // One action and, below, one condition in the second list show that the reader kept its place:
    // after the message it went on as if the code had been right.
    EXPECT_EQ(symbol.GetAction()->GetActions()->Count(), 1);
    EXPECT_EQ(symbol.Animations2().Count(), 1);
}

TEST(Tav_LibObjTest, ARecordReadNormalisesTheRectangle)
{
    LibObjRig rig;
    Tav_LibObj symbol;
    const QByteArray record = MeterHead(kMeter, CRect(110, 120, 10, 20)) + MeterArrays() + MeterTail(102);
    ASSERT_EQ(ElementTest::Load(symbol, record, 4), 1);
    // The stored corners (110, 120) and (10, 20) are swapped during loading. The edit field
    // differs here, as it keeps a reversed rectangle until it is drawn.
    EXPECT_EQ(symbol.GetRect(), CRect(10, 20, 110, 120));
    EXPECT_EQ(symbol.GetDrawnRect(), CRect(10, 20, 110, 120));
}

// Arrays of any length up to the bound are read as they are and written back byte for byte: more
// entries than the symbol uses, entries of a type without a symbol, fewer entries.
TEST(Tav_LibObjTest, ArraysOfAnyLengthAreKeptAndWrittenBackUnchanged)
{
    LibObjRig rig;
    const QByteArray tag = ArgBytes(ARG_PUNKT, TextDispProject::kPoziom, 0, -1, QString());
    const QByteArray text = ArgBytes(ARG_TEKST, -1, 0, -1, QStringLiteral("bar"));
    ByteFixture options4096;
    // 4096 is the largest count accepted; DamagedCountsAreRefusedBeforeAnythingIsAllocated shows
    // 4097 being turned down. Each option holds its own index, so a lost or shifted entry would
    // show in the saved bytes.
    options4096.i32(4096);
    for (int i = 0; i < 4096; ++i)
        options4096.i32(i);
    const struct {
        const char* what;
        int type;
        // Four counted arrays one after the other: tags, colours, texts and options. The first
        // case packs 2, 3, 4 and 5 entries, while a meter uses 1, 2, 3 and 4.
        QByteArray arrays;
        int tags, colours, texts, options;
    } cases[] = {
        {"a meter with one entry more in each array", kMeter,
         ByteFixture().i32(2).raw(tag).raw(tag).i32(3).i32(1).i32(2).i32(3).i32(4).raw(text).raw(text).raw(text)
             .raw(text).i32(5).i32(1).i32(2).i32(3).i32(4).i32(5).bytes,
         2, 3, 4, 5},
        {"a type without a symbol, with entries", 77,
         ByteFixture().i32(1).raw(tag).i32(1).i32(0x123456).i32(1).raw(text).i32(2).i32(7).i32(8).bytes, 1, 1, 1, 2},
        {"a meter with fewer entries", kMeter, ByteFixture().i32(0).i32(1).i32(0x123456).i32(0).i32(0).bytes, 0, 1, 0, 0},
        {"a pipe with 4096 options", kPipe, ByteFixture().i32(0).i32(0).i32(0).raw(options4096.bytes).bytes, 0, 0, 0, 4096},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray record = MeterHead(c.type) + c.arrays + MeterTail(102);
        Tav_LibObj symbol;
        bool atEnd = false;
        ASSERT_EQ(ElementTest::Load(symbol, record, 4, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(symbol.GetTagCnt(), c.tags);
        EXPECT_EQ(symbol.GetColorCnt(), c.colours);
        EXPECT_EQ(symbol.GetTextCnt(), c.texts);
        EXPECT_EQ(symbol.GetOptionCnt(), c.options);
        // Drawing and refreshing change nothing of it.
        rig.w.host.runTime = 1;
        symbol.Update(nullptr, CVitrel2View::HINT_PELNY);
        // Left unfilled because its pixels are not examined; the drawing is made for its effect on
        // the symbol.
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        Dc dc(&image);
        symbol.Draw(&dc, CVitrel2View::HINT_PELNY);
        rig.w.host.runTime = 0;
        EXPECT_EQ(LibSave(symbol), WithCode(record));

        // In a screen file: the symbol and the element after it are read, and written back so.
        ByteFixture file;
        // The count 2 is followed by the odd record and a plain meter. If the reader took too few
        // or too many bytes for the first, the second would not be read properly.
        file.i16(2).raw(WithCode(record)).raw(WithCode(MeterRecord(102)));
        ElementList back;
        ScreenFile::Sink sink;
        sink.take = [&](std::unique_ptr<Tav_ObrElem> e) { back.AddTail(e.release()); };
        const ScreenFile::Result result =
            ReadFrom(file.bytes, [&](Archive& ar) { return ScreenFile::ReadElements(ar, 4, sink); });
        EXPECT_EQ(result, ScreenFile::Result::Ok);
        ASSERT_EQ(back.Count(), 2);
        const QByteArray written = WriteWith([&](Archive& ar) { ScreenFile::Write(ar, QStringLiteral("t"), 0, &back); });
        // Write puts the screen's own head in front, so only the end is compared, from the element
        // count onwards.
        EXPECT_TRUE(written.endsWith(file.bytes));
    }
}

// A symbol whose record lacks entries is drawn as one that has the new symbol's defaults there.
TEST(Tav_LibObjTest, MissingEntriesAreDrawnWithTheSymbolsDefaults)
{
    LibObjRig rig;
    const QByteArray defaultArg = WriteWith([](Archive& ar) { TagFunArg().Save(ar); });
    // What a complete record looks like when the entries that lacking leaves out have their
    // defaults: a default tag, 256 as the second colour, three default texts and four options of
    // 0. The colour 0x123456 is in both.
    const QByteArray full = ByteFixture()
                                .i32(1).raw(defaultArg)
                                .i32(2).i32(0x123456).i32(256)
                                .i32(3).raw(defaultArg).raw(defaultArg).raw(defaultArg)
                                .i32(4).i32(0).i32(0).i32(0).i32(0)
                                .bytes;
    const QByteArray lacking = ByteFixture().i32(0).i32(1).i32(0x123456).i32(0).i32(0).bytes;
    auto draw = [](const QByteArray& arrays) {
        Tav_LibObj symbol;
        EXPECT_EQ(ElementTest::Load(symbol, MeterHead() + arrays + MeterTail(102), 4), 1);
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        Dc dc(&image);
        symbol.Draw(&dc, CVitrel2View::HINT_PELNY);
        return image;
    };
    const QImage expected = draw(full);
    // The drawing has to fill the gaps itself, since loading keeps the short arrays as they are.
    EXPECT_EQ(draw(lacking), expected);
    QImage blank(128, 128, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    // Guards the comparison above, which would also hold if neither symbol drew anything.
    EXPECT_NE(expected, blank);
}

TEST(Tav_LibObjTest, DamagedCountsAreRefusedBeforeAnythingIsAllocated)
{
    LibObjRig rig;
    // Good pieces from which the cases are put together, so that each record is sound up to the
    // one place that is damaged.
    const QByteArray tags = ByteFixture().i32(1).raw(ArgBytes(ARG_PUNKT, 0, 0, -1, QString())).bytes;
    const QByteArray colours = ByteFixture().i32(2).i32(0).i32(0).bytes;
    const QByteArray texts = ByteFixture().i32(0).bytes;
    const QByteArray options = ByteFixture().i32(0).bytes;
    struct Case {
        const char* name;
        QByteArray record;
    };
    // The first case really contains 4097 options, so it can fail on the limit alone and not for
    // want of bytes. The one with 0x7FFFFFFF has a count whose size in bytes would not fit into 32
    // bits. The "past the end" cases promise more entries than follow, such as four options with
    // one present.
    const std::vector<Case> cases = {
        {"more options than any symbol has", MeterHead() + tags + colours + texts + ByteFixture().i32(4097).raw(QByteArray(4097 * 4, '\0')).bytes + MeterTail(102)},
        {"a negative colour count", MeterHead() + tags + ByteFixture().i32(-1).bytes + texts + options + MeterTail(102)},
        {"a huge option count", MeterHead() + tags + colours + texts + ByteFixture().i32(0x7FFFFFFF).bytes + MeterTail(102)},
        {"options past the file's end", MeterHead() + tags + colours + texts + ByteFixture().i32(4).i32(1).bytes},
        {"texts past the file's end", MeterHead() + tags + colours + ByteFixture().i32(3).raw(ArgBytes(4, -1, 0, -1, "a")).bytes},
        {"a main list past the file's end", MeterHead() + MeterArrays() + ByteFixture().i32(102).i32(1000).bytes},
        {"a record cut in the action", (MeterHead() + MeterArrays() + MeterTail(102)).chopped(60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Alone: a message (the action's own when its record is the damaged part), 0, and the
        // symbol as it was.
        ScriptedPrompt prompt;
        // A pipe with its own small rectangle, unlike the meter in the damaged records, so that
        // anything taken over from a record before the failure would show.
        LibObjRig kept(kPipe, CRect(1, 2, 3, 4));
        // The symbol has no action yet, and this save gives it an empty one. The save after the
        // failed load then starts from the same state, so the two can be compared.
        const QByteArray before = LibSave(*kept.symbol);
        EXPECT_EQ(ElementTest::Load(*kept.symbol, c.record, 4), 0);
        // One message and no more, whichever part of the record reported the damage.
        EXPECT_EQ(prompt.Texts().size(), 1);
        EXPECT_TRUE(prompt.Saw(QStringLiteral("błąd odczytu: obiekt biblioteczny")) ||
                    prompt.Saw(QStringLiteral("Błąd w odczycie akcji")));
        EXPECT_EQ(LibSave(*kept.symbol), before);

        // In a screen file: the element is dropped, the one before it stays.
        ByteFixture file;
        // The sound record comes first. It is handed over before the damaged one is reached, and
        // the error must not take it back.
        file.i16(2).raw(WithCode(MeterRecord(102))).raw(WithCode(c.record));
        std::vector<std::unique_ptr<Tav_ObrElem>> taken;
        ScreenFile::Sink sink;
        sink.take = [&](std::unique_ptr<Tav_ObrElem> e) { taken.push_back(std::move(e)); };
        const ScreenFile::Result result =
            ReadFrom(file.bytes, [&](Archive& ar) { return ScreenFile::ReadElements(ar, 4, sink); });
        EXPECT_EQ(result, ScreenFile::Result::Damaged);
        ASSERT_EQ(taken.size(), 1u);
        EXPECT_EQ(taken[0]->GetType(), ELEM_LIBOBJ);
    }
}

TEST(Tav_LibObjTest, EveryTypeGoesThroughAScreenFileAndBack)
{
    LibObjRig rig;
    ElementList elements;
    for (int type = 0; type < ObjectTable::ObjectCount; ++type) {
        std::unique_ptr<Tav_LibObj> symbol = XLibObj::MakeNew(type);
        // Place and caption depend on the type, so elements that changed places would be noticed.
        // Type 3 gets the rectangle (30, 5, 70, 60) and the caption "Symbol 3".
        symbol->SetRect(CRect(type * 10, 5, type * 10 + 40, 60));
        symbol->SetCaption(QStringLiteral("Symbol %1").arg(type));
        elements.AddTail(symbol.release());
    }
    const QByteArray written = WriteWith([&](Archive& ar) {
        EXPECT_TRUE(ScreenFile::Write(ar, QStringLiteral("Symbole"), 0xC0C0C0, &elements));
    });
    ElementList back;
    int32_t nextId = TpObrazy::kFirstElementId;
    ScreenFile::Sink sink;
    sink.take = [&](std::unique_ptr<Tav_ObrElem> e) { back.AddTail(e.release()); };
    // The file stores no ids. The reader asks the sink for one per element, so they run on from
    // kFirstElementId in the order of the file.
    sink.nextId = [&] { return nextId++; };
    const ScreenFile::Result result = ReadFrom(written, [&](Archive& ar) {
        ScreenFile::Head head;
        EXPECT_EQ(ScreenFile::ReadHead(ar, head), ScreenFile::Result::Ok);
        // The elements can be read only after the head, which moves the archive to the element
        // count and supplies the version needed here.
        return ScreenFile::ReadElements(ar, head.version, sink);
    });
    EXPECT_EQ(result, ScreenFile::Result::Ok);
    ASSERT_EQ(back.Count(), ObjectTable::ObjectCount);
    int type = 0;
    for (Tav_Element* item : back) {
        auto* symbol = dynamic_cast<Tav_LibObj*>(item);
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->GetObjectType(), type);
        EXPECT_EQ(symbol->GetId(), TpObrazy::kFirstElementId + type);
        EXPECT_EQ(symbol->GetCaption(), QStringLiteral("Symbol %1").arg(type));
        ++type;
    }
    // The new ids make no difference to the bytes, so the second file must equal the first in
    // full, head included.
    EXPECT_EQ(WriteWith([&](Archive& ar) { ScreenFile::Write(ar, QStringLiteral("Symbole"), 0xC0C0C0, &back); }),
              written);
}

TEST(Tav_LibObjTest, SavingWithoutAnActionGivesTheSymbolAnEmptyOne)
{
    LibObjRig rig(kPipe);
    ASSERT_EQ(rig.symbol->GetAction(), nullptr);
    const QByteArray bytes = LibSave(*rig.symbol);
    ASSERT_NE(rig.symbol->GetAction(), nullptr);
    // The new action has no list at all, which is not the same as an empty one. Code that goes
    // through the actions of such a symbol has to allow for null.
    EXPECT_EQ(rig.symbol->GetAction()->GetActions(), nullptr);
    EXPECT_TRUE(bytes.endsWith(ByteFixture().i16(6).raw(AreaBytes(QByteArray(), 0)).i32(0).bytes));
    // A second save finds the action made by the first and must write the same bytes, so creating
    // it does not alter the record.
    EXPECT_EQ(LibSave(*rig.symbol), bytes);
}

// ---------------------------------------------------------------- copies and lists

TEST(Tav_LibObjTest, ACopyIsDeepAndStartsWithoutFacadeOrId)
{
    LibObjRig rig;
    Tav_LibObj& s = *rig.symbol;
    ASSERT_EQ(ElementTest::Load(s, MeterRecord(102), 4), 1);
    // Set so that the copy's id of 0 shows that the id is not taken over.
    s.SetId(2010);
    std::unique_ptr<Tav_LibObj> copy = s.Clone();
    EXPECT_EQ(copy->Facade(), nullptr);
    EXPECT_EQ(copy->GetId(), 0);
    EXPECT_EQ(copy->GetDrawnRect(), copy->GetRect());
    // Different addresses show that the action and both condition lists were duplicated and are
    // not shared by the two symbols.
    EXPECT_NE(copy->GetAction(), s.GetAction());
    EXPECT_NE(copy->GetAnimations(), s.GetAnimations());
    EXPECT_NE(copy->GetAnimations2(), s.GetAnimations2());
    // Records equal (the copy's facade is made by its first refresh).
    copy->Update(nullptr, CVitrel2View::HINT_PELNY);
    s.Update(nullptr, CVitrel2View::HINT_PELNY);
    EXPECT_EQ(LibSave(*copy), LibSave(s));

    Tav_LibObj other;
    other.CopyFrom(s);
    EXPECT_EQ(other.GetCaption(), s.GetCaption());
    EXPECT_EQ(other.GetTagCnt(), 1);
}

TEST(Tav_LibObjTest, TheSecondListKeepsItsConditionsWhenGivenNone)
{
    Tav_LibObj symbol;
    ElementList one;
    one.AddTail(new Tav_Anim(ElementTest::Condition(2, POR_ROWNY, 1, 0xFF, 0)));
    ElementList none;
    symbol.SetAnimations2(&one);
    // An empty list and a null pointer are both ignored by this setter, so the condition stays. To
    // empty the second list, a caller has to work on the list itself.
    symbol.SetAnimations2(&none);
    symbol.SetAnimations2(nullptr);
    EXPECT_EQ(symbol.Animations2().Count(), 1);
    // The same list is passed a second time and still has its condition, so the earlier setter
    // copied from it and did not empty it.
    symbol.SetAnimations(&one);
    EXPECT_EQ(symbol.Animations().Count(), 1);
    // The main list behaves differently: an empty list replaces its contents, and what remains is
    // a list object with nothing in it.
    symbol.SetAnimations(&none);
    ASSERT_NE(symbol.GetAnimations(), nullptr);
    EXPECT_EQ(symbol.Animations().Count(), 0);
}

// ---------------------------------------------------------------- editor

TEST(Tav_LibObjTest, TheEditorSnapsTheRectangleToTheSymbol)
{
    for (int type : {kPipe, kMeter, kEllipse}) {
        SCOPED_TRACE(type);
        // Given with its corners reversed, so the refresh has to put them in order before it fits
        // the symbol.
        LibObjRig rig(type, CRect(200, 150, 20, 30));
        const std::vector<LibReq> requests = rig.Refresh(CVitrel2View::HINT_PELNY);
        CV2grafLib lib;
        lib.SetObjectType(type);
        // The expected result comes from a library object that is given the rectangle already in
        // order. The element must end up with what the library makes of it.
        lib.SetObjRect(CRect(20, 30, 200, 150));
        EXPECT_EQ(rig.symbol->GetRect(), lib.GetActObjRect());
        EXPECT_EQ(rig.symbol->GetTrackRect(), rig.symbol->GetRect());
        // The request covers the ordered rectangle from before the snap, not the snapped one.
        EXPECT_EQ(requests, (std::vector<LibReq>{TestElementHost::Paint(CRect(20, 30, 200, 150), false)}));
        // Snapping again changes nothing.
        const CRect snapped = rig.symbol->GetRect();
        rig.Refresh(CVitrel2View::HINT_PELNY);
        EXPECT_EQ(rig.symbol->GetRect(), snapped);
    }
    // The straight pipe keeps its cross size.
    LibObjRig pipe(kPipe, CRect(0, 0, 300, 200));
    pipe.Refresh(CVitrel2View::HINT_PELNY);
    // The width of 300 is kept while the height falls from 200 to 22, the cross size of this pipe.
    EXPECT_EQ(pipe.symbol->GetRect(), CRect(0, 0, 300, 22));
}

TEST(Tav_LibObjTest, ASymbolWithoutATypeKeepsItsPlaceInTheEditor)
{
    LibObjRig rig(-1, CRect(40, 40, 90, 80));
    rig.Refresh(CVitrel2View::HINT_PELNY);
    EXPECT_EQ(rig.symbol->GetRect(), CRect(40, 40, 90, 80));
    // Without a type there is nothing declared, so the arrays are empty. The refresh then has no
    // symbol size to snap to and leaves the rectangle alone.
    EXPECT_EQ(rig.symbol->GetTagCnt() + rig.symbol->GetOptionCnt(), 0);
    const QImage image = rig.DrawOn(120, 120);
    EXPECT_EQ(PixelAt(image, 60, 60), 0xFFFFFFu);
}

TEST(Tav_LibObjTest, MovingAndResizingFollowTheDrawnRectangle)
{
    LibObjRig rig(kEllipse, CRect(10, 10, 50, 40));
    // No refresh takes place in this test, so the rectangles are not snapped: (10, 10, 50, 40)
    // moved by 5 and 7 is exactly (15, 17, 55, 47).
    rig.symbol->Offset(5, 7);
    EXPECT_EQ(rig.symbol->GetRect(), CRect(15, 17, 55, 47));
    EXPECT_EQ(rig.symbol->GetDrawnRect(), rig.symbol->GetRect());
    rig.symbol->SetRect(CRect(0, 0, 30, 30));
    EXPECT_EQ(rig.symbol->GetDrawnRect(), CRect(0, 0, 30, 30));
    rig.symbol->CreateBegin({100, 100});
    rig.symbol->CreateTrack({160, 140});
    rig.symbol->CreateEnd({160, 140});
    EXPECT_EQ(rig.symbol->GetRect(), CRect(100, 100, 160, 140));
    // Dragging a new symbol must carry the drawn rectangle along. Clicks and intersection go by
    // that one and not by the stored rectangle.
    EXPECT_EQ(rig.symbol->GetDrawnRect(), CRect(100, 100, 160, 140));
}

// ---------------------------------------------------------------- run time

TEST(Tav_LibObjTest, PointsMoveAndResizeTheDrawnRectangle)
{
    const CRect box(100, 100, 200, 180);
    struct Case {
        const char* name;
        // Addresses of the points for x, y, width and height, with -1 where none is used.
        Adres x, y, w, h;
        // In thousandths: 500 counts half of the point's value and 1000 the whole of it. The width
        // and height points have no coefficient; their values are themselves thousandths of the
        // size.
        int32_t xCoef, yCoef;
        int32_t xValue, yValue, wValue, hValue;
        CRect drawn;
    };
    constexpr Adres P = TextDispProject::kPoziom;
    constexpr Adres L = TextDispProject::kLicznik;
    constexpr Adres S = TextDispProject::kStan;
    constexpr int32_t none = BRAK_WARTOSCI;
    // For "x 200 at half" the shift is 200 * 500 / 1000 = 100, so the left edge goes from 100 to
    // 200. With 7 * -250 / 1000 = -1.75 the fraction is dropped and the edge moves by -1. A height
    // of -500 gives 80 * -0.5 = -40, from 100 up to 60, and the result is put in order as (60,
    // 100).
    const Case cases[] = {
        {"x 200 at half", P, -1, -1, -1, 500, 0, 200, 0, 0, 0, CRect(200, 100, 300, 180)},
        {"y -30 whole", -1, P, -1, -1, 0, 1000, 0, -30, 0, 0, CRect(100, 70, 200, 150)},
        {"negative x coefficient", P, -1, -1, -1, -250, 0, 7, 0, 0, 0, CRect(99, 100, 199, 180)},
        {"half width", -1, -1, P, -1, 0, 0, 0, 0, 500, 0, CRect(100, 100, 150, 180)},
        {"zero width", -1, -1, P, -1, 0, 0, 0, 0, 0, 0, CRect(100, 100, 100, 180)},
        {"negative height mirrored", -1, -1, -1, P, 0, 0, 0, 0, 0, -500, CRect(100, 60, 200, 100)},
        {"all four", P, L, S, S, 1000, 1000, 10, 20, 500, 500, CRect(110, 120, 160, 160)},
        {"x point without value", P, -1, -1, -1, 500, 0, none, 0, 0, 0, box},
        {"width point without value", -1, -1, P, -1, 0, 0, 0, 0, none, 0, box},
        {"x coefficient 0 moves nothing", P, -1, -1, -1, 0, 0, 300, 0, 0, 0, box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibObjRig rig(kEllipse, box);
        rig.symbol->SetPoints(c.x, c.y, c.w, c.h);
        rig.symbol->SetCoefficients(c.xCoef, c.yCoef);
        // The points start without a value, so the first refresh leaves the symbol in its box and
        // the movement can be put down to the second one.
        rig.w.project.Set(P, none);
        rig.w.project.Set(L, none);
        rig.w.project.Set(S, none);
        rig.StartRunTime();
        EXPECT_EQ(rig.symbol->GetDrawnRect(), box);
        if (c.x >= 0)
            rig.w.project.Set(c.x, c.xValue);
        if (c.y >= 0)
            rig.w.project.Set(c.y, c.yValue);
        if (c.w >= 0)
            rig.w.project.Set(c.w, c.wValue);
        if (c.h >= 0)
            rig.w.project.Set(c.h, c.hValue);
        const std::vector<LibReq> requests = rig.Refresh();
        EXPECT_EQ(rig.symbol->GetDrawnRect(), c.drawn);
        // Movement changes the drawn rectangle alone. The stored one remains the base for the next
        // calculation and is what gets saved.
        EXPECT_EQ(rig.symbol->GetRect(), box);
        // A move asks for two repaints in this order: the old place with erasing, then the new
        // place without. Where the rectangle stays the same, the requests are not checked.
        if (c.drawn != box)
            EXPECT_EQ(requests, (std::vector<LibReq>{TestElementHost::Paint(box, true),
                                                     TestElementHost::Paint(c.drawn, false)}));
    }
}

TEST(Tav_LibObjTest, APointLosingItsValueLeavesTheSymbolWhereItWas)
{
    LibObjRig rig(kEllipse, CRect(100, 100, 200, 180));
    rig.symbol->SetPoints(TextDispProject::kPoziom, -1, TextDispProject::kLicznik, -1);
    rig.symbol->SetCoefficients(1000, 0);
    rig.w.project.Set(TextDispProject::kPoziom, 40);
    rig.w.project.Set(TextDispProject::kLicznik, 500);
    rig.StartRunTime();
    // The left edge is 100 + 40, and half of the width 100 is 50, so the symbol covers 140 to 190.
    const CRect placed(140, 100, 190, 180);
    EXPECT_EQ(rig.symbol->GetDrawnRect(), placed);
    // Communication lost: both points hold the no-value mark.
    rig.w.project.Set(TextDispProject::kPoziom, BRAK_WARTOSCI);
    rig.w.project.Set(TextDispProject::kLicznik, BRAK_WARTOSCI);
    // With no value the last placement is kept, so nothing needs repainting. The symbol does not
    // jump back to its stored rectangle.
    EXPECT_TRUE(rig.Refresh().empty());
    EXPECT_EQ(rig.symbol->GetDrawnRect(), placed);
    // Back: from where it was.
    rig.w.project.Set(TextDispProject::kPoziom, 50);
    rig.Refresh();
    // The x point has a value again while the width point still has none. The left edge is counted
    // from the stored 100, giving 150 and not 190, and the width stays at the last known 50.
    EXPECT_EQ(rig.symbol->GetDrawnRect(), CRect(150, 100, 200, 180));
}

TEST(Tav_LibObjTest, ABlinkingSymbolHidesOnTicks5To9)
{
    LibObjRig rig(kEllipse, CRect(10, 10, 50, 50));
    rig.symbol->SetBlink(1);
    rig.symbol->SetForeColor(0x0000FF);
    rig.StartRunTime(0);
    // The ticks run on one symbol in order, because the requests depend on the state left by the
    // tick before: hiding is reported once, at tick 5, and ticks 6 to 9 ask for nothing.
    for (int tick = 0; tick < 10; ++tick) {
        SCOPED_TRACE(tick);
        rig.w.host.tick = tick;
        const std::vector<LibReq> requests = rig.Refresh();
        EXPECT_EQ(rig.symbol->IsHidden(), tick >= 5 ? 1 : 0);
        const CRect r(10, 10, 50, 50);
        if (tick == 5)
            EXPECT_EQ(requests, std::vector<LibReq>{TestElementHost::Paint(r, true)});
        else if (tick == 0)
            EXPECT_EQ(requests, std::vector<LibReq>{TestElementHost::Paint(r, false)});
        else
            EXPECT_TRUE(requests.empty());
        const QImage image = rig.DrawOn(64, 64);
        EXPECT_EQ(PixelAt(image, 30, 30), tick >= 5 ? 0xFFFFFFu : 0x0000FFu);
    }
}

TEST(Tav_LibObjTest, RunTimeRepaintsOnlyWhatChanged)
{
    LibObjRig rig(kMeter, CRect(10, 10, 90, 90));
    // The argument is built by a lambda that is called on the spot; it makes the meter's tag read
    // its value from the point kPoziom.
    rig.symbol->SetTag(0, [] {
        TagFunArg arg;
        arg.Set(0, TextDispProject::kPoziom, ARG_PUNKT, QString());
        return arg;
    }());
    ElementTest::AddCondition(*rig.symbol, ElementTest::Condition(TextDispProject::kStan, POR_ROWNY, 1, 0x0000FF, 0));
    // The last argument of a condition decides whether the symbol is shown: in this list kStan
    // equal to 2 hides it and equal to 0 shows it. The value 1 belongs to the main list, which
    // sets the fore colour.
    ElementList& back = rig.symbol->Animations2().GetOrCreate();
    back.AddTail(new Tav_Anim(ElementTest::Condition(TextDispProject::kStan, POR_ROWNY, 2, 0x00FF00, 0, 0)));
    back.AddTail(new Tav_Anim(ElementTest::Condition(TextDispProject::kStan, POR_ROWNY, 0, 0xC0C0C0, 0, 1)));
    rig.w.project.Set(TextDispProject::kPoziom, 40);
    rig.StartRunTime();
    const CRect r(10, 10, 90, 90);
    const auto paint = std::vector<LibReq>{TestElementHost::Paint(r, false)};

    EXPECT_TRUE(rig.Refresh().empty()) << "nothing changed";
    rig.w.project.Set(TextDispProject::kPoziom, 41);
    EXPECT_EQ(rig.Refresh(), paint) << "a tag value";
    // The drawing is needed for the next check. It lets the symbol hold the value 41, and without
    // it the following refresh could see the tag as changed again.
    rig.DrawOn(100, 100);
    EXPECT_TRUE(rig.Refresh().empty());
    rig.w.project.Set(TextDispProject::kStan, 1);
    EXPECT_EQ(rig.Refresh(), paint) << "the fore colour";
    EXPECT_EQ(rig.symbol->GetForeColor(), 0x0000FFu);
    EXPECT_TRUE(rig.Refresh().empty());
    rig.w.project.Set(TextDispProject::kStan, 2);
    // Hiding asks for erasing, since the symbol will not paint over its old picture. A change of
    // colour or value above asks for a repaint without it.
    EXPECT_EQ(rig.Refresh(), std::vector<LibReq>{TestElementHost::Paint(r, true)}) << "hidden by the second list";
    // The second list acts through the enabled flag, and the drawing below stays white because of
    // it.
    EXPECT_EQ(rig.symbol->IsEnabled(), 0);
    EXPECT_TRUE(rig.DrawOn(100, 100).pixelColor(50, 50) == QColor(Qt::white));
    rig.w.project.Set(TextDispProject::kStan, 0);
    EXPECT_EQ(rig.Refresh(), paint) << "shown again";
    EXPECT_EQ(rig.symbol->IsEnabled(), 1);
    // A print page's drawing repaints without looking further.
    EXPECT_EQ(rig.Refresh(CVitrel2View::HINT_DRUK), paint);
}

TEST(Tav_LibObjTest, AConditionsTextStandsForTheCaptionWhileItHolds)
{
    LibObjRig rig(kMeter, CRect(10, 10, 90, 90));
    rig.symbol->SetCaption(QStringLiteral("Kocioł"));
    Tav_Anim condition = ElementTest::Condition(TextDispProject::kStan, POR_ROWNY, 1, 0, 0);
    condition.SetText(QStringLiteral("Awaria"));
    ElementTest::AddCondition(*rig.symbol, condition);
    rig.StartRunTime();
    EXPECT_EQ(rig.symbol->Facade()->GetCaption(), QStringLiteral("Kocioł"));
    rig.w.project.Set(TextDispProject::kStan, 1);
    EXPECT_FALSE(rig.Refresh().empty());
    // The facade's caption is checked after a drawing, and the refresh that follows then finds
    // nothing new to report.
    rig.DrawOn(100, 100);
    EXPECT_EQ(rig.symbol->Facade()->GetCaption(), QStringLiteral("Awaria"));
    EXPECT_TRUE(rig.Refresh().empty());
    rig.w.project.Set(TextDispProject::kStan, 0);
    EXPECT_FALSE(rig.Refresh().empty());
    rig.DrawOn(100, 100);
    EXPECT_EQ(rig.symbol->Facade()->GetCaption(), QStringLiteral("Kocioł"));
    // The condition's text went to the facade only. The symbol's own caption is unchanged, which
    // is how it can come back when the condition ends.
    EXPECT_EQ(rig.symbol->GetCaption(), QStringLiteral("Kocioł"));
}

// ---------------------------------------------------------------- drawing

TEST(Tav_LibObjTest, DrawsTheSymbolInTheDrawnRectangle)
{
    LibObjRig rig(kEllipse, CRect(10, 10, 50, 50));
    rig.symbol->SetForeColor(0x0000FF);
    // The colour was set after the facade was made. Outside run time and without a refresh, this
    // call is what passes it on before the drawing.
    rig.symbol->PushParams(&rig.w.project);
    QImage image = rig.DrawOn(120, 80);
    EXPECT_EQ(PixelAt(image, 30, 30), 0x0000FFu);
    EXPECT_EQ(PixelAt(image, 80, 30), 0xFFFFFFu);
    // Inside the bounding rectangle but in its corner, where an ellipse does not reach. It tells
    // an ellipse from a filled box.
    EXPECT_EQ(PixelAt(image, 11, 11), 0xFFFFFFu) << "outside the ellipse";

    // Moved by a point in run time: drawn at the new place, the element's own rectangle unchanged.
    rig.symbol->SetPoints(TextDispProject::kPoziom, -1, -1, -1);
    rig.symbol->SetCoefficients(1000, 0);
    rig.w.project.Set(TextDispProject::kPoziom, 50);
    rig.StartRunTime();
    // A value of 50 at a coefficient of 1000 moves the symbol from 10..50 to 60..100. The two test
    // points therefore swap: x = 30 is now empty and x = 80 is inside.
    image = rig.DrawOn(120, 80);
    EXPECT_EQ(PixelAt(image, 30, 30), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 80, 30), 0x0000FFu);

    // Nothing with the print pages' refresh hint, while hidden or disabled.
    EXPECT_EQ(PixelAt(rig.DrawOn(120, 80, CVitrel2View::HINT_BEZ_RYSOWANIA), 80, 30), 0xFFFFFFu);
    rig.symbol->SetVisible(0);
    // The symbol showed at this spot in the drawing before, so white here is the work of the
    // visibility flag.
    EXPECT_EQ(PixelAt(rig.DrawOn(120, 80), 80, 30), 0xFFFFFFu);
}

TEST(Tav_LibObjTest, PrintingScalesTheSymbol)
{
    LibObjRig rig(kEllipse, CRect(10, 10, 50, 50));
    rig.symbol->SetForeColor(0x0000FF);
    rig.symbol->PushParams(&rig.w.project);
    // The margin is added after scaling: across, 10 * 2 + 20 = 40 and 50 * 2 + 20 = 120; down,
    // with no margin, 20 and 100.
    rig.w.host.printScale = 2.0;
    rig.w.host.marginX = 20;
    rig.w.host.marginY = 0;
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        // The Dc lives in a block of its own, so it is finished with the image before the pixels
        // are read.
        Dc dc(&image, true);
        rig.symbol->Draw(&dc, CVitrel2View::HINT_DRUK);
    }
    // (10..50) becomes (40..120) across and (20..100) down.
    EXPECT_EQ(PixelAt(image, 80, 60), 0x0000FFu);
    // x = 30 lies left of the scaled edge at 40, though it would be the centre of the unscaled
    // symbol. The next check at y = 110 lies below the scaled bottom at 100.
    EXPECT_EQ(PixelAt(image, 30, 60), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 80, 110), 0xFFFFFFu);
}

// ---------------------------------------------------------------- references and clicks

TEST(Tav_LibObjTest, TheReferenceSearchReportsTheSymbolsOwnKind)
{
    constexpr Adres A = 7;
    struct Case {
        const char* name;
        // Puts the address into one place of a fresh symbol, so a hit can be traced to that place.
        std::function<void(Tav_LibObj&)> bind;
        bool hit;
    };
    auto pointArg = [](Adres a) {
        TagFunArg arg;
        arg.Set(0, a, ARG_PUNKT, QString());
        return arg;
    };
    // Stores 7 in the same position as pointArg does but marks it as a constant. The search has to
    // look at the kind of the argument and not merely at the number.
    auto constArg = [](int32_t v) {
        TagFunArg arg;
        arg.Set(0, v, ARG_STALA, QString());
        return arg;
    };
    const std::vector<Case> cases = {
        {"X point", [](Tav_LibObj& s) { s.SetPoints(A, -1, -1, -1); }, true},
        {"Y point", [](Tav_LibObj& s) { s.SetPoints(-1, A, -1, -1); }, true},
        {"width point", [](Tav_LibObj& s) { s.SetPoints(-1, -1, A, -1); }, true},
        {"height point", [](Tav_LibObj& s) { s.SetPoints(-1, -1, -1, A); }, true},
        {"tag input", [&](Tav_LibObj& s) { s.SetTag(0, pointArg(A)); }, true},
        {"text input", [&](Tav_LibObj& s) { s.SetText(1, pointArg(A)); }, true},
        {"a constant of that value", [&](Tav_LibObj& s) { s.SetTag(0, constArg(A)); }, false},
        {"main list", [](Tav_LibObj& s) { ElementTest::AddCondition(s, ElementTest::Condition(A, POR_ROWNY, 1, 0, 0)); }, true},
        {"second list",
         [](Tav_LibObj& s) { s.Animations2().GetOrCreate().AddTail(new Tav_Anim(ElementTest::Condition(A, POR_ROWNY, 1, 0, 0))); },
         true},
        {"action",
         [](Tav_LibObj& s) {
             ElementList actions;
             actions.AddTail(new TagAkcja(A, AKCJA_USTAW_1, 0, QString()));
             // The list is a local that ends with this lambda, so the action has to keep
             // conditions of its own; the search that follows finds the address in them.
             s.GetOrCreateAction().SetActions(&actions);
         },
         true},
        {"action condition", [](Tav_LibObj& s) { s.GetOrCreateAction().SetCondition(A, 1, 0, 0, 0, 0); }, true},
        {"nothing", [](Tav_LibObj&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LibObjRig rig(kMeter, CRect(30, 40, 90, 100));
        c.bind(*rig.symbol);
        ElementList hits;
        rig.symbol->FindPoint(hits, A, 3);
        // -1 means no point and stands in many places of the symbol. Searching for it must add
        // nothing, so the count below still reflects the search before.
        rig.symbol->FindPoint(hits, -1, 3);
        ASSERT_EQ(hits.Count(), c.hit ? 1 : 0);
        if (!c.hit)
            continue;
        const auto* hit = static_cast<TagFind*>(hits.Head());
        EXPECT_EQ(hit->GetKind(), TagFind::Screen);
        EXPECT_EQ(hit->GetAddress(), A);
        // The hit's place is the symbol's top left corner, here 30 and 40.
        EXPECT_EQ(hit->GetPlace(), 30);
        EXPECT_EQ(hit->GetSecond(), 40);
        EXPECT_EQ(hit->GetScreen(), 3);
        EXPECT_EQ(hit->GetElementType(), ELEM_LIBOBJ);
    }
}

TEST(Tav_LibObjTest, ClicksRunTheActionInsideTheDrawnRectangleOnly)
{
    LibObjRig rig(kEllipse, CRect(10, 10, 50, 50));
    QString hint = QStringLiteral("x");
    // Without an action there is no hint, no click to handle and no hot area, though the point
    // (20, 20) lies inside the symbol.
    EXPECT_EQ(rig.symbol->GetHint(hint), 0);
    EXPECT_EQ(rig.symbol->OnClick(20, 20, KLIK_ZWOLNIENIE), 0);
    EXPECT_FALSE(rig.symbol->IsHot(20, 20));

    Tav_Akcja& action = rig.symbol->GetOrCreateAction();
    action.SetLevel(Tav_Akcja::kNoAccessNeeded + 1);
    action.SetHintText(QStringLiteral("Start pompy"));
    ElementList actions;
    actions.AddTail(new TagAkcja(TextDispProject::kStan, AKCJA_USTAW_1, 0, QString()));
    action.SetActions(&actions);
    EXPECT_EQ(rig.symbol->GetHint(hint), 1);
    EXPECT_EQ(hint, QStringLiteral("Start pompy"));
    EXPECT_TRUE(rig.symbol->IsHot(20, 20));
    EXPECT_FALSE(rig.symbol->IsHot(60, 20));

    // Switched on before the clicks that are meant to act on the project.
    rig.w.host.runTime = 1;
    rig.w.project.Set(TextDispProject::kStan, 0);
    EXPECT_EQ(rig.symbol->OnClick(60, 20, KLIK_ZWOLNIENIE), 0);
    EXPECT_EQ(rig.w.project.db.GetValues()[TextDispProject::kStan], 0);
    EXPECT_EQ(rig.symbol->OnClick(20, 20, KLIK_PODWOJNY), 0) << "another trigger";
    EXPECT_EQ(rig.w.project.db.GetValues()[TextDispProject::kStan], 0);
    // The return value is 0 here as well, just as for the clicks that did nothing. The value in
    // the database is what shows that the action ran.
    EXPECT_EQ(rig.symbol->OnClick(20, 20, KLIK_ZWOLNIENIE), 0) << "the list ran to its end";
    EXPECT_EQ(rig.w.project.db.GetValues()[TextDispProject::kStan], 1);

    // The drawn rectangle, not the element's: moved by a point, the symbol takes clicks there.
    rig.symbol->SetPoints(TextDispProject::kPoziom, -1, -1, -1);
    rig.symbol->SetCoefficients(1000, 0);
    rig.w.project.Set(TextDispProject::kPoziom, 100);
    // The drawn rectangle moves during a refresh and not when the point is set. With a value of
    // 100 it covers 110 to 150 across, so x = 20 falls outside and x = 120 inside.
    rig.Refresh();
    EXPECT_FALSE(rig.symbol->IsHot(20, 20));
    EXPECT_TRUE(rig.symbol->IsHot(120, 20));
}

TEST(Tav_LibObjTest, IntersectionUsesTheShownDrawnRectangle)
{
    LibObjRig rig(kEllipse, CRect(50, 50, 10, 10));
    EXPECT_TRUE(rig.symbol->IntersectsRect(CRect(40, 40, 60, 60)));
    // The rectangle was given with its corners reversed. After the query the drawn one is in
    // order, so IntersectsRect is not a mere lookup.
    EXPECT_EQ(rig.symbol->GetDrawnRect(), CRect(10, 10, 50, 50));
    // Touching at the corner (50, 50) does not count, because the right and bottom edges lie
    // outside the rectangle.
    EXPECT_FALSE(rig.symbol->IntersectsRect(CRect(50, 50, 60, 60)));
    rig.symbol->SetEnabled(0);
    // The same area as in the first check, which hit; a disabled symbol is not shown and so cannot
    // be hit.
    EXPECT_FALSE(rig.symbol->IntersectsRect(CRect(40, 40, 60, 60)));
}
