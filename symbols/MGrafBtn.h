#pragma once
#include "CV2grafLib.h"
#include "V2grafExport.h"
#include "platform/DcTypes.h"
#include <QPushButton>

class Dc;

// A push button that previews one object type with a facade of its own (the symbol picker's
// preview). It always looks pressed; the owner repaints it (update()) after SetObjType.
class V2GRAF_API MGrafBtn : public QPushButton {
public:
    // What a paint asks of DrawItem.
    static constexpr unsigned ODA_DRAWENTIRE = 0x1;
    static constexpr unsigned ODA_SELECT = 0x2;
    static constexpr unsigned ODA_FOCUS = 0x4;

    explicit MGrafBtn(QWidget* parent = nullptr);
    ~MGrafBtn() override;

    // -1: nothing but the pressed frame and the grey field.
    void SetObjType(int type) { m_objType = type; }
    int GetObjType() const { return m_objType; }

    // Paints the preview into rect; nothing for a selection or focus change.
    virtual void DrawItem(Dc* dc, const CRect& rect, unsigned itemAction);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_objType = -1;
    CV2grafLib m_lib;
};
