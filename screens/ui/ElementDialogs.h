#pragma once
#include "core/Adres.h"
#include "platform/DcTypes.h"
#include <functional>

class ElementHost;
class ElementList;
class QWidget;

// The dialogs that the elements' pop-up menus open, each true on OK with the choice written into
// its argument. The menus take the program's; tests give answers of their own.
struct ElementDialogs {
    // The colour dialog, preset with the colour.
    std::function<bool(COLORREF& colour, QWidget* parent)> colour;
    // The pen dialog (XPen), preset with the width.
    std::function<bool(int& width, QWidget* parent)> pen;
    // The animation dialog (XAnimacja) on the list with the mode flags; it writes the list on OK.
    std::function<bool(ElementList& list, int mode, QWidget* parent)> animations;
    // The point picker preselected on the address: the chosen address, -1 on Cancel.
    std::function<Adres(Adres preselected, QWidget* parent)> point;

    // QColorDialog, XPen, XAnimacja and XBaza, over the host's project.
    static ElementDialogs Program(ElementHost& host);
};
