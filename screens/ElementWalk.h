#pragma once
#include "core/ElementList.h"
#include "screens/Tav_ObrElem.h"

// How a walk over the elements of a screen ended.
enum class WalkEnd {
    Finished,      // every element was offered
    Stopped,       // the visitor asked to stop
    ListChanged,   // a call changed the list under the walk, which ended there
};

// Offers the elements of a screen to visit(Tav_ObrElem&), in drawing order, until it answers
// true. Every loop that calls into the elements of a screen goes through here.
//
// The walk keeps its place in the list's own cursor and checks after each call that the cursor
// still rests on the element it offered. A call that deleted or detached the element, appended
// one, emptied the list or read another screen into it (the screen changed by an action) leaves
// no cursor, or another one, and the walk ends without touching anything it held. So the list
// itself must outlive the call: a screen is emptied and refilled in place, never replaced by a new
// list object. A walk must not run inside another walk over the same list (the inner one takes
// the cursor, and the outer one then ends as changed).
template <class Visit>
WalkEnd WalkElements(ElementList& elements, Visit&& visit)
{
    for (Tav_Element* item = elements.GetFirst(); item; item = elements.GetNext()) {
        if (visit(*static_cast<Tav_ObrElem*>(item)))
            return WalkEnd::Stopped;
        if (elements.Cursor() != item)
            return WalkEnd::ListChanged;
    }
    return WalkEnd::Finished;
}
