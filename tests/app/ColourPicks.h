#pragma once
#include "common/TestUi.h"
#include "platform/DcTypes.h"
#include <QColorDialog>
#include <functional>

// Answers the colour dialog for its life span: the answer is given the colour the real dialog
// opened on, may change it, and gives true for OK.
class ColourPicks : public TestUi {
public:
    using Answer = std::function<bool(COLORREF& colour)>;
    explicit ColourPicks(Answer answer)
    {
        OnDialog<QColorDialog>([answer = std::move(answer)](QColorDialog& dialog) {
            const QColor shown = dialog.currentColor();
            COLORREF colour = RGB(shown.red(), shown.green(), shown.blue());
            const bool ok = answer(colour);
            dialog.setCurrentColor(QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
    }
};
