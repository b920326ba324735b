/*
 * Keeps the project's default settings and two optional actions, and reads and writes them as one
 * versioned record. The object owns both actions through plain pointers: the getters make a
 * missing one, the setters keep clones, and Reset and the destructor delete them. Load and Save
 * must keep the same field order.
 */
#include "app/TpDefault.h"
#include "app/XDefaultChoosers.h"
#include "platform/Archive.h"
#include "screens/Tav_Akcja.h"
#include <memory>

TpDefault::TpDefault() : font_(LogFont::Make(12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET)) {}

TpDefault::~TpDefault()
{
    delete help_;
    delete close_;
}

Tav_Akcja* TpDefault::GetHelpAction()
{
    if (!help_)
        help_ = new Tav_Akcja;
    return help_;
}

Tav_Akcja* TpDefault::GetCloseAction()
{
    if (!close_)
        close_ = new Tav_Akcja;
    return close_;
}

void TpDefault::SetHelpAction(const Tav_Akcja* action)
{
    // Cloned before the old action is deleted, so the current action itself may be passed in.
    Tav_Akcja* copy = action ? action->Clone().release() : nullptr;
    delete help_;
    help_ = copy;
}

void TpDefault::SetCloseAction(const Tav_Akcja* action)
{
    Tav_Akcja* copy = action ? action->Clone().release() : nullptr;
    delete close_;
    close_ = copy;
}

void TpDefault::ChooseFont()
{
    // The dialog works on copies, and font and colour are taken over together.
    LogFont font = font_;
    COLORREF colour = textColour_;
    const bool ok = XDefaultChoosers::ChooseFont(font, colour);
    if (!ok)
        return;
    font_ = font;
    textColour_ = colour;
}

void TpDefault::ChooseLineColor()
{
    COLORREF colour = lineColour_;
    if (XDefaultChoosers::ChooseColour(colour))
        lineColour_ = colour;
}

void TpDefault::ChooseFillColor()
{
    COLORREF colour = fillColour_;
    if (XDefaultChoosers::ChooseColour(colour))
        fillColour_ = colour;
}

void TpDefault::ChoosePen()
{
    int width = penWidth_;
    if (XDefaultChoosers::ChoosePen(width))
        penWidth_ = width;
}

void TpDefault::Reset()
{
    delete help_;
    // Null marks the action as absent, so the getter makes a new one on demand.
    help_ = nullptr;
    delete close_;
    close_ = nullptr;
}

// Replaces an action by one read from the archive. The field is null while reading, so an
// exception from Load leaves no dangling pointer; after a failure result the partly read action
// belongs to the field before FileError is thrown.
void TpDefault::ReadAction(Archive& ar, Tav_Akcja*& action)
{
    delete action;
    action = nullptr;
    auto fresh = std::make_unique<Tav_Akcja>();
    fresh->SetFileVersion(Tav_Akcja::WERSJA_OSOBNA);
    const int ok = fresh->Load(ar);
    action = fresh.release();   // what was read so far stays
    if (!ok)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("akcja"));
}

void TpDefault::Load(Archive& ar)
{
    textColour_ = ar.ReadUInt32();
    font_.Read(ar);
    penWidth_ = ar.ReadInt32();
    fillColour_ = ar.ReadUInt32();
    lineColour_ = ar.ReadUInt32();
    const int32_t version = ar.ReadInt32();
    // Each later version adds fields at the end, so the tests build on one another. A version 12
    // record gives the grid, the configuration fields and the title, leaves trendConfig as it was
    // and clears both actions.
    if (version != 0) {
        gridVisible = ar.ReadInt32();
        snap = ar.ReadInt32();
        gridStepX = ar.ReadInt32();
        gridStepY = ar.ReadInt32();
        gridType = ar.ReadInt32();
        gridColour = ar.ReadUInt32();
    }
    if (version > 10) {
        configLevel = ar.ReadInt32();
        reportConfig = ar.ReadInt32();
        reserved3 = ar.ReadInt32();
        reserved2 = ar.ReadInt32();
        reserved1 = ar.ReadInt32();
    }
    if (version > 11)
        title = ar.ReadLine();
    if (version > 12)
        trendConfig = ar.ReadInt32();
    if (version > 13) {
        ReadAction(ar, help_);
        ReadAction(ar, close_);
    } else {
        Reset();
    }
}

void TpDefault::Save(Archive& ar)
{
    ar.WriteUInt32(textColour_);
    font_.Write(ar);
    ar.WriteInt32(penWidth_);
    ar.WriteUInt32(fillColour_);
    ar.WriteUInt32(lineColour_);
    ar.WriteInt32(kRecordVersion);
    ar.WriteInt32(gridVisible);
    ar.WriteInt32(snap);
    ar.WriteInt32(gridStepX);
    ar.WriteInt32(gridStepY);
    ar.WriteInt32(gridType);
    ar.WriteUInt32(gridColour);
    ar.WriteInt32(configLevel);
    ar.WriteInt32(reportConfig);
    ar.WriteInt32(reserved3);
    ar.WriteInt32(reserved2);
    ar.WriteInt32(reserved1);
    ar.WriteLine(title);
    ar.WriteInt32(trendConfig);
    // The record has no mark for a missing action, so the getters make an empty one to write.
    // After a save both actions therefore exist.
    if (!GetHelpAction()->Save(ar) || !GetCloseAction()->Save(ar))
        throw FileError(FileError::WriteFailed);
}
