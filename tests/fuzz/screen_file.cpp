// Screen files ("o<N>.obr", ".o2b"), read with the program's element classes (the trend too). The first byte
// picks the reader: bit 0 a print page (ids from 3000) instead of the current screen, bit 1 the
// head alone, as the index scan reads it. The rest is the file.
//
// A read gives 1 or 0, shows "błąd odczytu obrazu !!!" at most once, and keeps only whole
// elements. Whatever was read is written again; that file reads back completely with as many
// elements, and after one round (older layouts become the newest) writing is stable.
#include "FuzzSupport.h"
#include "common/ScriptedPrompt.h"
#include "history/HistoryElements.h"
#include "platform/Archive.h"
#include "screens/ScreenFile.h"
#include "screens/TagTmpObr.h"
#include "screens/TpObrazy.h"
#include <QBuffer>

namespace {

template <typename F> auto ReadFrom(const QByteArray& bytes, F&& fn)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    return fn(ar);
}

QByteArray WriteScreen(TpObrazy& screens)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    Fuzz::Check(screens.WriteScreen(ar) == 1, "a screen that was read cannot be written");
    return out;
}

int ReadMessages()
{
    int count = 0;
    for (const QString& text : Fuzz::Prompt().Texts())
        count += text == QStringLiteral("błąd odczytu obrazu !!!") ? 1 : 0;
    return count;
}

void Head(const QByteArray& file)
{
    ScreenFile::Head head;
    const ScreenFile::Result result = ReadFrom(file, [&](Archive& ar) { return ScreenFile::ReadHead(ar, head); });
    Fuzz::Check(head.version >= 0 && head.version <= 4, "a version outside 0 to 4");
    if (result == ScreenFile::Result::Ok)
        Fuzz::Check(head.title.size() <= 4096, "a title longer than a line may be");
    Fuzz::Check(Fuzz::Prompt().Texts().isEmpty(), "the head reader showed a message");
}

void Page(const QByteArray& file)
{
    TpObrazy screens;
    screens.ClearPrintPages();
    TagTmpObr page;
    const int result = ReadFrom(file, [&](Archive& ar) { return screens.ReadScreen(ar, 1, &page); });
    Fuzz::Check(result == 0 || result == 1, "a read gives neither 0 nor 1");
    Fuzz::Check(ReadMessages() <= (result ? 0 : 1), "the read message shown more than once, or after a read");
    Fuzz::Check(screens.Elements().Count() == 0, "a print page read into the current screen");
    int32_t expected = TpObrazy::kFirstPrintId;
    for (Tav_Element* item : page.Elements()) {
        const int id = item->GetId();
        if (id != 0) {
            Fuzz::Check(id == expected, "print ids out of order");
            ++expected;
        }
    }
}

void Current(const QByteArray& file)
{
    TpObrazy screens;
    const int result = ReadFrom(file, [&](Archive& ar) { return screens.ReadScreen(ar, 0, nullptr); });
    Fuzz::Check(result == 0 || result == 1, "a read gives neither 0 nor 1");
    Fuzz::Check(ReadMessages() <= (result ? 0 : 1), "the read message shown more than once, or after a read");
    const int count = screens.Elements().Count();
    Fuzz::Check(count == 0 || count <= file.size() / 2, "more elements than the file can hold");

    Fuzz::Prompt().Clear();
    const QByteArray first = WriteScreen(screens);
    TpObrazy back;
    Fuzz::Check(ReadFrom(first, [&](Archive& ar) { return back.ReadScreen(ar, 0, nullptr); }) == 1,
                "a written screen does not read back");
    Fuzz::Check(back.Elements().Count() == count, "a written screen reads back with other elements");
    Fuzz::Check(back.GetTitle() == ScreenFile::LineSafe(screens.GetTitle()), "the title changed on the way");
    Fuzz::Check(back.GetBackground() == screens.GetBackground(), "the background changed on the way");
    const QByteArray second = WriteScreen(back);
    TpObrazy again;
    Fuzz::Check(ReadFrom(second, [&](Archive& ar) { return again.ReadScreen(ar, 0, nullptr); }) == 1,
                "a rewritten screen does not read back");
    Fuzz::Check(WriteScreen(again) == second, "writing is not stable after one round");
    Fuzz::Check(Fuzz::Prompt().Texts().isEmpty(), "a written screen showed a message when read back");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    RegisterHistoryElements();
    Fuzz::Prompt().Clear();
    ByteReader in(data, size);
    const uint8_t mode = in.Byte();
    const QByteArray file = in.Rest();
    if (mode & 2)
        Head(file);
    else if (mode & 1)
        Page(file);
    else
        Current(file);
    Fuzz::Prompt().Clear();
    return 0;
}
