#pragma once
#include "core/ui/FieldRange.h"
#include <QWidget>

class QLineEdit;
class QToolButton;

// An edit with up and down arrows bound to it: the arrows step its number within the range, while
// whatever is typed stays as typed until the dialog checks it.
class SpinEdit : public QWidget {
    Q_OBJECT
public:
    SpinEdit(FieldRange range, QWidget* parent = nullptr);

    QLineEdit* Edit() const { return edit_; }
    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }
    void SetValue(int value);
    // One step up (+1) or down (-1); a text that is no number starts from the range's end.
    void Step(int delta);

private:
    FieldRange range_;
    QLineEdit* edit_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};
