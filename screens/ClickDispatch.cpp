/*
 * A click is offered to the elements in list order through WalkElements, whose callback returns
 * true to stop the walk. The editor stops at the first hit, while run time makes a second walk
 * only if the first ran to its end.
 */
#include "screens/ClickDispatch.h"
#include "screens/ElementWalk.h"
#include "screens/Tav_ObrElem.h"

namespace ClickDispatch {

int EditorClick(ElementList& elements, int x, int y)
{
    bool hit = false;
    WalkElements(elements, [&](Tav_ObrElem& element) {
        if (!element.HitTest({x, y}))
            return false;
        hit = true;
        // The menu may delete the element or reorder the screen; the walk stops here either way.
        element.ContextMenu(x, y);
        return true;
    });
    return hit ? 1 : 0;
}

int RunTimeClick(ElementList& elements, int keyFlags, int x, int y, int trigger,
                 const std::function<bool()>& mayConfigure)
{
    const WalkEnd clicked = WalkElements(elements, [&](Tav_ObrElem& element) {
        return element.OnClick(x, y, trigger) != 0;
    });
    // Any end but Finished counts as taken, whether an element answered or the walk was cut short.
    if (clicked != WalkEnd::Finished)
        return 1;
    if (trigger == KLIK_PODWOJNY) {
        if (mayConfigure && mayConfigure())
            WalkElements(elements, [&](Tav_ObrElem& element) {
                element.OnDblClick(x, y);
                return false;
            });
    } else {
        WalkElements(elements, [&](Tav_ObrElem& element) {
            element.OnMouseUp(keyFlags, x, y);
            return false;
        });
    }
    return 0;
}

}
