#pragma once
#include <QByteArray>
#include <deque>

class EditedScreen;

// The undo and redo snapshots of the current screen: each the screen's elements as bytes
// (EditedScreen::SaveElements), at most kDepth of each, the newest last.
class ScreenUndo {
public:
    static constexpr int kDepth = 5;

    // A snapshot taken before a change; the oldest goes beyond kDepth. Redo is left as it is.
    void PushUndo(QByteArray snapshot);
    // The newest undo snapshot becomes the screen, which goes to the redo list first. False (and
    // nothing changed) when there is none or the screen cannot take it. Clear the selection
    // before: the screen's elements are replaced. The modified flag is not touched.
    bool Undo(EditedScreen& screen);
    // The mirror of Undo.
    bool Redo(EditedScreen& screen);

    int GetUndoCount() const { return int(undo_.size()); }
    int GetRedoCount() const { return int(redo_.size()); }
    // Both lists (save, new, open, import, reset).
    void Clear();
    void ClearRedo() { redo_.clear(); }

private:
    std::deque<QByteArray> undo_;
    std::deque<QByteArray> redo_;

    static void PushBounded(std::deque<QByteArray>& list, QByteArray snapshot);
    static bool Swap(EditedScreen& screen, std::deque<QByteArray>& from, std::deque<QByteArray>& to);
};
