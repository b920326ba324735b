#pragma once
#include "platform/DcTypes.h"
#include <QByteArray>
#include <memory>

class ElementList;
class ScreenUndo;
class Tav_ObrElem;

// The current screen as the view and the editor see it: its elements, its snapshots and its undo
// history. The screens section is the one that keeps it; the view only borrows it.
class EditedScreen {
public:
    virtual ~EditedScreen() = default;

    // The elements in drawing order; the screen owns them.
    virtual ElementList& Elements() = 0;
    // Appends a new element (the screen hands it its element id when it needs one).
    virtual void AddElement(std::unique_ptr<Tav_ObrElem> element) = 0;
    virtual COLORREF GetBackground() const = 0;

    // The elements as bytes, the records of a screen file.
    virtual QByteArray SaveElements() = 0;
    // Replaces every element by those the bytes hold. False when they cannot be read: the screen
    // is then left exactly as it was. Pointers to the old elements die with them.
    virtual bool RestoreElements(const QByteArray& bytes) = 0;

    // The screen differs from its file.
    virtual void SetModified() = 0;
    virtual ScreenUndo& GetUndo() = 0;
};
