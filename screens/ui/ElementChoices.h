#pragma once
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "screens/ElementHost.h"
#include "screens/ui/XCzcionka.h"
#include <functional>

class QWidget;

// The choices that the menus of elements share: a point, a value that is also a default, a font and
// a text colour.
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

// A value of the element from its dialog (the current one preset); on OK the element takes it and
// it becomes the project's default for new elements too. A missing dialog changes nothing.
template <class T, class Set>
void ChooseWithDefault(ElementHost& host, const std::function<bool(T&, QWidget*)>& dialog, T value, QWidget* parent,
                       Set set, T ElementDefaults::*field)
{
    if (!dialog || !dialog(value, parent))
        return;
    set(value);
    ElementDefaults defaults = host.GetDefaults();
    defaults.*field = value;
    host.SetDefaults(defaults);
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
