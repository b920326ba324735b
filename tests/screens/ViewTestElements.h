#pragma once
#include "core/ElementList.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/PrintMapping.h"
#include "screens/Tav_ObrElem.h"
#include <functional>
#include <vector>

// A screen element showing a colour read from a value it watches, refreshed the way the run-time
// elements are: Update invalidates its rectangle (without erasing) only when the value changed
// and otherwise, on the periodic refresh, validates it and makes its next periodic Draw a no-op.
// On a printer it draws its rectangle mapped by the document's print mapping.
class ViewSwatch : public Tav_ObrElem {
public:
    ViewSwatch(const CRect& rect, const COLORREF* value, const PrintMapping* printing = nullptr)
        : Tav_ObrElem(ELEM_PROSTOKAT), value_(value), printing_(printing)
    {
        SetRect(rect);
    }
    ViewSwatch* NewInstance() override { return new ViewSwatch(GetRect(), value_, printing_); }

    void Update(CVitrel2View* view, int hint) override
    {
        ++updates;
        if (onUpdate)
            onUpdate();
        if (!view)
            return;
        if (*value_ != shown_) {
            shown_ = *value_;
            SetNeedsRedraw(true);
            view->InvalidateRect(GetRect(), false);
        } else if (hint == CVitrel2View::HINT_ODSWIEZ) {
            view->ValidateRect(GetRect());
            SetNeedsRedraw(false);
        }
    }
    void Draw(Dc* dc, int hint) override
    {
        drawnHints.push_back(hint);
        if (!dc || hint == CVitrel2View::HINT_BEZ_RYSOWANIA)
            return;
        if (hint == CVitrel2View::HINT_ODSWIEZ && !NeedsRedraw())
            return;
        const CRect r = dc->IsPrinting() && printing_ ? printing_->Map(GetRect()) : GetRect();
        dc->FillSolidRect(r, shown_);
        SetNeedsRedraw(false);
    }
    int OnClick(int, int, int) override
    {
        ++clicks;
        if (onClick)
            onClick();
        return 0;
    }

    COLORREF Shown() const { return shown_; }

    int updates = 0;
    int clicks = 0;
    std::vector<int> drawnHints;
    std::function<void()> onUpdate;
    std::function<void()> onClick;

private:
    const COLORREF* value_;
    const PrintMapping* printing_;
    COLORREF shown_ = 0xFFFFFFFF;   // nothing shown yet
};

// The open project as the view sees it: a list of elements, the background and the grid, and what
// the view writes back (the drawn-to-screen flag and the print mapping).
class ViewTestDocument : public ViewDocument {
public:
    ElementList* GetScreenElements() override { return &elements; }
    void DrawScreen(Dc* dc, int hint) override { elements.DrawAll(dc, hint); }
    COLORREF GetBackground() const override { return background; }
    Grid GetGrid() const override { return grid; }
    void SetDrawingToScreen(int flag) override { drawingToScreen = flag; }
    void SetPrintScale(double s, int mx, int my) override
    {
        scale = s;
        marginX = mx;
        marginY = my;
        printing = {s, mx, my};
    }

    // A new swatch on the screen, watching the value.
    ViewSwatch* Add(const CRect& rect, const COLORREF* value)
    {
        auto* swatch = new ViewSwatch(rect, value, &printing);
        elements.AddTail(swatch);
        return swatch;
    }

    ElementList elements;
    COLORREF background = 0xFFFFFF;
    Grid grid;
    int drawingToScreen = 1;
    double scale = 0;
    int marginX = -1;
    int marginY = -1;
    PrintMapping printing;
};
