#pragma once
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "screens/ElementHost.h"
#include "screens/ui/XCzcionka.h"

class QWidget;

// The choices that the menus of elements with a point, a font and a text colour share.
namespace ElementChoices {

// The element's point from the point picker preselected on it; a cancel keeps it.
template <class Element>
void PickPoint(ElementHost& host, Element& element, QWidget* parent)
{
    BazaDocument* project = host.Project();
    if (!project)
        return;
    const Adres picked = XBaza::PickPoint(*project, element.GetPoint(), parent);
    if (picked >= 0)
        element.SetPoint(picked);
}

// "Czcionka": the element's font and text colour from the font dialog.
template <class Element>
void ChooseFont(Element& element, QWidget* parent)
{
    LogFont font = element.GetFont();
    COLORREF colour = element.GetTextColour();
    if (!XCzcionka::Choose(font, colour, parent))
        return;
    element.SetFont(font);
    element.SetTextColour(colour);
}

}
