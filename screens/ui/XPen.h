#pragma once
#include <QDialog>

class CPenLst;
class QPushButton;

// "Właściwości pióra": a line width from 1 to 10, chosen on a list of sample lines.
class XPen : public QDialog {
    Q_OBJECT
public:
    explicit XPen(QWidget* parent = nullptr);
    // Selects the width's line; a width the list does not offer selects nothing.
    void SetWidth(int width);
    int GetWidth() const { return width_; }

    CPenLst* PenList() const { return list_; }
    QPushButton* OkButton() const { return ok_; }

    // The selected line's width becomes the width; with nothing selected the width stays.
    void accept() override;

private:
    int width_ = 1;
    CPenLst* list_;
    QPushButton* ok_;
};
