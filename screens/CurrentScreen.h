#pragma once
#include "core/ElementList.h"
#include "platform/DcTypes.h"
#include "screens/EditedScreen.h"
#include "screens/ScreenUndo.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class Archive;
class Dc;
class ScreenIndex;
class Tav_Element;

// The one screen in memory that the view shows and the editor changes: its title, background and
// elements, its file number, whether it differs from its file, its undo and redo snapshots and
// the counter of its element ids.
//
// Element ids 2002 to 2998 go to the id-bearing elements (library symbols, edit fields) as they
// enter it: read from its file, added (inserted, pasted) or restored by undo and redo. Copies
// (clipboard, snapshots) carry none.
class CurrentScreen : public EditedScreen {
public:
    static constexpr int32_t kFirstElementId = 2002;
    static constexpr int32_t kLastElementId = 2998;
    static constexpr COLORREF kDefaultBackground = 0xC0C0C0;

    CurrentScreen() = default;
    ~CurrentScreen() override;
    CurrentScreen(const CurrentScreen&) = delete;
    CurrentScreen& operator=(const CurrentScreen&) = delete;

    // The index the screen is filed in (the section's); null for a screen of no project.
    void SetIndex(const ScreenIndex* index) { index_ = index; }
    const ScreenIndex* Index() const { return index_; }

    // Before the elements are deleted or replaced: selections that point at them are dropped.
    void SetDeselect(std::function<void()> deselect) { deselect_ = std::move(deselect); }

    ElementList& Elements() override { return elements_; }
    // Appends an element, which takes an element id when it carries one and has none. An item
    // that is no screen element is destroyed.
    void AddElement(Tav_Element* element);
    void AddElement(std::unique_ptr<Tav_ObrElem> element) override;
    // Every element drawn with the hint, in list order.
    void Draw(Dc* dc, int hint) { elements_.DrawAll(dc, hint); }
    // Every element replaced by those of the list (undo, redo); ids handed out again from 2002.
    void ReplaceElements(ElementList elements) override;
    // Drops the elements (the selections first).
    void ClearElements();

    COLORREF GetBackground() const override { return background_; }
    // Marks the screen modified.
    void SetBackground(COLORREF colour);
    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& title) { title_ = title; }
    int GetFileNumber() const { return fileNumber_; }
    void SetFileNumber(int number) { fileNumber_ = number; }
    int IsModified() const { return modified_; }
    void SetModified() override { modified_ = 1; }
    void ClearModified() { modified_ = 0; }
    // The next element id: 2002 to 2998, then -1 until the screen starts again.
    int32_t NewElementId();

    // Another screen (file number n) starts: elements dropped, ids from 2002, no history, the
    // modified flag as given. Title and background stay until they are read or set.
    void Start(int fileNumber, bool modified);
    // Saved: unmodified and without history.
    void Saved();

    // Title, background and elements (appended) read from a screen file; the result of the
    // reading (ScreenFile::Result as int). declared: the file's element count, -1 when the
    // reading did not reach it.
    int Read(Archive& ar, int* declared = nullptr);
    // In the screen file's layout; true when written.
    bool Write(Archive& ar);
    bool WriteFile(const QString& path);

    // A snapshot of the elements before a change; at most 5 kept.
    void PushUndo() { undo_.PushUndo(ScreenUndo::Snapshot(elements_)); }
    int Undo() { return undo_.Undo(*this) ? 1 : 0; }
    int Redo() { return undo_.Redo(*this) ? 1 : 0; }
    ScreenUndo& GetUndo() override { return undo_; }
    int GetUndoCount() const { return undo_.GetUndoCount(); }
    int GetRedoCount() const { return undo_.GetRedoCount(); }

private:
    ElementList elements_;
    COLORREF background_ = kDefaultBackground;
    QString title_ = QStringLiteral("Nowa plansza");
    int fileNumber_ = 0;
    int modified_ = 0;
    int32_t nextId_ = kFirstElementId;
    ScreenUndo undo_;
    std::function<void()> deselect_;
    const ScreenIndex* index_ = nullptr;
};
