#pragma once
#include "core/Adres.h"
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class BazaDocument;

// What the text dialogs (XTekstEd, XTekstEdL) do, without their widgets: the text, the character
// limit, where the caption-less box goes and what OK stores.
class TekstEdForm {
public:
    static constexpr int kDefaultMaxLength = 32;
    // The limit of a maximum length of 0 (or less): the largest an edit takes.
    static constexpr int kLargestLimit = 32767;

    void SetProject(BazaDocument* project) { project_ = project; }
    void SetText(const QString& text) { text_ = text; }
    const QString& GetText() const { return text_; }
    // The box's top-left corner in the parent's coordinates (the view's: the clicked element's
    // corner); a negative x or y leaves the box where the window system puts it.
    void SetPosition(int x, int y)
    {
        x_ = x;
        y_ = y;
    }
    bool HasPosition() const { return x_ >= 0 && y_ >= 0; }
    QPoint Position() const { return {x_, y_}; }
    void SetMaxLength(int n) { maxLength_ = n; }
    // As given (0: the largest limit).
    int GetMaxLength() const { return maxLength_; }
    // The edit's character limit.
    int Limit() const { return maxLength_ > 0 ? maxLength_ : kLargestLimit; }
    void SetAddress(Adres address) { address_ = address; }
    Adres GetAddress() const { return address_; }

    // Where a box of that size goes when its corner should be at wanted (screen coordinates): moved
    // left and up as far as needed to lie inside the screen's area, but never past its left or top.
    static QPoint Place(const QPoint& wanted, const QSize& size, const QRect& screen);

    // OK: the text to the text point (a text point not in use, the operator's name and any other
    // address keep nothing).
    void Store(const QString& text);

private:
    BazaDocument* project_ = nullptr;
    QString text_;
    int x_ = -1;
    int y_ = -1;
    int maxLength_ = kDefaultMaxLength;
    Adres address_ = -1;
};
