// One screen element's record, read alone, then used as the editor, the run time and a print use
// it: drawn, hit-tested, moved and clicked. The input is
//
//   byte     the element type, of 1, 3, 5, 6, 7, 9, 10, 11, 8 (the value modulo 9 picks it)
//   byte     bits 0-2 the file version (modulo 5), bit 3 read outside a screen file
//   int32 x2 the move (held within a screen's reach, as a drag is)
//   int32 x2 the point clicked and hit-tested
//   uint16 x2 the client area the print fits to the page (0: no print mapping, scale 1)
//   byte     the run-time tick
//   ...      the record, as a screen file holds it after the type code
//
// Whatever the record holds, the element keeps its geometry within a screen's reach, nothing of
// it leaves the int range (the sanitizers see to that) and a record it saves reads back and, after
// one round, saves to the same bytes.
#include "FuzzSupport.h"
#include "common/ScriptedPrompt.h"
#include "history/HistoryElements.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementFactory.h"
#include "screens/ElementHost.h"
#include "screens/PrintMapping.h"
#include "screens/ScreenFile.h"
#include "screens/ScreenRecord.h"
#include "screens/Tav_ObrElem.h"
#include "screens/Tav_Tekst.h"
#include <QBuffer>
#include <QImage>
#include <algorithm>
#include <memory>

namespace {

// The program around the element: no project, no view, the mode, tick and print mapping of the
// input.
class FuzzHost final : public ElementHost {
public:
    FuzzHost() : previous_(SetActive(this)) {}
    ~FuzzHost() override { SetActive(previous_); }
    FuzzHost(const FuzzHost&) = delete;
    FuzzHost& operator=(const FuzzHost&) = delete;

    int runTime = 0;
    int tick = 0;
    PrintMapping mapping;

    BazaDocument* Project() override { return nullptr; }
    int IsRunTime() const override { return runTime; }
    int GetTick() const override { return tick; }
    void ScaleForPrint(int& x, int& y) const override { mapping.Map(x, y); }
    double GetPrintScale() const override { return mapping.scale; }
    ElementDefaults GetDefaults() const override { return defaults_; }
    void SetDefaults(const ElementDefaults& defaults) override { defaults_ = defaults; }
    EditedScreen* CurrentScreen() override { return nullptr; }
    void DeselectAll() override {}
    int SaveScreen() override { return 0; }
    QWidget* Window() const override { return nullptr; }
    QWidget* MainWindow() const override { return nullptr; }

private:
    ElementHost* previous_;
    ElementDefaults defaults_;
};

constexpr int kTypes[] = {ELEM_LINIA, ELEM_TEKST, ELEM_PROSTOKAT, ELEM_AKCJA,
                          ELEM_BITMAPA, ELEM_WYSWIETLACZ, ELEM_LIBOBJ, ELEM_EDIT, ELEM_TREND};

// An A4 page at 600 dpi.
constexpr PrinterMetrics kPrinter{4960, 7016, 600, 600};

QImage& Canvas()
{
    static QImage* image = new QImage(160, 120, QImage::Format_RGB32);   // kept to the end
    return *image;
}

bool Read(Tav_ObrElem& element, const QByteArray& record, bool alone)
{
    QByteArray copy = record;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    // The line, rectangle and bitmap readers leave a short record to their caller, read alone too.
    try {
        if (alone)
            return element.Load(ar) == 1;
        ScreenRecord::ReadScope scope(ar);
        return element.Load(ar) == 1;
    } catch (const FileError&) {
        return false;
    }
}

// The record the element saves, without its type code.
QByteArray Saved(Tav_ObrElem& element)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    Fuzz::Check(element.Save(ar) == 1, "an element that was read cannot be saved");
    return out.mid(2);
}

bool Within(const CRect& r)
{
    const auto in = [](int v) { return v >= -ScreenRecord::kMaxCoord && v <= ScreenRecord::kMaxCoord; };
    return in(r.left) && in(r.top) && in(r.right) && in(r.bottom);
}

void Draw(Tav_ObrElem& element, int hint, bool printing)
{
    QImage& image = Canvas();
    Dc dc(&image, printing);
    element.Update(nullptr, hint);
    element.Draw(&dc, hint);
}

void HitTests(Tav_ObrElem& element, const CPoint& p)
{
    const CRect band(p.x - 50, p.y - 50, p.x + 50, p.y + 50);
    element.SyncTrackRect();
    (void)element.HitTest(p);
    (void)element.IsInside(band);
    (void)element.GetResizeHandle(p);
    (void)element.GetShapeRect();
    (void)element.IntersectsRect(band);
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    RegisterHistoryElements();
    Fuzz::Prompt().Clear();
    ByteReader in(data, size);
    const int type = kTypes[in.Byte() % std::size(kTypes)];
    const uint8_t flags = in.Byte();
    const int32_t version = (flags & 7) % (ScreenFile::kVersionWritten + 1);
    const bool alone = flags & 8;
    const auto reach = [](int32_t v) { return std::clamp(v, -ScreenRecord::kMaxCoord, ScreenRecord::kMaxCoord); };
    const int dx = reach(in.Take<int32_t>());
    const int dy = reach(in.Take<int32_t>());
    const CPoint p(reach(in.Take<int32_t>()), reach(in.Take<int32_t>()));
    const int clientWidth = in.Take<uint16_t>();
    const int clientHeight = in.Take<uint16_t>();
    const int tick = in.Byte() % 10;
    const QByteArray record = in.Rest();

    FuzzHost host;
    std::unique_ptr<Tav_ObrElem> element = ElementFactory::Create(type);
    Fuzz::Check(element != nullptr, "no element of a valid type");
    element->SetFileVersion(version);
    if (!Read(*element, record, alone)) {
        Fuzz::Prompt().Clear();
        return 0;
    }
    Fuzz::Check(Within(element->GetRect()), "a record read puts the element beyond a screen's reach");
    if (type == ELEM_TEKST) {
        const CPoint anchor = static_cast<Tav_Tekst&>(*element).GetAnchor();
        Fuzz::Check(Within(CRect(anchor, anchor)), "a text's anchor beyond a screen's reach");
    }

    // The record saved reads back in the layout written; after one round (an action area read
    // without its condition keeps a reversed rectangle until the next reading) it saves the same.
    QByteArray saved = Saved(*element);
    for (int round = 0; round < 2; ++round) {
        std::unique_ptr<Tav_ObrElem> back = ElementFactory::Create(type);
        back->SetFileVersion(ScreenFile::kVersionWritten);
        Fuzz::Check(Read(*back, saved, false), "a saved record does not read back");
        const QByteArray again = Saved(*back);
        Fuzz::Check(round == 0 || again == saved, "a saved record changes when read and saved again");
        saved = again;
    }

    // The editor: drawn, hit-tested, moved, drawn again.
    Draw(*element, CVitrel2View::HINT_BRAK, false);
    HitTests(*element, p);
    element->Offset(dx, dy);
    Draw(*element, CVitrel2View::HINT_PELNY, false);
    HitTests(*element, p);

    // The run time: refreshed and drawn, then clicked.
    host.runTime = 1;
    host.tick = tick;
    Draw(*element, CVitrel2View::HINT_PELNY, false);
    Draw(*element, CVitrel2View::HINT_ODSWIEZ, false);
    QString hint;
    (void)element->GetHint(hint);
    (void)element->IsHot(p.x, p.y);
    element->OnClick(p.x, p.y, KLIK_ZWOLNIENIE);
    element->OnMouseUp(0, p.x, p.y);

    // A print, fitted to the page as the view fits its client area.
    if (const auto mapping = PrintMapping::ForScreen(kPrinter, clientWidth, clientHeight))
        host.mapping = *mapping;
    Draw(*element, CVitrel2View::HINT_DRUK, true);
    host.runTime = 0;
    Draw(*element, CVitrel2View::HINT_DRUK, true);

    Fuzz::Prompt().Clear();
    return 0;
}
