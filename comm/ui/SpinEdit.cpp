/*
 * Joins a line edit with two small arrow buttons that step its number. Both arrows go through
 * Step, which reads the text afresh, so the edit's text is the only value kept.
 */
#include "comm/ui/SpinEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

SpinEdit::SpinEdit(FieldRange range, QWidget* parent)
    : QWidget(parent), range_(range)
{
    edit_ = new QLineEdit(this);
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    for (QToolButton* b : { up_, down_ }) {
        // Clicking an arrow leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRepeat(true);
        b->setFixedSize(14, 10);
    }
    connect(up_, &QToolButton::clicked, this, [this] { Step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    layout->addWidget(edit_, 1);
    layout->addLayout(arrows);
    setFocusProxy(edit_);
}

void SpinEdit::SetValue(int value) { edit_->setText(QString::number(value)); }

void SpinEdit::Step(int delta)
{
    bool ok = false;
    const int value = edit_->text().trimmed().toInt(&ok);
    // With a range of 1 to 31, "abc" gives 1 on up and 31 on down; a typed 50 stepped down becomes
    // 49 and is then clamped to 31.
    const int start = ok ? value + delta : (delta > 0 ? range_.min : range_.max);
    SetValue(std::clamp(start, range_.min, range_.max));
}
