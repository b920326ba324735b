/*
 * Holds the elements of one screen with its title, background, modified mark and undo, and hands
 * out element ids from the counter nextId_. Start empties the screen and restarts the ids; Read
 * then appends to the list, since it clears nothing itself. Writing passes the same state to
 * ScreenFile, and Saved is a separate call that drops the modified mark and the undo.
 */
#include "screens/CurrentScreen.h"
#include "platform/Archive.h"
#include "screens/ElementFactory.h"
#include "screens/ScreenFile.h"
#include "screens/Tav_ObrElem.h"

CurrentScreen::~CurrentScreen()
{
    // The elements go before the hook that might be told about them.
    deselect_ = {};
    elements_.Clear();
}

void CurrentScreen::ClearElements()
{
    // The hook runs while the elements still exist, so a selection can let go of them before
    // Clear.
    if (!elements_.IsEmpty() && deselect_)
        deselect_();
    elements_.Clear();
}

void CurrentScreen::AddElement(Tav_Element* element)
{
    if (!element)
        return;
    auto* screenElement = dynamic_cast<Tav_ObrElem*>(element);
    if (!screenElement) {
        // Ownership came with the pointer, so an element of another type is deleted rather than
        // left to the caller.
        delete element;
        return;
    }
    AddElement(std::unique_ptr<Tav_ObrElem>(screenElement));
}

void CurrentScreen::AddElement(std::unique_ptr<Tav_ObrElem> element)
{
    if (!element)
        return;
    if (ElementFactory::CarriesId(element->GetType())) {
        const int id = element->GetId();
        if (id < kFirstElementId || id > kLastElementId)
            element->SetId(NewElementId());
    }
    elements_.AddTail(std::move(element));
}

void CurrentScreen::ReplaceElements(ElementList elements)
{
    ClearElements();
    // The whole screen is new: its ids are handed out again.
    nextId_ = kFirstElementId;
    // RemoveHead hands over each element, which is then either deleted or added to elements_.
    while (Tav_Element* item = elements.RemoveHead()) {
        auto* element = dynamic_cast<Tav_ObrElem*>(item);
        if (!element) {
            delete item;
            continue;
        }
        if (ElementFactory::CarriesId(element->GetType()))
            element->SetId(NewElementId());
        elements_.AddTail(element);
    }
}

void CurrentScreen::SetBackground(COLORREF colour)
{
    background_ = colour;
    modified_ = 1;
}

int32_t CurrentScreen::NewElementId()
{
    // Past the last id the counter stands still and every call gives -1, until Start or
    // ReplaceElements resets it.
    if (nextId_ > kLastElementId)
        return -1;
    return nextId_++;
}

void CurrentScreen::Start(int fileNumber, bool modified)
{
    ClearElements();
    fileNumber_ = fileNumber;
    nextId_ = kFirstElementId;
    undo_.Clear();
    modified_ = modified ? 1 : 0;
}

void CurrentScreen::Saved()
{
    modified_ = 0;
    undo_.Clear();
}

int CurrentScreen::Read(Archive& ar, int* declared)
{
    // The count stays -1 if reading ends before the sink's counted is called, for example on a bad
    // head.
    if (declared)
        *declared = -1;
    ScreenFile::Head head;
    ScreenFile::Result result = ScreenFile::ReadHead(ar, head);
    if (result != ScreenFile::Result::Ok)
        return int(result);
    title_ = head.title;
    background_ = head.background;
    ScreenFile::Sink sink;
    sink.take = [this](std::unique_ptr<Tav_ObrElem> element) { elements_.AddTail(std::move(element)); };
    sink.nextId = [this] { return nextId_++; };
    if (declared)
        sink.counted = [declared](int count) { *declared = count; };
    return int(ScreenFile::ReadElements(ar, head.version, sink));
}

bool CurrentScreen::Write(Archive& ar) { return ScreenFile::Write(ar, title_, background_, &elements_); }

bool CurrentScreen::WriteFile(const QString& path)
{
    return ScreenFile::WriteFile(path, title_, background_, &elements_);
}
