/*
 * Keeps screen states as copies in two bounded stacks. Undo and Redo are the same swap with the
 * stacks exchanged: the current elements are copied onto one, then the newest snapshot of the
 * other is moved into the screen. Two lists are compared by the records their elements would save.
 */
#include "screens/ScreenUndo.h"
#include "platform/Archive.h"
#include "screens/EditedScreen.h"
#include "screens/Tav_ObrElem.h"
#include <QBuffer>
#include <utility>

ElementList ScreenUndo::Snapshot(const ElementList& elements)
{
    ElementList copy;
    for (const Tav_Element* item : elements)
        if (std::unique_ptr<Tav_Element> clone = item->Clone())
            copy.AddTail(std::move(clone));
    return copy;
}

namespace {
// The element's record, written from a copy: writing may complete the element it writes (a symbol
// takes the empty action its record carries). Null for an element that cannot be copied.
QByteArray RecordOf(const Tav_ObrElem& element)
{
    const std::unique_ptr<Tav_ObrElem> copy = element.Clone();
    if (!copy)
        return QByteArray();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        Archive ar(&buffer, Archive::Store);
        copy->Save(ar);
    }
    // An empty record is returned as non-null, because null is kept for an element that cannot be
    // copied.
    return buffer.data().isNull() ? QByteArray("") : buffer.data();
}
}   // namespace

bool ScreenUndo::SameContent(const ElementList& a, const ElementList& b)
{
    if (a.Count() != b.Count())
        return false;
    // The equal counts checked above let this second iterator advance without an end test of its
    // own.
    auto other = b.begin();
    for (const Tav_Element* item : a) {
        const auto* x = dynamic_cast<const Tav_ObrElem*>(item);
        const auto* y = dynamic_cast<const Tav_ObrElem*>(*other);
        ++other;
        if (!x || !y) {
            // Two items that are both no Tav_ObrElem give two null pointers and count as equal;
            // one alone is a difference.
            if (x != y)
                return false;
            continue;
        }
        if (x->GetType() != y->GetType())
            return false;
        const QByteArray record = RecordOf(*x);
        // The null test is needed: QByteArray takes two null arrays as equal, so two elements that
        // cannot be copied would match.
        if (record.isNull() || record != RecordOf(*y))
            return false;
    }
    return true;
}

void ScreenUndo::PushBounded(std::deque<ElementList>& list, ElementList snapshot)
{
    list.push_back(std::move(snapshot));
    while (int(list.size()) > kDepth)
        list.pop_front();
}

void ScreenUndo::PushUndo(ElementList snapshot)
{
    PushBounded(undo_, std::move(snapshot));
}

bool ScreenUndo::Swap(EditedScreen& screen, std::deque<ElementList>& from, std::deque<ElementList>& to)
{
    if (from.empty())
        return false;
    // Copied before ReplaceElements takes the current elements away, and only after the empty
    // test, so a refused call adds nothing to the other list.
    PushBounded(to, Snapshot(screen.Elements()));
    ElementList next = std::move(from.back());
    from.pop_back();
    screen.ReplaceElements(std::move(next));
    return true;
}

bool ScreenUndo::Undo(EditedScreen& screen)
{
    return Swap(screen, undo_, redo_);
}

bool ScreenUndo::Redo(EditedScreen& screen)
{
    return Swap(screen, redo_, undo_);
}

void ScreenUndo::ForEachSnapshot(const std::function<void(ElementList& snapshot)>& visit)
{
    // The visitor may change a snapshot in place, but must not push, swap or clear here: that
    // would invalidate the running loop.
    for (ElementList& snapshot : undo_)
        visit(snapshot);
    for (ElementList& snapshot : redo_)
        visit(snapshot);
}

void ScreenUndo::Clear()
{
    undo_.clear();
    redo_.clear();
}
