// The trend's archive preview: the six navigation buttons below the plot, the browsed window they
// move, the cursor line, and the element's editor menu and run-time double click.
#include "history/Tav_Trend.h"
#include "core/WallClock.h"
#include "history/TrendServices.h"
#include "history/ui/BtmButton.h"
#include "history/ui/TrendBitmaps.h"
#include "history/ui/TrendMenu.h"
#include "history/ui/XTrendTime.h"
#include "platform/Dc.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include "screens/CurrentScreen.h"
#include "screens/ElementHost.h"
#include <QDialog>
#include <algorithm>

namespace {

// What each button shows and says, in the order of the buttons.
struct ButtonLook {
    int up;
    int down;
    int disabled;   // 0: always enabled
    // UTF-8 text, as the source holds Polish letters; IsHot converts it with fromUtf8 when it
    // hands the hint out.
    const char* hint;
};
constexpr ButtonLook kLooks[Tav_Trend::kButtons] = {
    {TrendBitmaps::OLDER_UP, TrendBitmaps::OLDER_DOWN, 0, "Przesuń wykres w kierunku starszych danych"},
    {TrendBitmaps::NEWER_UP, TrendBitmaps::NEWER_DOWN, TrendBitmaps::NEWER_DISABLED,
     "Przesuń wykres w kierunku nowszych danych"},
    {TrendBitmaps::OFF_UP, TrendBitmaps::OFF_DOWN, TrendBitmaps::OFF_DISABLED, "Wyłącz podgląd danych archiwalnych"},
    {TrendBitmaps::ZOOM_OUT_UP, TrendBitmaps::ZOOM_OUT_DOWN, TrendBitmaps::ZOOM_OUT_DISABLED,
     "Zmniejsz rozdzielczość trendu"},
    {TrendBitmaps::ZOOM_IN_UP, TrendBitmaps::ZOOM_IN_DOWN, TrendBitmaps::ZOOM_IN_DISABLED,
     "Zwiększ rozdzielczość wykresu"},
    {TrendBitmaps::TIME_UP, TrendBitmaps::TIME_DOWN, TrendBitmaps::TIME_DISABLED, "Ustaw czas dla początku trendu"},
};

// The order IsHot tries the squares in.
constexpr Tav_Trend::Button kHotOrder[Tav_Trend::kButtons] = {
    Tav_Trend::BTN_TIME, Tav_Trend::BTN_ZOOM_OUT, Tav_Trend::BTN_ZOOM_IN,
    Tav_Trend::BTN_OFF,  Tav_Trend::BTN_NEWER,    Tav_Trend::BTN_OLDER,
};

// Null when the current host does not implement TrendServices, so each caller tests the result
// before using it.
TrendServices* PreviewServices()
{
    return dynamic_cast<TrendServices*>(&ElementHost::Current());
}

// A button goes quietly: no more clicks, hidden at once, deleted once its own events are over.
void ReleaseButton(QPointer<BtmButton>& button)
{
    // The QPointer reads null once the widget has been destroyed elsewhere, for example along with
    // its parent view, so a button is not deleted twice. The deferred delete matters because the
    // element may be ending inside this button's own click.
    if (BtmButton* widget = button.data()) {
        widget->disconnect();
        widget->hide();
        widget->deleteLater();
    }
    button.clear();
}

}   // namespace

Tav_Trend::ButtonSet::~ButtonSet()
{
    for (QPointer<BtmButton>& button : at)
        ReleaseButton(button);
}

void Tav_Trend::TruncateToMinute(QDateTime& time)
{
    if (!time.isValid())
        return;
    // 10:47:35.250 becomes 10:47:00.000; the date is left alone.
    const QTime t = time.time();
    time.setTime(QTime(t.hour(), t.minute()));
}

int32_t Tav_Trend::SpanMinutes() const
{
    // An unknown period gives a span of 0, which makes the start of a browsed window equal to its
    // end.
    const PeriodMode* mode = ModeOf(period_);
    return mode ? mode->spanMinutes : 0;
}

void Tav_Trend::Restart()
{
    // The pens are cleared before the views are refreshed, so that the redraw finds them already
    // empty. Without trend services only the clearing takes place.
    for (TagTrend& pen : pens_)
        pen.Clear();
    if (TrendServices* services = PreviewServices())
        services->UpdateAllViews();
}

// ---------------------------------------------------------------- buttons

CRect Tav_Trend::ButtonSquare(int button) const
{
    const CRect rect = GetRect().NormalizedRect();
    const CRect& plot = plotRect_;
    // Five buttons sit around the middle of the plot in steps of 35: 32 for the square and 3 for
    // the gap. With a plot from 100 to 500 the middle is 300, so the first square spans 213 to 245
    // and the next starts at 248. The time button keeps to the element's right edge instead, and
    // the vertical place comes from the element, not the plot.
    const int pc = plot.left + (plot.right - plot.left) / 2;
    int left = 0;
    switch (button) {
    case BTN_OLDER: left = pc - 87; break;
    case BTN_NEWER: left = pc - 52; break;
    case BTN_OFF: left = pc - 17; break;
    case BTN_ZOOM_OUT: left = pc + 18; break;
    case BTN_ZOOM_IN: left = pc + 53; break;
    case BTN_TIME: left = rect.right - 36; break;
    default: return CRect();
    }
    return CRect(left, rect.bottom - 35, left + 32, rect.bottom - 3);
}

int32_t Tav_Trend::GetButtonId(int button) const
{
    return button >= 0 && button < kButtons ? buttonIds_[size_t(button)] : -1;
}

BtmButton* Tav_Trend::GetButton(int button) const
{
    return button >= 0 && button < kButtons ? buttons_.at[size_t(button)].data() : nullptr;
}

int Tav_Trend::IsButtonEnabled(int button) const
{
    return button >= 0 && button < kButtons ? buttonEnabled_[size_t(button)] : 0;
}

// The order counts: ids first, since CreateButtons makes nothing while one is missing, then the
// widgets, then their state, since EnableButtons can only reach widgets that exist.
void Tav_Trend::PlaceButtons(Dc& dc)
{
    ElementHost& host = ElementHost::Current();
    if (!host.IsRunTime()) {
        DeleteButtons();
        return;
    }
    // Ids only for buttons that can be: a trend without the preview (the chart button's, one on a
    // printed page) leaves the screen's ids to the elements that need them.
    if (previewOn_ && !dc.IsPrinting()) {
        // Only an id that is still negative is asked for, so repeated draws keep the same ids and
        // the click connections made with them stay valid. Without a current screen the ids stay
        // -1.
        auto* screen = dynamic_cast<CurrentScreen*>(host.CurrentScreen());
        for (int32_t& id : buttonIds_)
            if (id < 0)
                id = screen ? screen->NewElementId() : -1;
    }
    CreateButtons(dc);
    EnableButtons();
}

void Tav_Trend::CreateButtons(Dc& dc)
{
    if (dc.IsPrinting())
        return;
    for (int32_t id : buttonIds_)
        if (id < 0)
            return;
    if (!previewOn_) {
        DeleteButtons();
        return;
    }
    CVitrel2View* view = CVitrel2View::GetActiveView();
    for (int b = 0; b < kButtons; ++b) {
        const CRect square = ButtonSquare(b);
        QPointer<BtmButton>& slot = buttons_.at[size_t(b)];
        // An existing widget is only moved and repainted. Its click was connected when it was
        // made; connecting again here would run the command twice for one click.
        if (slot) {
            slot->move(square.left, square.top);
            slot->update();
            continue;
        }
        // With no active view there is no parent for the widget; the slot stays empty and a later
        // draw tries again.
        if (!view)
            continue;
        auto* button = new BtmButton(view);
        const ButtonLook& look = kLooks[b];
        button->LoadBitmaps(look.up, look.down, look.disabled);
        button->move(square.left, square.top);
        button->SizeToContent();
        // The click goes to the view, which offers it to the elements of its screen by the id.
        const int id = buttonIds_[size_t(b)];
        // The lambda holds the view and the id by value, not the element, so it never reaches into
        // a deleted trend. The context object ends the connection when it is destroyed.
        QObject::connect(button, &QAbstractButton::clicked, view->ControlContext(),
                         [view, id] { view->OnControlClicked(id); });
        button->show();
        slot = button;
    }
}

void Tav_Trend::EnableButtons()
{
    if (!previewOn_)
        return;
    buttonEnabled_[BTN_OLDER] = 1;
    buttonEnabled_[BTN_NEWER] = previewActive_ ? 1 : 0;
    buttonEnabled_[BTN_OFF] = previewActive_ ? 1 : 0;
    // Zooming out raises the period and stops at 5. Zooming in lowers it and stops at 0 in the
    // live view but at 2 while browsing, because a browsed window is never opened with period 0 or
    // 1: the older, newer and time commands raise those to 2.
    buttonEnabled_[BTN_ZOOM_OUT] = period_ != 5 ? 1 : 0;
    buttonEnabled_[BTN_ZOOM_IN] = period_ != 0 && !(previewActive_ && period_ == 2) ? 1 : 0;
    buttonEnabled_[BTN_TIME] = previewActive_ ? 1 : 0;
    for (int b = 0; b < kButtons; ++b)
        if (BtmButton* button = buttons_.at[size_t(b)].data())
            button->setEnabled(buttonEnabled_[size_t(b)] != 0);
}

void Tav_Trend::DeleteButtons()
{
    for (QPointer<BtmButton>& button : buttons_.at)
        ReleaseButton(button);
}

// ---------------------------------------------------------------- hints

bool Tav_Trend::IsHot(int x, int y) const
{
    // A hit stores the hint and its state in the mutable fields that GetHint returns, so GetHint
    // is meaningful only after a true result here. A miss leaves the previous values in place.
    if (!previewOn_ || !GetRect().NormalizedRect().PtInRect({x, y}))
        return false;
    // On a narrow element the squares can overlap, as the time button is placed from the right
    // edge and the others from the plot's middle. The first match in kHotOrder wins, so time goes
    // before zoom in.
    for (Button b : kHotOrder) {
        if (!ButtonSquare(b).PtInRect({x, y}))
            continue;
        hintText_ = QString::fromUtf8(kLooks[b].hint);
        hintEnabled_ = b == BTN_OLDER ? 1 : buttonEnabled_[size_t(b)];
        return true;
    }
    return false;
}

int Tav_Trend::GetHint(QString& text) const
{
    text = hintText_;
    return hintEnabled_;
}

// ---------------------------------------------------------------- navigation

int Tav_Trend::OnControlCommand(int controlId)
{
    int button = -1;
    // Ids not yet given are -1 and are skipped, so a controlId of -1 cannot match a button.
    for (int b = 0; b < kButtons; ++b)
        if (buttonIds_[size_t(b)] >= 0 && buttonIds_[size_t(b)] == controlId)
            button = b;
    if (button < 0)
        return 0;

    switch (button) {
    case BTN_ZOOM_IN:
    case BTN_ZOOM_OUT: {
        const bool in = button == BTN_ZOOM_IN;
        // Zooming in needs 1-5 and zooming out 0-4, which keeps the result within 0-5. Outside
        // that the click still counts as handled, but nothing changes.
        if (in ? (period_ < 1 || period_ > 5) : (period_ < 0 || period_ > 4))
            return 1;
        period_ += in ? -1 : 1;
        for (TagTrend& pen : pens_)
            pen.Clear();
        // The end of the browsed window stays and only its start moves. With the end at 12:00,
        // going from 8 to 16 hours moves the start from 04:00 to 20:00 the day before.
        if (previewActive_)
            windowStart_ = WallClock::Add(windowEnd_, 0, -int64_t(SpanMinutes()) * 60);
        if (TrendServices* services = PreviewServices())
            services->UpdateAllViews();
        return 1;
    }
    case BTN_OLDER: {
        if (!previewActive_ && !windowEnd_.isValid())
            windowEnd_ = TrendNow();   // never drawn yet: the live window ends now
        previewActive_ = 1;
        if (period_ == 0 || period_ == 1)
            period_ = 2;
        // Measured after the period was raised, or the step would use the old, shorter span. With
        // a 60 minute span and a live window ending at 14:37:20, the new window runs from 12:37 to
        // 13:37.
        const int64_t span = int64_t(SpanMinutes()) * 60;
        windowEnd_ = WallClock::Add(windowEnd_, 0, -span);
        TruncateToMinute(windowEnd_);
        windowStart_ = WallClock::Add(windowEnd_, 0, -span);
        Restart();
        return 1;
    }
    case BTN_NEWER: {
        if (period_ == 0 || period_ == 1)
            period_ = 2;
        const int64_t span = int64_t(SpanMinutes()) * 60;
        const QDateTime now = TrendNow();
        windowEnd_ = WallClock::Add(windowEnd_, 0, span);
        // The window cannot pass the present. With a 60 minute span, an end of 13:37 and the time
        // now 14:10, the step to 14:37 is cut to 14:10 and the start becomes 13:10. Browsing stays
        // on even then; only BTN_OFF ends it here.
        if (!windowEnd_.isValid() || windowEnd_ > now)
            windowEnd_ = now;
        TruncateToMinute(windowEnd_);
        windowStart_ = WallClock::Add(windowEnd_, 0, -span);
        Restart();
        return 1;
    }
    case BTN_OFF:
        previewActive_ = 0;
        cursorX_ = 0;
        cursorXDrawn_ = 0;
        Restart();
        return 1;
    case BTN_TIME:
        // Raised before the dialog, because ChooseWindowEnd works out the window's start from the
        // period.
        if (period_ == 0 || period_ == 1)
            period_ = 2;
        ChooseWindowEnd();
        // The element may be gone by now (a script changed the screen while the dialog was open).
        return 1;
    default:
        return 0;
    }
}

void Tav_Trend::ChooseWindowEnd()
{
    ElementHost& host = ElementHost::Current();
    XTrendTime dialog(host.Window());
    dialog.SetTime(windowEnd_);
    // The modal dialog runs its own event loop, in which this element may be deleted. The weak
    // pointer is a local, so it can be tested afterwards without touching a member; that test has
    // to come before any use of the element.
    const std::weak_ptr<int> alive = life_;
    const int result = UiServices::Get().RunModal(dialog);
    if (alive.expired() || result != QDialog::Accepted)
        return;
    QDateTime end = dialog.GetTime();
    const QDateTime now = TrendNow();
    // A time in the future is pulled back to now, the same limit that the newer button keeps.
    if (end > now)
        end = now;
    TruncateToMinute(end);
    windowEnd_ = end;
    windowStart_ = WallClock::Add(end, 0, -int64_t(SpanMinutes()) * 60);
    Restart();
}

// ---------------------------------------------------------------- cursor

void Tav_Trend::OnMouseUp(int keyFlags, int x, int y)
{
    (void)keyFlags;
    if (!previewOn_ || !previewActive_ || !archiveCursorOn_ || !plotRect_.PtInRect({x, y}))
        return;
    cursorX_ = x;
    // The plot is divided into 61 samples for period 2 and 97 for the other periods. With a plot
    // from 100 to 500 and x at 300, period 2 gives 200 * 61 / 400 = 30 and period 3 gives 200 * 97
    // / 400 = 48. The hit test above has ruled out an empty plot, so the width is not zero.
    const int64_t n = period_ == 2 ? 61 : 97;
    const int64_t index = (int64_t(x) - plotRect_.left) * n / (int64_t(plotRect_.right) - plotRect_.left);
    cursorIndex_ = index < 0 || index > n ? 0 : int32_t(index);
}

void Tav_Trend::DrawCursor(Dc& dc, int x, bool erase)
{
    // Erasing paints the line in the background colour, so whatever it crossed, such as the grid,
    // has to be drawn again by other code. In print x is scaled here, while y is only a
    // placeholder for the call, and the width stays at least 1.
    int width = 1;
    if (dc.IsPrinting()) {
        ElementHost& host = ElementHost::Current();
        width = std::max(1, TruncatedInt(host.GetPrintScale()));
        int y = 0;
        host.ScaleForPrint(x, y);
    }
    const DcPen previous = dc.SelectPen(DcPen::Solid(width, erase ? backColor_ : cursorColor_));
    dc.MoveTo(x, plotRect_.top);
    dc.LineTo(x, plotRect_.bottom);
    dc.SelectPen(previous);
}

// ---------------------------------------------------------------- editor menu, double click

void Tav_Trend::ContextMenu(int x, int y)
{
    // The menu may delete this element: nothing of it is touched after the command.
    TrendMenu(ElementHost::Current(), *this).Run(x, y);
}

void Tav_Trend::OnDblClick(int x, int y)
{
    ElementHost& host = ElementHost::Current();
    if (!host.IsRunTime() || !GetTrackRect().NormalizedRect().PtInRect({x, y}))
        return;
    // Both the sheet and the saving are followed by a test that the element still exists, so a
    // call that ends it leads straight out. Restart also runs after a cancelled sheet; only the
    // saving depends on OK.
    const std::weak_ptr<int> alive = life_;
    const int accepted = Edit();
    if (alive.expired())
        return;
    if (accepted == 1)
        host.SaveScreen();
    if (alive.expired())
        return;
    Restart();
}
