#pragma once
#include "platform/DcTypes.h"
#include <QLineEdit>

// An edit line with its own text and background colours (the run-time control of edit fields).
class KolorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KolorEdit(QWidget* parent = nullptr);
    // Only stored: they take effect with CreateBrush.
    void SetColors(COLORREF background, COLORREF text);
    // The stored colours become the control's background and text.
    void CreateBrush();
    COLORREF GetBackground() const { return background_; }
    COLORREF GetTextColor() const { return text_; }

private:
    COLORREF text_ = 0;
    COLORREF background_ = 0xFFFFFF;
};
