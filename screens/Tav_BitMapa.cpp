/*
 * Shows a picture file stretched into a rectangle, with conditions that can swap the file, blink
 * it or hide it. The setters change the chosen name and blink together with the shown ones, while
 * Update changes just the shown ones and Draw takes its picture from the shown name. Update also
 * decides whether the next periodic Draw is skipped. For a new element New asks for the file name,
 * and CreateEnd later checks that the file is there.
 */
#include "screens/Tav_BitMapa.h"
#include "core/BazaDocument.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/ImageEditor.h"
#include "platform/Prompt.h"
#include "screens/BitmapFiles.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/ScreenRecord.h"
#include "screens/ui/BitmapFileDialog.h"
#include "screens/ui/BitmapMenu.h"
#include <QImage>
#include <algorithm>

Tav_BitMapa::Tav_BitMapa() : Tav_ObrElem(kTypeCode)
{
    SetNeedsRedraw(true);
}

Tav_BitMapa::Tav_BitMapa(const Tav_BitMapa& other) : Tav_ObrElem(other)
{
    Assign(other);
}

Tav_BitMapa::~Tav_BitMapa() = default;

// The shown name and blink are copied as well, so a copy made in run time starts with the same
// picture as its source. A refused placing is not passed on: placed_ starts as true.
void Tav_BitMapa::Assign(const Tav_BitMapa& other)
{
    blink_ = other.blink_;
    shownBlink_ = other.shownBlink_;
    fileName_ = other.fileName_;
    shownName_ = other.shownName_;
    anims_ = other.anims_;
    imageSize_ = other.imageSize_;
    reservedFlag_ = other.reservedFlag_;
    reservedColour_ = other.reservedColour_;
    hidden_ = false;
    tick_ = 0;
    placed_ = true;
    SetTrackRect(other.GetTrackRect());
}

void Tav_BitMapa::CopyFrom(const Tav_Element& other)
{
    const auto* bitmap = dynamic_cast<const Tav_BitMapa*>(&other);
    if (!bitmap || bitmap == this)
        return;
    Tav_ObrElem::CopyFrom(other);
    Assign(*bitmap);
}

void Tav_BitMapa::SetFileName(const QString& name)
{
    // A longer name is cut to the limit here, whereas Load refuses a record whose name exceeds it.
    fileName_ = BitmapFiles::PictureName(name).left(kMaxNameBytes);
    shownName_ = fileName_;
}

void Tav_BitMapa::SetBlink(int blink)
{
    blink_ = uint8_t(blink);
    // The shown flag must follow, because Update starts the conditions from it and not from
    // blink_.
    shownBlink_ = blink_;
}

QString Tav_BitMapa::PicturePath() const
{
    return BitmapFiles::PathOf(fileName_);
}

// --- drawing and refresh ---

void Tav_BitMapa::Draw(Dc* dc, int hint)
{
    if (!IsVisible() || hidden_ || hint == CVitrel2View::HINT_BEZ_RYSOWANIA)
        return;
    if (!NeedsRedraw()) {
        // The refresh found nothing changed: the periodic paint leaves the picture as it is.
        SetNeedsRedraw(true);
        // Just the periodic paint is dropped; a paint with another hint goes on and draws.
        if (hint == CVitrel2View::HINT_ODSWIEZ)
            return;
    }
    CRect rect = GetRect().NormalizedRect();
    // Drawing can change the element: the rectangle is stored back below, before the picture is
    // looked up. One from 30,30 to 30,80 has no width and becomes 0,0 to 50,50, while one without
    // height is kept and draws nothing.
    if (rect.Width() < 1)
        rect = kDefaultRect;
    SetRect(rect);
    if (rect.Height() < 1 || !dc)
        return;
    const QImage picture = BitmapFiles::Picture(shownName_);
    if (picture.isNull())
        return;
    imageSize_ = CSize(picture.width(), picture.height());
    // The mapping works on the local rectangle, so printer coordinates do not reach the element.
    if (dc->IsPrinting()) {
        const ElementHost& host = ElementHost::Current();
        host.ScaleForPrint(rect.left, rect.top);
        host.ScaleForPrint(rect.right, rect.bottom);
    }
    dc->DrawImage(rect, picture);
}

void Tav_BitMapa::Update(CVitrel2View* view, int hint)
{
    ElementHost& host = ElementHost::Current();
    SetNeedsRedraw(true);
    SetRect(GetRect().NormalizedRect());
    const CRect rect = GetRect();
    const int32_t keptVisible = IsVisible();
    // Cleared before the print branch, so a blinking picture is not left out of a printout because
    // its last refresh fell in the hidden half.
    hidden_ = false;
    if (hint == CVitrel2View::HINT_DRUK) {
        host.Invalidate(view, rect, false);
        return;
    }

    tick_ = host.GetTick();
    const QString keptName = shownName_;
    const uint8_t keptBlink = shownBlink_;
    AnimEffect effect;
    effect.blink = shownBlink_;
    effect.visible = keptVisible;
    BazaDocument* project = host.Project();
    // Without conditions or a project nothing can hide the picture, so it becomes visible again;
    // its blink stays as it was.
    if (anims_.Count() > 0 && project)
        anims_.Eval(project->Values(), effect);
    else
        effect.visible = 1;
    shownBlink_ = uint8_t(effect.blink);
    SetVisible(effect.visible);
    // A condition without a usable name (an empty text, say) leaves the picture as it is.
    if (effect.text) {
        const QString name = BitmapFiles::PictureName(*effect.text);
        if (!name.isEmpty())
            shownName_ = name;
    }

    if (!host.IsRunTime()) {
        // The editor shows a picture its conditions hide. It does not blink there either, as
        // hidden_ is set further down, in run time.
        SetVisible(1);
        host.Invalidate(view, rect, false);
        return;
    }

    const int tick = tick_ % 10;
    // Visibility is tested before the blink, so a blinking picture that comes back is drawn at
    // once whatever the tick; the next refresh takes up the phase.
    if (IsVisible() != keptVisible) {
        host.Invalidate(view, rect, !IsVisible());
    } else if (shownBlink_) {
        // The phase is worked out on each refresh that gets here, but a repaint is asked for just
        // at ticks 0 and 5, where it turns.
        hidden_ = !BlinkPhaseShown(tick);
        if (tick == 0)
            host.Invalidate(view, rect, false);
        else if (tick == 5)
            host.Invalidate(view, rect, true);
    } else if (shownName_ != keptName || keptBlink) {
        // A picture that stopped blinking may have been left erased.
        host.Invalidate(view, rect, false);
    } else {
        host.Validate(view, rect);
        // The cleared flag makes Draw drop the next periodic paint.
        SetNeedsRedraw(false);
    }
}

// --- conditions and the reference search ---

void Tav_BitMapa::SetAnimations(const ElementList* list)
{
    anims_.Assign(list);
    // The dereference needs Assign to leave a list even when it was given none, and the cast needs
    // the items to be Tav_Anim.
    for (Tav_Element* item : *anims_.Get())
        static_cast<Tav_Anim*>(item)->SetText(fileName_);
}

void Tav_BitMapa::FindPoint(ElementList& hits, int32_t address, int screen)
{
    if (!anims_.UsesPoint(address))
        return;
    AddScreenHit(hits, address, screen, GetRect().left, GetRect().top);
}

// --- the picture's file ---

bool Tav_BitMapa::FileExists() const
{
    return BitmapFiles::Exists(fileName_);
}

bool Tav_BitMapa::CreateAndEdit()
{
    if (fileName_.isEmpty())
        return false;
    // The editor is started even when the file could not be made: it may make it itself.
    BitmapFiles::CreateEmpty(fileName_);
    const QString path = PicturePath();
    return !path.isEmpty() && ImageEditor::EditAndWait(path);
}

void Tav_BitMapa::SetOriginalSize()
{
    // The size comes from the shown picture, which a condition may have set. At left 20 and top 10
    // a picture of 64 by 48 moves the right edge to 84 and the bottom to 58.
    const QImage picture = BitmapFiles::Picture(shownName_);
    if (picture.isNull())
        return;
    imageSize_ = CSize(picture.width(), picture.height());
    CRect rect = GetRect();
    rect.right = rect.left + imageSize_.cx;
    rect.bottom = rect.top + imageSize_.cy;
    SetRect(rect);
}

// --- the editor ---

std::unique_ptr<Tav_BitMapa> Tav_BitMapa::New(QWidget* parent)
{
    auto element = std::make_unique<Tav_BitMapa>();
    // A cancelled dialog ends here and the unique_ptr frees the new element.
    if (!element->ChooseFile(parent))
        return nullptr;
    return element;
}

bool Tav_BitMapa::ChooseFile(QWidget* parent)
{
    // The dialog works on a copy, so cancelling leaves both names as they were.
    QString name = fileName_;
    if (!BitmapFileDialog::Choose(name, parent))
        return false;
    SetFileName(name);
    return true;
}

void Tav_BitMapa::CreateEnd(const CPoint& p)
{
    Tav_ObrElem::CreateEnd(p);
    SetTrackRect(GetRect());
    // The picture editor is started only when the file is not there, since the right side runs
    // only after the left one fails.
    placed_ = FileExists() || CreateAndEdit();
    if (!placed_)
        Prompt::Show(QStringLiteral("Niezdefiniowana bitmapa"));
}

void Tav_BitMapa::ContextMenu(int x, int y)
{
    BitmapMenu menu(ElementHost::Current(), *this);
    menu.Run(x, y);
}

// --- the record ---

int Tav_BitMapa::Load(Archive& ar)
{
    const int32_t version = GetFileVersion();
    CRect rect;
    // Version 0 stores 10, 20, 50, 30 for a rectangle from 10,20 to 60,50.
    if (version == 0) {
        const int left = ar.ReadInt16();
        const int top = ar.ReadInt16();
        const int width = ar.ReadInt16();
        const int height = ar.ReadInt16();
        rect = CRect(left, top, left + width, top + height);
    } else {
        rect = ScreenRecord::ReadRect(ar);
    }
    const uint8_t blink = ar.ReadUInt8();
    const QString name = ar.ReadLine();
    if (name.size() > kMaxNameBytes)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("nazwa bitmapy"));
    int32_t reservedFlag = 0;
    int32_t reservedColour = 0;
    // Older records have no reserved words; the zeros above stand in and the next Save writes
    // them.
    if (version >= 4) {
        reservedFlag = ar.ReadInt32();
        reservedColour = ar.ReadInt32();
    }
    AnimList anims;
    anims.ReadAfterShortCount(ar, version);

    // Nothing is read from the archive after this line, so the element takes the whole record or
    // none of it.
    SetRect(rect);
    SetBlink(blink);
    // The setters also replace the shown name and blink, which may still hold what run time
    // applied.
    SetFileName(name);
    reservedFlag_ = reservedFlag;
    reservedColour_ = reservedColour;
    anims_ = std::move(anims);
    hidden_ = false;
    tick_ = 0;
    return 1;
}

int Tav_BitMapa::Save(Archive& ar)
{
    try {
        ScreenRecord::WriteHead(ar, kTypeCode, GetRect());
        ar.WriteUInt8(blink_);
        ar.WriteLine(fileName_);
        ar.WriteInt32(reservedFlag_);
        ar.WriteInt32(reservedColour_);
        // A reader takes no more than 32767.
        const int count = std::min(anims_.Count(), 32767);
        ar.WriteUInt16(uint16_t(count));
        int written = 0;
        if (const ElementList* list = anims_.Get()) {
            for (Tav_Element* item : *list) {
                // The test compares the number already written, so with a count of 2 the third
                // item ends the loop unsaved. The items must match the count written ahead of
                // them, or a reader would lose its place.
                if (written++ == count)
                    break;
                static_cast<const Tav_Anim*>(item)->Save(ar);
            }
        }
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}
