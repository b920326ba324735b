/*
 * Paints a button as a symbol preview. Each paint event wraps its QPainter in a Dc and calls
 * DrawItem, which draws frame and field and then lets m_lib draw the symbol inside. QPushButton's
 * own painting is not called, so the button's text does not appear.
 */
#include "MGrafBtn.h"
#include "Obiekt.h"
#include "platform/Dc.h"
#include <QPaintEvent>
#include <QPainter>

namespace {
constexpr COLORREF kGrey = 0x808080;
// COLORREF holds blue in its highest colour byte, so this is blue 128 without red or green.
constexpr COLORREF kDarkBlue = 0x800000;
}

MGrafBtn::MGrafBtn(QWidget* parent) : QPushButton(parent) {}

MGrafBtn::~MGrafBtn() = default;

void MGrafBtn::DrawItem(Dc* dc, const CRect& rect, unsigned itemAction)
{
    if (itemAction & (ODA_SELECT | ODA_FOCUS))
        return;
    CRect frame = rect;
    dc->DrawFrameControl(frame, Dc::DFC_BUTTON, Dc::DFCS_BUTTONPUSH | Dc::DFCS_PUSHED);
    CRect field = rect;
    field.DeflateRect(2);
    dc->FillRect(field, DcBrush::Solid(kGrey));
    // A new symbol with its defaults at every paint.
    m_lib.SetObjectType(m_objType);
    // Rectangle and colours have to follow SetObjectType, which discards the symbol that held the
    // earlier ones.
    m_lib.SetObjRect(field);
    m_lib.SetBackColor(kGrey);
    m_lib.SetForeColor(kDarkBlue);
    m_lib.Draw(dc, RYS_PELNY);
}

void MGrafBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Dc dc(&painter);
    DrawItem(&dc, CRect::FromQRect(rect()), ODA_DRAWENTIRE);
}
