#pragma once
#include "platform/DcTypes.h"
#include <QListWidget>

// A list of line widths, each item drawn as a sample line of its width, kept in ascending order.
class CPenLst : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kItemHeight = 20;
    // The sample line runs this far in from the item's left, right and top.
    static constexpr int kLineInset = 10;
    static constexpr COLORREF kSelectedFill = 0x800000;   // navy

    explicit CPenLst(QWidget* parent = nullptr);
    // Adds an item for the width in its place; gives its row.
    int AddWidth(int width);
    // The width of the item in the row; 0 for no such row.
    int WidthAt(int row) const;
    // The row of the selected item; -1 when none is selected.
    int SelectedRow() const;
};
