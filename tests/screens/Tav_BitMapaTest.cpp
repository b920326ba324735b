#include "common/PopupPicks.h"
#include "common/BitmapFilePicks.h"
#include "ByteFixture.h"
#include "CountingElement.h"
#include "ScriptedPrompt.h"
#include "Tav_AnimTestProject.h"
#include "TestElementHost.h"
#include "core/TagFind.h"
#include "platform/Dc.h"
#include "platform/ImageEditor.h"
#include "platform/SettingsStore.h"
#include "screens/BitmapFiles.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/InsertTool.h"
#include "screens/Tav_BitMapa.h"
#include "screens/ui/BitmapFileDialog.h"
#include "screens/ui/BitmapMenu.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/PopupMenu.h"
#include "screens/ui/XAnimacja.h"
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// COLORREF keeps red in the low byte and blue in the high one, the reverse of the usual RGB
// notation.
constexpr COLORREF kBmpWhite = 0xFFFFFF;
constexpr COLORREF kBmpRed = 0x0000FF;
constexpr COLORREF kBmpBlue = 0xFF0000;

// The repaint requests since the last call: "inv l,t,r,b", "erase l,t,r,b" or "valid l,t,r,b".
std::vector<std::string> BmpTake(TestElementHost& host)
{
    // Taking the requests also empties the host's list, so each call reports what came since the
    // call before. Validation is looked at first, so a validating request is reported as "valid"
    // whatever its erase flag says.
    std::vector<std::string> taken;
    for (const TestElementHost::Request& r : host.TakeRequests()) {
        const char* what = r.validate ? "valid" : r.erase ? "erase" : "inv";
        taken.push_back(std::string(what) + " " + std::to_string(r.rect.left) + "," + std::to_string(r.rect.top) +
                        "," + std::to_string(r.rect.right) + "," + std::to_string(r.rect.bottom));
    }
    return taken;
}

// Returns a bare pointer because the callers pass it straight to an ElementList, which takes it
// over. By default the condition shows the picture and doesn't blink.
Tav_Anim* BmpCondition(Adres point, int op, int32_t value, const QString& text, int32_t draw = 1, int blink = 0)
{
    auto* c = new Tav_Anim;
    c->SetPoint(point);
    c->SetOperator1(op);
    c->SetValue1(value);
    c->SetText(text);
    c->SetDrawFlag(draw);
    c->SetBlink(blink);
    return c;
}

// The records in the picture: how many DrawImage calls a drawing made.
int BmpImageCalls(const QStringList& log)
{
    // A log isn't emptied between drawings, so with a log used several times this is the running
    // total and not the count of the last paint.
    int n = 0;
    for (const QString& line : log)
        n += line.startsWith(QStringLiteral("DrawImage")) ? 1 : 0;
    return n;
}

// Gives each test its own temporary project with an empty picture folder, a host in the editor
// state and a current screen. Tests that need run time set host.runTime themselves.
class BitmapTest : public CountedTest {
protected:
    void SetUp() override
    {
        CountedTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Bmp")));   // found whatever its case
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("programy")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("nic")));
        // The project file itself is never made. Its path is what counts, as the picture folder is
        // looked for beside it.
        BitmapFiles::SetProjectPath(dir.filePath(QStringLiteral("Projekt.v2p")));
        host.project = &project;
        // The print mapping x·2 + 10, y·2 + 20.
        host.printScale = 2.0;
        // Together with the scale of 2 this maps x = 10 to 30 and y = 10 to 40 on paper, the
        // numbers the print test expects.
        host.marginX = 10;
        host.marginY = 20;
        // No editor of this machine is found; a test names its own.
        ImageEditor::SetSearchPathForTests({dir.filePath(QStringLiteral("nic"))});
        // Removes an editor that may have been stored in the settings, so a test without UseEditor
        // really has none.
        SettingsStore::Remove(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"));
    }
    void TearDown() override
    {
        // These settings are shared by the whole process. Left as they are, the next test would
        // look for pictures and an editor in a folder that is deleted with this fixture.
        SettingsStore::Remove(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"));
        ImageEditor::SetSearchPathForTests({});
        BitmapFiles::SetProjectPath(QString());
        // The elements go before the base class's TearDown runs; the fixture's members are
        // destroyed only after it, which would be too late for any counting there.
        screen.Elements().Clear();
        // The menus' undo snapshots hold copies too.
        screen.GetUndo().Clear();
        CountedTest::TearDown();
    }

    // The name is simply appended, so a name starting with "../" leads out of the picture folder.
    // Some tests use this to put a file beside it.
    QString BmpPath(const QString& name) const { return dir.filePath(QStringLiteral("Bmp/") + name); }

    // A picture file of one colour in the project's folder "BMP".
    void PutPicture(const QString& name, QSize size, const QColor& colour, const char* format = "PNG")
    {
        // The image has an alpha channel, so a half transparent colour survives saving. The format
        // is given separately and doesn't follow from the extension, which is why a .bmp file
        // needs "BMP". A failed assertion leaves this helper and not the calling test.
        QImage image(size, QImage::Format_ARGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(BmpPath(name), format));
    }

    // The element drawn on white; the call log goes to log when given.
    QImage Render(Tav_BitMapa& element, int hint = CVitrel2View::HINT_PELNY, QStringList* log = nullptr,
                  bool printing = false)
    {
        // The page is larger than the element rectangles in most tests, so white pixels beside the
        // picture show where it ends. The inner block ends the context before the image is
        // returned.
        QImage image(120, 100, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            Dc dc(&image, printing);
            dc.SetLog(log);
            element.Draw(&dc, hint);
        }
        return image;
    }
    static COLORREF At(const QImage& image, int x, int y) { return Dc::FromQColor(image.pixelColor(x, y)); }

    // A fake picture editor: writes the size its file had when it started, and its arguments,
    // into editor.log, then runs the extra lines.
    void UseEditor(const QString& extra = QString())
    {
        // The script's first argument is the picture file. Its size goes to the first line of the
        // log and the arguments to the second, before the extra lines can change the file. Both
        // placeholders are replaced in one pass, so a percent sign in the extra text does no harm.
        const QString path = dir.filePath(QStringLiteral("programy/edytor"));
        QFile script(path);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n"
                                    "{ wc -c < \"$1\"; echo \"$@\"; } > \"%1\"\n%2\n")
                         .arg(EditorLogPath(), extra)
                         .toUtf8());
        script.close();
        // Without the execute permission the system would not start the script.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        SettingsStore::WriteString(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"), path);
    }
    QString EditorLogPath() const { return dir.filePath(QStringLiteral("programy/edytor.log")); }
    // An empty list means that no editor has run since the fixture was made. Otherwise entry 0 is
    // the file size at the start and entry 1 the path handed over.
    QStringList EditorLog() const
    {
        QFile file(EditorLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).trimmed().split(QLatin1Char('\n'));
    }

    // A bitmap of the current screen.
    Tav_BitMapa* PutBitmap(const QString& name, const CRect& rect)
    {
        auto element = std::make_unique<Tav_BitMapa>();
        element->SetFileName(name);
        element->SetRect(rect);
        // The screen owns the element; this pointer is good until a command replaces or deletes
        // the element.
        Tav_BitMapa* raw = element.get();
        screen.AddElement(std::move(element));
        return raw;
    }

    // Declared first and so destroyed last, after the members that work with files in it. The
    // project likewise outlives the host that points to it.
    QTemporaryDir dir;
    AnimTestProject project;
    TestElementHost host;
    TestScreen screen;
};

// The newer record of the condition "stan = 1, text alarm.png", packed by hand.
QByteArray BmpConditionRecord()
{
    // These bytes serve both as input and as the expected output, so they have to match the layout
    // that saving writes, with the text at the end.
    return ByteFixture()
        .i32(AnimTestProject::kStan)
        .u8(POR_ROWNY)
        .u8(POR_BRAK)
        .i32(1)
        .i32(0)
        .i32(0x0000FF)
        .u8(0)
        .i32(1)
        .i32(0)
        .u8(0)
        .line("alarm.png")
        .bytes;
}

}   // namespace

// ---- the record ----

TEST_F(BitmapTest, ReadsEveryVersionOfTheRecord)
{
    // Conditions of -1 and 0 would be different results: -1 says that the element has no list at
    // all.
    struct Case {
        const char* what;
        int version;
        QByteArray bytes;
        CRect rect;
        int blink;
        QString name;
        int32_t reservedFlag;
        int32_t reservedColour;
        int conditions;   // -1: no list
    };
    // The old layout has 16-bit values and a palette index for the colour. The value -1 is chosen
    // to show that the sign survives the widening to 32 bits.
    const QByteArray oldCondition = ByteFixture()
                                        .i16(AnimTestProject::kStan)
                                        .u8(POR_ROWNY)
                                        .u8(POR_BRAK)
                                        .i16(-1)
                                        .i16(0)
                                        .u8(9)   // palette index
                                        .u8(1)
                                        .line("alarm")
                                        .bytes;
    // In version 0 the third and fourth numbers are sizes: left -5 and width 30 give right 25, and
    // top 10 and height 20 give bottom 30. Later versions store the corners. A name loses its
    // folders and gets ".bmp" if it has no extension. The bytes 00 80 at the end are the count
    // 32768, just above the limit.
    const Case cases[] = {
        {"version 0: left, top, width, height in 16 bits", 0,
         ByteFixture().i16(-5).i16(10).i16(30).i16(20).u8(1).line("pompa").i16(1).raw(oldCondition).bytes,
         CRect(-5, 10, 25, 30), 1, "pompa.bmp", 0, 0, 1},
        {"version 2: 32-bit rectangle, a name with a Windows folder", 2,
         ByteFixture().i32(1).i32(2).i32(300).i32(400).u8(0).line("C:\\Obrazy\\zawor.PNG").i16(0).bytes,
         CRect(1, 2, 300, 400), 0, "zawor.PNG", 0, 0, -1},
        {"version 3: a name that climbs out of the folder is cut to its last part", 3,
         ByteFixture().i32(0).i32(0).i32(10).i32(10).u8(0).line("../../etc/passwd").i16(0).bytes,
         CRect(0, 0, 10, 10), 0, "passwd.bmp", 0, 0, -1},
        {"version 1: a name of nothing but \"..\" is no name", 1,
         ByteFixture().i32(0).i32(0).i32(10).i32(10).u8(0).line("obrazy\\..").i16(0).bytes,
         CRect(0, 0, 10, 10), 0, "", 0, 0, -1},
        {"version 4: the reserved words", 4,
         ByteFixture().i32(7).i32(8).i32(9).i32(10).u8(1).line("zbiornik.jpg").i32(3).i32(0x123456).i16(1)
             .raw(BmpConditionRecord()).bytes,
         CRect(7, 8, 9, 10), 1, "zbiornik.jpg", 3, 0x123456, 1},
        {"version 4: a count above 32767 reads no condition", 4,
         ByteFixture().i32(0).i32(0).i32(5).i32(5).u8(0).line("a.png").i32(0).i32(0).u8(0x00).u8(0x80).bytes,
         CRect(0, 0, 5, 5), 0, "a.png", 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tav_BitMapa element;
        // The record doesn't carry its own version, so it must be set before Load chooses a
        // layout.
        element.SetFileVersion(c.version);
        bool atEnd = false;
        EXPECT_EQ(ReadFrom(c.bytes, [&](Archive& ar) { return element.Load(ar); }, &atEnd), 1);
        // The record has to be used up exactly, or the next element of a screen would be read from
        // the wrong place.
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(element.GetRect(), c.rect);
        EXPECT_EQ(element.GetBlink(), c.blink);
        EXPECT_EQ(element.GetFileName(), c.name);
        // After loading, the shown picture is the stored one; conditions change it later.
        EXPECT_EQ(element.GetShownName(), c.name);
        EXPECT_EQ(element.GetReservedFlag(), c.reservedFlag);
        EXPECT_EQ(element.GetReservedColour(), c.reservedColour);
        if (c.conditions < 0) {
            EXPECT_EQ(element.GetAnimations(), nullptr);
            continue;
        }
        ASSERT_NE(element.GetAnimations(), nullptr);
        ASSERT_EQ(element.GetAnimations()->Count(), c.conditions);
        const auto* condition = static_cast<Tav_Anim*>(element.GetAnimations()->Head());
        EXPECT_EQ(condition->GetPoint(), AnimTestProject::kStan);
        if (c.version == 0) {
            // The oldest condition layout: a sign-extended 16-bit value, a palette colour.
            EXPECT_EQ(condition->GetValue1(), -1);
            EXPECT_EQ(condition->GetColour(), 0xFF0000u);
            EXPECT_EQ(condition->GetText(), "alarm");
        } else {
            EXPECT_EQ(condition->GetValue1(), 1);
            EXPECT_EQ(condition->GetText(), "alarm.png");
        }
    }
}

TEST_F(BitmapTest, WritesTheNewestLayoutByteForByte)
{
    Tav_BitMapa element;
    element.SetRect(CRect(10, 20, 110, 70));
    element.SetBlink(1);
    element.SetFileName(QStringLiteral("pompa.png"));
    element.SetReservedFlag(3);
    element.SetReservedColour(0x00FF00);
    // This list just holds the pattern. The element gets a copy of the condition, because two
    // lists must not own the same object.
    ElementList conditions;
    conditions.AddTail(BmpCondition(AnimTestProject::kStan, POR_ROWNY, 1, QStringLiteral("alarm.png")));
    static_cast<Tav_Anim*>(conditions.Head())->SetColour(0x0000FF);
    element.Animations().GetOrCreate().AddTail(new Tav_Anim(*static_cast<Tav_Anim*>(conditions.Head())));

    const QByteArray record = ByteFixture()
                                  .i32(10).i32(20).i32(110).i32(70)
                                  .u8(1)
                                  .line("pompa.png")
                                  .i32(3).i32(0x00FF00)
                                  .i16(1)
                                  .raw(BmpConditionRecord())
                                  .bytes;
    QByteArray written;
    written = WriteWith([&](Archive& ar) { EXPECT_EQ(element.Save(ar), 1); });
    // Saving writes the type code 7 first. Load expects it to have been read already, so the
    // reading below starts from the bare record.
    EXPECT_EQ(written, ByteFixture().i16(7).raw(record).bytes);

    // Read back and written again: the same bytes.
    Tav_BitMapa read;
    read.SetFileVersion(4);
    ReadFrom(record, [&](Archive& ar) { return read.Load(ar); });
    EXPECT_EQ(WriteWith([&](Archive& ar) { read.Save(ar); }), written);
}

TEST_F(BitmapTest, DamagedRecordThrowsAndLeavesTheElementAsItWas)
{
    const QByteArray record = ByteFixture()
                                  .i32(10).i32(20).i32(110).i32(70)
                                  .u8(1)
                                  .line("pompa.png")
                                  .i32(3).i32(0x00FF00)
                                  .i16(1)
                                  .raw(BmpConditionRecord())
                                  .bytes;
    // Checks the name, rectangle, blink and list against the values set before loading. A reader
    // that filled the element field by field would fail here on the longer cuts.
    auto expectUntouched = [](Tav_BitMapa& element) {
        EXPECT_EQ(element.GetFileName(), "stary.bmp");
        EXPECT_EQ(element.GetRect(), CRect(1, 1, 2, 2));
        EXPECT_EQ(element.GetBlink(), 0);
        EXPECT_EQ(element.GetAnimations(), nullptr);
    };
    // Every cut, the condition's text included (a line the data ends before its line feed was cut
    // too).
    for (int length = 0; length < int(record.size()); ++length) {
        // Goes from an empty record to one that lacks just its last byte, so the data ends once at
        // each position.
        SCOPED_TRACE(length);
        Tav_BitMapa element;
        element.SetFileName(QStringLiteral("stary.bmp"));
        element.SetRect(CRect(1, 1, 2, 2));
        element.SetFileVersion(4);
        EXPECT_THROW(ReadFrom(record.left(length), [&](Archive& ar) { return element.Load(ar); }), FileError);
        expectUntouched(element);
    }
    // Both records are damaged in content and not in length alone: a name of 5000 letters, and a
    // count of 30000 with bytes for a single condition. Each must be refused with the same
    // exception as a cut record.
    const QByteArray damaged[] = {
        // A name longer than any a record carries.
        ByteFixture().i32(0).i32(0).i32(1).i32(1).u8(0).line(QString(5000, QLatin1Char('a'))).i32(0).i32(0)
            .i16(0).bytes,
        // More conditions than the bytes left can hold.
        ByteFixture().i32(0).i32(0).i32(1).i32(1).u8(0).line("a.bmp").i32(0).i32(0).i16(30000)
            .raw(BmpConditionRecord()).bytes,
    };
    for (const QByteArray& bytes : damaged) {
        Tav_BitMapa element;
        element.SetFileName(QStringLiteral("stary.bmp"));
        element.SetRect(CRect(1, 1, 2, 2));
        element.SetFileVersion(4);
        EXPECT_THROW(ReadFrom(bytes, [&](Archive& ar) { return element.Load(ar); }), FileError);
        expectUntouched(element);
    }
}

TEST_F(BitmapTest, SavingAfterRunTimeWritesWhatTheEngineerSet)
{
    Tav_BitMapa element;
    element.SetRect(CRect(0, 0, 10, 10));
    element.SetFileName(QStringLiteral("pompa.png"));
    // The condition is true at all times, makes the picture blink and names another picture, so
    // the refresh below is sure to change the run-time state.
    element.Animations().GetOrCreate().AddTail(
        BmpCondition(AnimTestProject::kStan, POR_ZAWSZE, 0, QStringLiteral("awaria"), 1, 1));
    const QByteArray before = WriteWith([&](Archive& ar) { element.Save(ar); });
    host.runTime = 1;
    element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(element.GetShownName(), "awaria.bmp");
    EXPECT_EQ(element.IsBlinking(), 1);
    // The shown name and the blinking live beside the stored name and blink. Saving writes the
    // stored ones, so a project saved after running is byte for byte the same as before.
    EXPECT_EQ(WriteWith([&](Archive& ar) { element.Save(ar); }), before);
}

// ---- drawing ----

TEST_F(BitmapTest, DrawsThePictureStretchedIntoItsRectangleFoundWithoutRegardToCase)
{
    // The file is "Pompa.PNG" and the element asks for "pompa.png". The picture is 4 by 2 and is
    // stretched to 40 by 20.
    PutPicture(QStringLiteral("Pompa.PNG"), QSize(4, 2), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("pompa.png"));
    element.SetRect(CRect(10, 10, 50, 30));
    const QImage image = Render(element);
    EXPECT_EQ(At(image, 10, 10), kBmpRed);
    // The last pixel inside: right 50 and bottom 30 are exclusive, so the neighbours at 50 and at
    // 30 are still white.
    EXPECT_EQ(At(image, 49, 29), kBmpRed);
    EXPECT_EQ(At(image, 50, 29), kBmpWhite);
    EXPECT_EQ(At(image, 49, 30), kBmpWhite);
    EXPECT_EQ(At(image, 9, 9), kBmpWhite);
    EXPECT_EQ(element.GetImageSize(), CSize(4, 2));
}

TEST_F(BitmapTest, MissingOrUnreadablePictureDrawsNothing)
{
    QFile empty(BmpPath(QStringLiteral("pusty.bmp")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    QFile garbage(BmpPath(QStringLiteral("zly.png")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // Begins with the PNG signature, so the file passes for a picture until the decoder needs real
    // data.
    garbage.write(QByteArray("\x89PNG\r\n\x1a\n not really", 20));
    garbage.close();
    // A picture of that name outside the folder "BMP" is not looked at.
    PutPicture(QStringLiteral("../obok.png"), QSize(2, 2), Qt::red);
    // Five ways to have no picture: no such file, an empty file, undecodable data, a file outside
    // the folder and no name. None of them may draw, and the image size stays zero.
    for (const char* name : {"brak.bmp", "pusty.bmp", "zly.png", "obok.png", ""}) {
        SCOPED_TRACE(name);
        Tav_BitMapa element;
        element.SetFileName(QString::fromUtf8(name));
        element.SetRect(CRect(0, 0, 40, 40));
        QStringList log;
        const QImage image = Render(element, CVitrel2View::HINT_PELNY, &log);
        EXPECT_EQ(BmpImageCalls(log), 0);
        EXPECT_EQ(At(image, 5, 5), kBmpWhite);
        EXPECT_EQ(element.GetImageSize(), CSize());
    }
}

TEST_F(BitmapTest, RectangleWithoutWidthTakesTheDefaultSizeAtTheFirstPaint)
{
    PutPicture(QStringLiteral("p.png"), QSize(2, 2), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    // Left and right are both 30. Draw itself replaces such a rectangle by the default one, so a
    // paint can change the element's stored rectangle.
    element.SetRect(CRect(30, 30, 30, 80));
    const QImage image = Render(element);
    EXPECT_EQ(element.GetRect(), Tav_BitMapa::kDefaultRect);
    EXPECT_EQ(element.GetTrackRect(), Tav_BitMapa::kDefaultRect);
    EXPECT_EQ(At(image, 0, 0), kBmpRed);
    // The default rectangle starts at 0,0 and is 50 wide and high: pixel 49 is still red and pixel
    // 50 is white.
    EXPECT_EQ(At(image, 49, 49), kBmpRed);
    EXPECT_EQ(At(image, 50, 50), kBmpWhite);

    // Without height nothing is drawn and the rectangle stays.
    element.SetRect(CRect(30, 30, 80, 30));
    QStringList log;
    Render(element, CVitrel2View::HINT_PELNY, &log);
    EXPECT_EQ(BmpImageCalls(log), 0);
    EXPECT_EQ(element.GetRect(), CRect(30, 30, 80, 30));

    // A damaged file's rectangle as wide as an int goes: the visible part is drawn.
    element.SetRect(CRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    // The width of this rectangle doesn't fit into a 32-bit integer, so the painting has to work
    // without computing it in one. A pixel inside the image must still come out red.
    EXPECT_EQ(At(Render(element), 60, 50), kBmpRed);
}

TEST_F(BitmapTest, PictureWithAlphaIsBlendedOverTheScreen)
{
    // Alpha 128 of 255 lets about half of the white through: green and blue become 255 · 127 / 255
    // = 127, while red is 255 in both layers. The tolerance of 2 allows for rounding.
    PutPicture(QStringLiteral("pol.png"), QSize(1, 1), QColor(255, 0, 0, 128));
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("pol.png"));
    element.SetRect(CRect(0, 0, 10, 10));
    const QColor blended = Render(element).pixelColor(5, 5);
    EXPECT_EQ(blended.red(), 255);
    EXPECT_NEAR(blended.green(), 127, 2);
    EXPECT_NEAR(blended.blue(), 127, 2);
}

TEST_F(BitmapTest, PrintedThroughThePrintMapping)
{
    PutPicture(QStringLiteral("p.png"), QSize(3, 3), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(10, 10, 20, 25));
    QStringList log;
    Render(element, CVitrel2View::HINT_DRUK, &log, true);
    // Left 10 gives 30, top 10 gives 40, right 20 gives 50 and bottom 25 gives 70. The 3x3 is the
    // picture's own size, so the scaling is left to the drawing call.
    EXPECT_TRUE(log.contains(QStringLiteral("DrawImage(30,40,50,70,3x3)"))) << log.join(' ').toStdString();
    // The element's own rectangle is the screen's.
    EXPECT_EQ(element.GetRect(), CRect(10, 10, 20, 25));
}

TEST_F(BitmapTest, ChangedFileIsSeenOnTheNextPaintAndAnUnchangedOneIsNotDecodedAgain)
{
    PutPicture(QStringLiteral("p.png"), QSize(4, 4), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(0, 0, 20, 20));
    // The counter runs on for the whole process, so differences are compared and not totals.
    const int decodes = BitmapFiles::DecodeCount();
    EXPECT_EQ(At(Render(element), 5, 5), kBmpRed);
    EXPECT_EQ(At(Render(element), 5, 5), kBmpRed);
    EXPECT_EQ(BitmapFiles::DecodeCount(), decodes + 1);

    // Same size, later modification time.
    QFile file(BmpPath(QStringLiteral("p.png")));
    // Noted before the file is written again. The later times are set from it by hand, because a
    // quick rewrite could land on the same time stamp and the change would go unseen.
    const QDateTime stamp = QFileInfo(file).lastModified();
    PutPicture(QStringLiteral("p.png"), QSize(4, 4), Qt::blue);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(stamp.addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(At(Render(element), 5, 5), kBmpBlue);

    // Another file size under the very same modification time.
    const qint64 blueSize = QFileInfo(file).size();
    // A picture of 16 by 16 gives a file of another length. The assertion makes sure of that,
    // since the step would prove nothing with equal lengths.
    PutPicture(QStringLiteral("p.png"), QSize(16, 16), Qt::red);
    ASSERT_NE(QFileInfo(file).size(), blueSize);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The same time as in the step before, so the file size is the one thing left that can reveal
    // the change.
    ASSERT_TRUE(file.setFileTime(stamp.addSecs(10), QFileDevice::FileModificationTime));
    file.close();
    EXPECT_EQ(At(Render(element), 5, 5), kBmpRed);
    EXPECT_EQ(element.GetImageSize(), CSize(16, 16));
    // Three decodings for four paints: one for the first two together and one for each changed
    // file.
    EXPECT_EQ(BitmapFiles::DecodeCount(), decodes + 3);
}

// ---- refresh ----

TEST_F(BitmapTest, RunTimeRefreshRepaintsOnlyWhatChanged)
{
    PutPicture(QStringLiteral("pompa.png"), QSize(2, 2), Qt::red);
    PutPicture(QStringLiteral("alarm.bmp"), QSize(2, 2), Qt::blue, "BMP");
    PutPicture(QStringLiteral("awaria.png"), QSize(2, 2), Qt::green);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("pompa.png"));
    element.SetRect(CRect(40, 30, 10, 10));   // dragged leftwards and upwards
    // The first condition names a picture without an extension, the second one with it, and the
    // third has no text and so leaves the picture alone.
    ElementList& conditions = element.Animations().GetOrCreate();
    conditions.AddTail(BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 1, QStringLiteral("alarm")));
    conditions.AddTail(BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 2, QStringLiteral("awaria.png")));
    conditions.AddTail(BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 3, QString()));
    host.runTime = 1;

    struct Step {
        int32_t value;
        const char* request;
        const char* shown;
    };
    // The table must run in this order, since the shown picture carries over: value 3 and value 0
    // at the end keep "awaria.png" because value 2 set it.
    const Step steps[] = {
        {0, "valid 10,10,40,30", "pompa.png"},
        {1, "inv 10,10,40,30", "alarm.bmp"},       // a text without '.' gets ".bmp"
        {1, "valid 10,10,40,30", "alarm.bmp"},
        {2, "inv 10,10,40,30", "awaria.png"},      // a text with '.' as it stands
        {3, "valid 10,10,40,30", "awaria.png"},    // a condition without a name keeps the picture
        {0, "valid 10,10,40,30", "awaria.png"},    // none true: the last picture stays
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.value);
        project.Set(AnimTestProject::kPunkt1, step.value);
        element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        EXPECT_EQ(BmpTake(host), std::vector<std::string>{step.request});
        EXPECT_EQ(element.GetShownName(), step.shown);
        // The stored name doesn't move while the conditions change the shown one.
        EXPECT_EQ(element.GetFileName(), "pompa.png");
    }
    // The rectangle was set as 40,30,10,10; a refresh puts the corners in order, and the requests
    // above already use the ordered form.
    EXPECT_EQ(element.GetRect(), CRect(10, 10, 40, 30));
    EXPECT_EQ(element.GetTrackRect(), CRect(10, 10, 40, 30));

    // A validated element draws nothing on the next periodic paint, but does on a complete one.
    QStringList log;
    Render(element, CVitrel2View::HINT_ODSWIEZ, &log);
    EXPECT_EQ(BmpImageCalls(log), 0);
    Render(element, CVitrel2View::HINT_ODSWIEZ, &log);
    EXPECT_EQ(BmpImageCalls(log), 1) << "only the paint right after the refresh is skipped";
    // The refresh validates again although it has the complete hint, as nothing has changed. The
    // complete paint after it draws all the same, and the total in the log goes from 1 to 2.
    element.Update(nullptr, CVitrel2View::HINT_PELNY);
    EXPECT_EQ(BmpTake(host), std::vector<std::string>{"valid 10,10,40,30"});
    Render(element, CVitrel2View::HINT_PELNY, &log);
    EXPECT_EQ(BmpImageCalls(log), 2);

    project.Set(AnimTestProject::kPunkt1, 1);
    element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(At(Render(element, CVitrel2View::HINT_ODSWIEZ), 20, 20), kBmpBlue);
}

TEST_F(BitmapTest, ConditionsHideAndShowThePicture)
{
    PutPicture(QStringLiteral("p.png"), QSize(2, 2), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(0, 0, 20, 20));
    ElementList& conditions = element.Animations().GetOrCreate();
    // Both conditions name the picture that is already shown, so a repaint can come from
    // visibility alone.
    conditions.AddTail(BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 1, QStringLiteral("p.png"), 0));
    conditions.AddTail(BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 0, QStringLiteral("p.png"), 1));
    host.runTime = 1;

    element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(BmpTake(host), std::vector<std::string>{"valid 0,0,20,20"});
    project.Set(AnimTestProject::kPunkt1, 1);
    element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    // The erase flag is needed when hiding: the element no longer draws, so nothing else would
    // cover its old picture. Showing it again needs no erase.
    EXPECT_EQ(BmpTake(host), std::vector<std::string>{"erase 0,0,20,20"});
    EXPECT_EQ(At(Render(element), 5, 5), kBmpWhite);
    project.Set(AnimTestProject::kPunkt1, 0);
    element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(BmpTake(host), std::vector<std::string>{"inv 0,0,20,20"});
    EXPECT_EQ(At(Render(element, CVitrel2View::HINT_ODSWIEZ), 5, 5), kBmpRed);
}

TEST_F(BitmapTest, BlinkingPictureShowsForTicksZeroToFourAndHidesForFiveToNine)
{
    PutPicture(QStringLiteral("p.png"), QSize(2, 2), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(0, 0, 20, 20));
    // Value 1 makes the picture blink and value 0 stops it; both name the picture in use, so the
    // requests below come from the blinking alone.
    element.Animations().GetOrCreate().AddTail(
        BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 1, QStringLiteral("p.png"), 1, 1));
    element.Animations().GetOrCreate().AddTail(
        BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 0, QStringLiteral("p.png"), 1, 0));
    project.Set(AnimTestProject::kPunkt1, 1);
    host.runTime = 1;
    for (int tick = 0; tick < 10; ++tick) {
        SCOPED_TRACE(tick);
        host.tick = tick;
        element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
        // Requests come where the phase turns, at ticks 0 and 5. The ticks between give an empty
        // list, without a validation.
        const std::vector<std::string> expected = tick == 0   ? std::vector<std::string>{"inv 0,0,20,20"}
                                                  : tick == 5 ? std::vector<std::string>{"erase 0,0,20,20"}
                                                              : std::vector<std::string>{};
        EXPECT_EQ(BmpTake(host), expected);
        EXPECT_EQ(element.IsHidden(), tick >= 5);
        EXPECT_EQ(At(Render(element), 5, 5), tick >= 5 ? kBmpWhite : kBmpRed);
    }
    // Blinking stops in the hidden half: the picture comes back at once.
    host.tick = 7;
    // At tick 7 a blinking picture would stay hidden until the next 0. With the blinking ended it
    // is asked for at once and isn't held back by the tick.
    project.Set(AnimTestProject::kPunkt1, 0);
    element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(BmpTake(host), std::vector<std::string>{"inv 0,0,20,20"});
    EXPECT_FALSE(element.IsHidden());
    EXPECT_EQ(element.GetBlink(), 0) << "the record's blink is not the conditions'";
}

TEST_F(BitmapTest, EditorAlwaysDrawsThePictureAndPrintPagesOnlyInvalidate)
{
    PutPicture(QStringLiteral("p.png"), QSize(2, 2), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(0, 0, 20, 20));
    // This condition would hide the picture, make it blink and swap it for a missing one. With
    // tick 5 in the hidden half, the three effects can be told apart from what the editor and the
    // print page do.
    element.Animations().GetOrCreate().AddTail(
        BmpCondition(AnimTestProject::kPunkt1, POR_ZAWSZE, 0, QStringLiteral("inny"), 0, 1));
    host.tick = 5;

    // A print page: the rectangle is repainted, the conditions are not applied.
    host.runTime = 1;
    // The shown name stays "p.png", although the condition would have changed it to "inny.bmp".
    element.Update(nullptr, CVitrel2View::HINT_DRUK);
    EXPECT_EQ(BmpTake(host), std::vector<std::string>{"inv 0,0,20,20"});
    EXPECT_EQ(element.GetShownName(), "p.png");

    host.runTime = 0;
    // The second round is the point: nothing has changed since the first, yet in the editor the
    // rectangle is invalidated again and not validated.
    for (int i = 0; i < 2; ++i) {
        element.Update(nullptr, CVitrel2View::HINT_PELNY);
        EXPECT_EQ(BmpTake(host), std::vector<std::string>{"inv 0,0,20,20"});
        EXPECT_EQ(element.IsVisible(), 1);
        EXPECT_FALSE(element.IsHidden());
    }
    // The condition's picture is shown, and it is missing: nothing drawn, but never hidden.
    EXPECT_EQ(element.GetShownName(), "inny.bmp");
    QStringList log;
    Render(element, CVitrel2View::HINT_ODSWIEZ, &log);
    EXPECT_EQ(log.filter("DrawImage").size(), 0);
    element.SetFileName(QStringLiteral("p.png"));
    element.Animations().Get()->Clear();
    element.Update(nullptr, CVitrel2View::HINT_PELNY);
    EXPECT_EQ(At(Render(element, CVitrel2View::HINT_ODSWIEZ), 5, 5), kBmpRed);
}

TEST_F(BitmapTest, NullViewAndNoProgramAreSafe)
{
    // With no active host there is nothing to ask for point values or repaints. The refreshes have
    // to leave the visible flag at 1, and drawing on a null context has to return without doing
    // anything.
    ElementHost::SetActive(nullptr);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.Animations().GetOrCreate().AddTail(
        BmpCondition(AnimTestProject::kPunkt1, POR_ZAWSZE, 0, QStringLiteral("inny")));
    for (int hint : {0, 2, 3, 4, 5})
        element.Update(nullptr, hint);
    element.Draw(nullptr, CVitrel2View::HINT_PELNY);
    EXPECT_EQ(element.IsVisible(), 1);
    ElementHost::SetActive(&host);
}

// ---- conditions, search and copies ----

TEST_F(BitmapTest, PastedConditionsTakeTheElementsFileName)
{
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("pompa.png"));
    ElementList source;
    source.AddTail(BmpCondition(AnimTestProject::kPunkt1, POR_ROWNY, 1, QStringLiteral("a.bmp")));
    source.AddTail(BmpCondition(AnimTestProject::kStan, POR_ROWNY, 2, QStringLiteral("b.bmp")));
    // The conditions are copied and the texts of the copies are replaced by this element's file
    // name, since the pasted ones name pictures of another element. The source list keeps its own
    // texts and its order is kept.
    element.SetAnimations(&source);
    ASSERT_EQ(element.GetAnimations()->Count(), 2);
    for (Tav_Element* item : *element.GetAnimations())
        EXPECT_EQ(static_cast<Tav_Anim*>(item)->GetText(), "pompa.png");
    EXPECT_EQ(static_cast<Tav_Anim*>(source.Head())->GetText(), "a.bmp");
    EXPECT_EQ(static_cast<Tav_Anim*>(element.GetAnimations()->Tail())->GetPoint(), AnimTestProject::kStan);

    // A null source empties the list but still leaves one, unlike a new element, which has none.
    element.SetAnimations(nullptr);
    ASSERT_NE(element.GetAnimations(), nullptr);
    EXPECT_TRUE(element.GetAnimations()->IsEmpty());
}

TEST_F(BitmapTest, ReferenceSearchFindsTheConditionsPoint)
{
    Tav_BitMapa element;
    element.SetRect(CRect(15, 25, 60, 70));
    ElementList hits;
    // An element without a list has no conditions to look through and adds no hit.
    element.FindPoint(hits, AnimTestProject::kStan, 3);
    EXPECT_TRUE(hits.IsEmpty()) << "no conditions";
    element.Animations().GetOrCreate().AddTail(
        BmpCondition(AnimTestProject::kStan, POR_ROWNY, 1, QStringLiteral("a.bmp")));
    element.FindPoint(hits, AnimTestProject::kPunkt1, 3);
    EXPECT_TRUE(hits.IsEmpty());
    element.FindPoint(hits, AnimTestProject::kStan, 3);
    ASSERT_EQ(hits.Count(), 1);
    const auto* hit = static_cast<TagFind*>(hits.Head());
    EXPECT_EQ(hit->GetKind(), TagFind::Screen);
    EXPECT_EQ(hit->GetAddress(), AnimTestProject::kStan);
    // A hit carries the rectangle's left and top as its place, 15 and 25 here, so that the element
    // can be found on the screen.
    EXPECT_EQ(hit->GetPlace(), 15);
    EXPECT_EQ(hit->GetSecond(), 25);
    EXPECT_EQ(hit->GetScreen(), 3);
    EXPECT_EQ(hit->GetElementType(), ELEM_BITMAPA);
}

TEST_F(BitmapTest, CopyIsDeepAndStartsAnew)
{
    PutPicture(QStringLiteral("p.png"), QSize(3, 5), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(1, 2, 30, 40));
    element.SetReservedFlag(1);
    element.SetReservedColour(2);
    // Copying doesn't create an empty list where there was none.
    EXPECT_EQ(element.Clone()->GetAnimations(), nullptr) << "a missing list stays missing";

    element.Animations().GetOrCreate().AddTail(
        BmpCondition(AnimTestProject::kPunkt1, POR_ZAWSZE, 0, QStringLiteral("p.png"), 1, 1));
    host.runTime = 1;
    host.tick = 7;
    // Brings the element into the hidden half of its blinking before it is copied, so that a copy
    // which took over the run-time state would be noticed.
    element.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    ASSERT_TRUE(element.IsHidden());
    // Loads the picture without a paint and sizes the rectangle to it. The copy can then be
    // checked for an image size of 3 by 5 although it was never drawn.
    element.SetOriginalSize();

    std::unique_ptr<Tav_BitMapa> copy = element.Clone();
    EXPECT_EQ(copy->GetType(), ELEM_BITMAPA);
    EXPECT_EQ(copy->GetRect(), element.GetRect());
    EXPECT_EQ(copy->GetTrackRect(), element.GetTrackRect());
    EXPECT_EQ(copy->GetFileName(), "p.png");
    EXPECT_EQ(copy->GetReservedFlag(), 1);
    EXPECT_EQ(copy->GetReservedColour(), 2);
    EXPECT_EQ(copy->GetImageSize(), CSize(3, 5));
    EXPECT_FALSE(copy->IsHidden());
    EXPECT_EQ(copy->GetTick(), 0);
    // Changes the source's condition after copying; the copy's text must not follow.
    static_cast<Tav_Anim*>(element.GetAnimations()->Head())->SetText(QStringLiteral("inny.bmp"));
    EXPECT_EQ(static_cast<Tav_Anim*>(copy->GetAnimations()->Head())->GetText(), "p.png");

    // Through the list interface (undo snapshots, the clipboard) the same.
    std::unique_ptr<Tav_ObrElem> viaBase = static_cast<const Tav_ObrElem&>(element).Clone();
    // Return types of unique_ptr are not covariant, so this call goes through the base class's own
    // Clone and is checked separately from the one above.
    auto* bitmap = dynamic_cast<Tav_BitMapa*>(viaBase.get());
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetAnimations()->Count(), 1);
    EXPECT_EQ(bitmap->GetFileName(), "p.png");
}

// ---- the editor's menu ----

TEST_F(BitmapTest, MenuEntriesInOrder)
{
    Tav_BitMapa element;
    BitmapMenu menu(host, element);
    QStringList entries;
    // Turns each entry into its text and command number and a separator into "-", so that order,
    // captions and numbers are compared in one go.
    for (const PopupItem& item : menu.Items())
        entries << (item.kind == PopupItem::Separator ? QStringLiteral("-")
                                                      : item.text + QLatin1Char(' ') + QString::number(item.command));
    EXPECT_EQ(entries, (QStringList{"Bitmapa 32799", "-", "Animacje 32803", "-", "Orginał 32837", "Edytuj 32829",
                                    "Kopiuj 32801", "Usuń 32802", "Na wierzch 32830", "Na spód 32831", "-",
                                    "Zapisz Obraz 32804"}));
}

TEST_F(BitmapTest, MenuCopiesDeletesAndReordersOnTheCurrentScreen)
{
    // The commands work on the host's current screen, so it must be set before one is carried out.
    host.screen = &screen;
    screen.Put(1, CRect(0, 0, 5, 5));
    Tav_BitMapa* bitmap = PutBitmap(QStringLiteral("p.png"), CRect(50, 60, 90, 100));
    screen.Put(2, CRect(0, 0, 5, 5));
    // Lists the drawing order from back to front: the two counting elements by their tags 1 and 2,
    // the bitmap as 0.
    auto order = [this] {
        std::vector<int> kinds;
        for (Tav_Element* item : screen.Elements()) {
            auto* counted = dynamic_cast<CountingElement*>(item);
            kinds.push_back(counted ? counted->Tag() : 0);
        }
        return kinds;
    };

    // Execute answers true while the element given to it stays usable, as after copying or a
    // refused deletion. It answers false after reordering and deleting, and then the old pointer
    // must not be used.
    EXPECT_TRUE(BitmapMenu(host, *bitmap).Execute(ElementCommands::CMD_KOPIUJ));
    ASSERT_EQ(screen.Elements().Count(), 4);
    auto* copy = static_cast<Tav_BitMapa*>(screen.Elements().Tail());
    // The copy goes to the end of the list, moved 10 to the left and 10 up, so it doesn't cover
    // its source exactly.
    EXPECT_EQ(copy->GetRect(), CRect(40, 50, 80, 90));
    EXPECT_EQ(copy->GetFileName(), "p.png");
    // Removed again so that the orders checked below have three elements.
    screen.Elements().Delete(copy);

    EXPECT_FALSE(BitmapMenu(host, *bitmap).Execute(ElementCommands::CMD_NA_WIERZCH));
    EXPECT_EQ(order(), (std::vector<int>{1, 2, 0}));
    // Fetched anew from the end of the list, because the command returned false. The same is done
    // at the head after sending it to the back.
    bitmap = static_cast<Tav_BitMapa*>(screen.Elements().Tail());
    EXPECT_EQ(bitmap->GetRect(), CRect(50, 60, 90, 100));
    EXPECT_FALSE(BitmapMenu(host, *bitmap).Execute(ElementCommands::CMD_NA_SPOD));
    EXPECT_EQ(order(), (std::vector<int>{0, 1, 2}));
    bitmap = static_cast<Tav_BitMapa*>(screen.Elements().Head());
    // One deselection for each of the two moves, as a selection could still point to the element.
    EXPECT_EQ(host.deselects, 2);

    ScriptedPrompt prompt;
    // The first answer refuses and the element stays; the second accepts and it goes. The question
    // is asked both times.
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_TRUE(BitmapMenu(host, *bitmap).Execute(ElementCommands::CMD_USUN));
    EXPECT_EQ(screen.Elements().Count(), 3);
    prompt.Queue(Prompt::AnswerYes);
    EXPECT_FALSE(BitmapMenu(host, *bitmap).Execute(ElementCommands::CMD_USUN));
    EXPECT_EQ(order(), (std::vector<int>{1, 2}));
    EXPECT_EQ(prompt.Texts(), (QStringList{"Kasować wskazaną bitmapę", "Kasować wskazaną bitmapę"}));

    // Saving the screen doesn't depend on the element, so one that is on no screen will do.
    Tav_BitMapa other;
    EXPECT_TRUE(BitmapMenu(host, other).Execute(ElementCommands::CMD_ZAPISZ_PLANSZE));
    EXPECT_EQ(host.saves, 1);
}

TEST_F(BitmapTest, OriginalSizeLoadsThePictureBeforeAnyPaint)
{
    PutPicture(QStringLiteral("p.png"), QSize(40, 25), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(5, 6, 7, 8));
    EXPECT_TRUE(BitmapMenu(host, element).Execute(BitmapMenu::CMD_ORGINAL));
    // The corner 5,6 stays and the picture's size of 40 by 25 is added to it: 45,31.
    EXPECT_EQ(element.GetRect(), CRect(5, 6, 45, 31));
    EXPECT_EQ(element.GetTrackRect(), CRect(5, 6, 45, 31));

    // Nothing to size to: the rectangle stays.
    element.SetFileName(QStringLiteral("brak.png"));
    // The picture can't be loaded now, and the size from the earlier one must not be applied
    // either.
    BitmapMenu(host, element).Execute(BitmapMenu::CMD_ORGINAL);
    EXPECT_EQ(element.GetRect(), CRect(5, 6, 45, 31));
}

TEST_F(BitmapTest, BitmapCommandKeepsTheChosenFilesBareName)
{
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("stary.bmp"));
    QString folder;
    QStringList preset;
    // Answers in place of the user and notes on the way where the dialog was opened and what it
    // had selected. The answer is a path in another folder, of which the element may keep the last
    // part alone.
    BitmapFilePicks picks([&](BitmapFileDialog& dialog) {
        folder = dialog.directory().absolutePath();
        preset = dialog.selectedFiles();
        return QStringLiteral("/gdzie/indziej/Zbiornik.png");
    });
    BitmapMenu(host, element).Execute(BitmapMenu::CMD_BITMAPA);
    EXPECT_EQ(element.GetFileName(), "Zbiornik.png");
    EXPECT_EQ(element.GetShownName(), "Zbiornik.png");
    EXPECT_EQ(folder, QDir(dir.filePath(QStringLiteral("Bmp"))).absolutePath());
    ASSERT_EQ(preset.size(), 1);
    EXPECT_EQ(QFileInfo(preset[0]).fileName(), "stary.bmp");

    // Cancel changes nothing.
    picks.Answers([](BitmapFileDialog&) { return QString(); });
    BitmapMenu(host, element).Execute(BitmapMenu::CMD_BITMAPA);
    EXPECT_EQ(element.GetFileName(), "Zbiornik.png");

    // The insert command's new element.
    EXPECT_EQ(Tav_BitMapa::New(), nullptr);
    // Until here the cancelling answer was still in force, so the call above made no element. Now
    // a name is given, and as it has no extension it gets ".bmp".
    picks.Answers([](BitmapFileDialog&) { return QStringLiteral("nowy"); });
    std::unique_ptr<Tav_BitMapa> made = Tav_BitMapa::New();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetFileName(), "nowy.bmp");
}

TEST_F(BitmapTest, EditRunsThePictureEditorAndTheNextPaintShowsItsWork)
{
    PutPicture(QStringLiteral("p.png"), QSize(2, 2), Qt::red);
    // Put beside the picture folder, where the script below can copy it from and the element would
    // not find it.
    PutPicture(QStringLiteral("../niebieski.png"), QSize(3, 3), Qt::blue);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("P.PNG"));
    element.SetRect(CRect(0, 0, 20, 20));
    // Painting first puts the red picture into the element, so the later blue one can't come from
    // a first loading.
    EXPECT_EQ(At(Render(element), 5, 5), kBmpRed);

    UseEditor(QStringLiteral("cp \"%1\" \"$1\"").arg(dir.filePath(QStringLiteral("niebieski.png"))));
    EXPECT_TRUE(BitmapMenu(host, element).Execute(BitmapMenu::CMD_EDYTUJ));
    // The element says "P.PNG", yet the editor gets the path of the file that was found, "p.png".
    // Log and picture are read right after the command, so it has to wait until the editor has
    // ended.
    EXPECT_EQ(EditorLog().value(1), BmpPath(QStringLiteral("p.png")));
    EXPECT_EQ(At(Render(element), 5, 5), kBmpBlue);

    // No editor at all.
    SettingsStore::Remove(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"));
    // Catches the message, which is the one visible effect when no editor can be started.
    ScriptedPrompt prompt;
    BitmapMenu(host, element).Execute(BitmapMenu::CMD_EDYTUJ);
    EXPECT_EQ(prompt.Texts(), QStringList{"Nie mogę otworzyć programu Paint"});
}

TEST_F(BitmapTest, ContextMenuCarriesOutTheChosenCommand)
{
    PutPicture(QStringLiteral("p.png"), QSize(7, 9), Qt::red);
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("p.png"));
    element.SetRect(CRect(10, 10, 11, 11));
    int offered = 0;
    // Takes the place of the menu on the screen: it sees the entries and returns the command to
    // carry out. The 12 entries include the separators.
    PopupPicks menu([&](const std::vector<PopupItem>& items) {
        offered = int(items.size());
        return int(BitmapMenu::CMD_ORGINAL);
    });
    element.ContextMenu(12, 12);
    EXPECT_EQ(offered, 12);
    // The picture is 7 by 9, so from the corner 10,10 the rectangle reaches 17,19.
    EXPECT_EQ(element.GetRect(), CRect(10, 10, 17, 19));
}

TEST_F(BitmapTest, AnimationDialogStartsOnThePictureAndChoosesPictures)
{
    Tav_BitMapa element;
    element.SetFileName(QStringLiteral("pompa.png"));
    BitmapFilePicks picks([](BitmapFileDialog&) { return QStringLiteral("/inne/Alarm.PNG"); });
    bool seen = false;
    // The dialog blocks the call that opens it, so the steps are queued beforehand and run inside
    // the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<XAnimacja*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no animation dialog";
            return;
        }
        seen = true;
        EXPECT_EQ(dialog->Form().Mode(), BitmapMenu::kAnimationMode);
        EXPECT_EQ(dialog->TextEdit()->text(), "pompa.png");
        EXPECT_TRUE(dialog->ChooseButton()->isVisibleTo(dialog));
        dialog->ChooseButton()->click();
        // The text starts as the element's own picture. The file chosen through the button comes
        // with a folder, and just its name is put into the field.
        EXPECT_EQ(dialog->TextEdit()->text(), "Alarm.PNG");
        // Puts the condition into the dialog's list; the OK button after it hands that list to the
        // element.
        dialog->EndButton()->click();
        dialog->OkButton()->click();
    });
    BitmapMenu(host, element).Execute(BitmapMenu::CMD_ANIMACJE);
    // Without this the test could go through when the queued steps never ran on a dialog.
    ASSERT_TRUE(seen);
    ASSERT_NE(element.GetAnimations(), nullptr);
    ASSERT_EQ(element.GetAnimations()->Count(), 1);
    EXPECT_EQ(static_cast<Tav_Anim*>(element.GetAnimations()->Head())->GetText(), "Alarm.PNG");
}

TEST_F(BitmapTest, TheRealFileDialogOpensInTheBitmapFolderWithItsCaptions)
{
    PutPicture(QStringLiteral("p.png"), QSize(2, 2), Qt::red);
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<BitmapFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no file dialog";
            return;
        }
        seen = true;
        EXPECT_EQ(dialog->windowTitle(), "Otwórz bitmapę");
        EXPECT_EQ(dialog->directory().absolutePath(), QDir(dir.filePath(QStringLiteral("Bmp"))).absolutePath());
        // The file type box isn't known by name, so the current texts of all combo boxes are
        // collected and the filter's caption is looked for among them.
        QStringList shown;
        for (QComboBox* box : dialog->findChildren<QComboBox*>())
            shown << box->currentText();
        EXPECT_TRUE(shown.contains(QStringLiteral("Bitmapy (*.bmp;*.jpg;*.gif;*png)"))) << shown.join('|').toStdString();
        // A name that is not there yet is taken; the default extension is added.
        dialog->selectFile(QStringLiteral("nowy"));
        // QFileDialog declares accept as protected, while it is public in QDialog. As it is
        // virtual, the call through the base still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    QString name = QStringLiteral("p.png");
    // The name is both input and result: it goes in as the present picture and comes back as the
    // chosen one with its extension.
    ASSERT_TRUE(BitmapFileDialog::Choose(name));
    EXPECT_TRUE(seen);
    EXPECT_EQ(name, "nowy.bmp");
}

// ---- placing ----

TEST_F(BitmapTest, PlacingNeedsThePictureOrAnEditorForANewOne)
{
    PutPicture(QStringLiteral("jest.png"), QSize(2, 2), Qt::red);
    // Goes through the calls of a mouse drag in their order. KeepPlaced is asked only afterwards
    // and decides whether the element may stay.
    auto place = [](Tav_BitMapa& element) {
        element.CreateBegin(CPoint(50, 40));
        element.CreateTrack(CPoint(20, 10));
        element.CreateEnd(CPoint(20, 10));
    };
    Tav_BitMapa existing;
    existing.SetFileName(QStringLiteral("JEST.png"));
    place(existing);
    EXPECT_TRUE(existing.KeepPlaced());
    // Placing leaves the corners as they were dragged, from 50,40 to 20,10; they are put in order
    // later, at a refresh.
    EXPECT_EQ(existing.GetRect(), CRect(50, 40, 20, 10));
    EXPECT_TRUE(EditorLog().isEmpty()) << "no editor for a picture that is there";

    // A new name: an empty file is made for the editor, which is waited for.
    UseEditor();
    Tav_BitMapa made;
    made.SetFileName(QStringLiteral("nowy.png"));
    place(made);
    EXPECT_TRUE(made.KeepPlaced());
    // The size 0 shows that the empty file was there before the editor started. That the log can
    // be read at once shows that the placing waited for the editor.
    EXPECT_EQ(EditorLog(), (QStringList{"0", BmpPath(QStringLiteral("nowy.png"))}));

    // No editor: the element is refused, the empty file stays.
    SettingsStore::Remove(QStringLiteral("Programy"), QStringLiteral("EdytorObrazow"));
    // The message is caught here. The file is made before the editor is tried, so it is left
    // behind although the element is refused.
    ScriptedPrompt prompt;
    Tav_BitMapa refused;
    refused.SetFileName(QStringLiteral("inny"));
    place(refused);
    EXPECT_FALSE(refused.KeepPlaced());
    EXPECT_EQ(prompt.Texts(), QStringList{"Niezdefiniowana bitmapa"});
    EXPECT_TRUE(QFileInfo(BmpPath(QStringLiteral("inny.bmp"))).isFile());
    EXPECT_EQ(QFileInfo(BmpPath(QStringLiteral("inny.bmp"))).size(), 0);
}

TEST_F(BitmapTest, InsertToolDropsARefusedBitmapAndPlacesAnAcceptedOne)
{
    PutPicture(QStringLiteral("jest.png"), QSize(2, 2), Qt::red);
    CVitrel2View view;
    view.resize(120, 100);
    view.SetScreen(&screen);
    // Sends a press, a move and a release straight to the view. A move has no button of its own
    // but reports the left one as held, and after the release none is held, as with real mouse
    // events.
    auto drag = [&view](CPoint from, CPoint to) {
        for (auto [type, p] : {std::pair{QEvent::MouseButtonPress, from}, std::pair{QEvent::MouseMove, to},
                               std::pair{QEvent::MouseButtonRelease, to}}) {
            const QPointF local(p.x, p.y);
            QMouseEvent event(type, local, view.mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                              type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &event);
        }
    };
    ScriptedPrompt prompt;
    auto refused = std::make_unique<Tav_BitMapa>();
    refused->SetFileName(QStringLiteral("brak.png"));
    // The view takes the element over, so a refused one is dropped together with the tool and
    // never reaches the screen.
    view.SetInsertTool(std::move(refused));
    drag(CPoint(10, 10), CPoint(40, 40));
    EXPECT_TRUE(screen.Elements().IsEmpty());
    EXPECT_EQ(prompt.Texts(), QStringList{"Niezdefiniowana bitmapa"});
    // The tool ends after a refusal too, so the next insertion has to set a new one, as is done
    // below.
    EXPECT_EQ(dynamic_cast<InsertTool*>(view.GetTool()), nullptr) << "the tool is done";

    auto accepted = std::make_unique<Tav_BitMapa>();
    accepted->SetFileName(QStringLiteral("jest.png"));
    view.SetInsertTool(std::move(accepted));
    drag(CPoint(10, 10), CPoint(40, 30));
    ASSERT_EQ(screen.Elements().Count(), 1);
    EXPECT_EQ(static_cast<Tav_BitMapa*>(screen.Elements().Head())->GetRect(), CRect(10, 10, 40, 30));
    view.SetScreen(nullptr);
}

TEST_F(BitmapTest, NewFileIsMadeOnlyWhenNoneIsThere)
{
    QFile kept(BmpPath(QStringLiteral("Pompa.bmp")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("treść");
    kept.close();
    // Answers true because a picture of that name is there, whatever its case. The old content
    // must stay, and no second file that differs in case may appear.
    EXPECT_TRUE(BitmapFiles::CreateEmpty(QStringLiteral("pompa.bmp")));
    EXPECT_EQ(QFileInfo(kept).size(), qint64(QByteArray("treść").size()));
    EXPECT_FALSE(QFileInfo::exists(BmpPath(QStringLiteral("pompa.bmp"))));

    // A project without its folder "BMP" gets one.
    QTemporaryDir other;
    // This second folder is empty, so the picture folder has to be created along with the file. It
    // gets the name "BMP", and the missing extension is added.
    BitmapFiles::SetProjectPath(other.filePath(QStringLiteral("Nowy.v2p")));
    EXPECT_TRUE(BitmapFiles::CreateEmpty(QStringLiteral("nowy")));
    EXPECT_TRUE(QFileInfo(other.filePath(QStringLiteral("BMP/nowy.bmp"))).isFile());
    // Without a project nothing is made anywhere.
    BitmapFiles::SetProjectPath(QString());
    // With no project there is no folder to put the file in, and the call fails instead of falling
    // back to the working directory.
    EXPECT_FALSE(BitmapFiles::CreateEmpty(QStringLiteral("nowy")));
}
