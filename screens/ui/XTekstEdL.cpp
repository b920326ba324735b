/*
 * Runs the multi-line text box on the same form and window helpers as XTekstEd. QPlainTextEdit
 * neither limits its length nor treats Enter as OK, so both are added here: eventFilter catches
 * the key, and two change signals drive KeepToLimit. The form is loaded into the edit at the first
 * show and written back only in accept().
 */
#include "screens/ui/XTekstEdL.h"
#include "screens/ElementHost.h"
#include "screens/ui/XTekstEd.h"
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

XTekstEdL::XTekstEdL(QWidget* parent) : QDialog(parent)
{
    TekstEdBox::MakeCaptionless(this);
    form_.SetProject(ElementHost::Current().Project());

    edit_ = new QPlainTextEdit(this);
    edit_->setTabChangesFocus(true);
    // 183 by 62 dialog units.
    const QFontMetrics metrics = edit_->fontMetrics();
    edit_->setFixedSize(metrics.averageCharWidth() * 183 / 4, metrics.height() * 62 / 8);
    edit_->installEventFilter(this);
    // This signal only notes where the text changed; the trimming waits for textChanged, which
    // follows it and carries no position of its own.
    connect(edit_->document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        lastPosition_ = position;
        lastAdded_ = added;
    });
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] { KeepToLimit(lastPosition_, lastAdded_); });
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this, &XTekstEdL::accept);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(edit_, 1);
    layout->addWidget(ok_, 0, Qt::AlignTop);
    setTabOrder(edit_, ok_);
}

void XTekstEdL::showEvent(QShowEvent* event)
{
    if (!opened_) {
        opened_ = true;
        // Cut before loading, so the load itself gives KeepToLimit nothing to trim.
        edit_->setPlainText(form_.GetText().left(form_.Limit()));
        edit_->selectAll();
        edit_->ensureCursorVisible();
        edit_->setFocus();
        TekstEdBox::MoveToPosition(this, form_);
    }
    QDialog::showEvent(event);
}

bool XTekstEdL::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Returning true for a plain Enter keeps the edit from also inserting a line break.
        if (enter && !(key->modifiers() & Qt::ControlModifier)) {
            accept();
            return true;
        }
        if (enter) {
            // Ctrl+Enter: the line break a plain Enter would have made.
            edit_->insertPlainText(QStringLiteral("\n"));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void XTekstEdL::KeepToLimit(int position, int added)
{
    // characterCount() includes the document's closing paragraph separator, hence the -1. Removing
    // text below raises the signals again, but then nothing is left over the limit and the nested
    // call returns.
    const int excess = edit_->document()->characterCount() - 1 - form_.Limit();
    if (excess <= 0 || added <= 0)
        return;
    // The end of what was just typed or pasted goes, as a full edit refuses it.
    QTextCursor cursor(edit_->document());
    const int end = position + added;
    // With limit 10, 8 characters present and 5 pasted at position 3, excess is 3 and end is 8:
    // positions 5 to 7 go and the first two pasted characters stay. The max keeps the cut from
    // reaching text before the insertion.
    cursor.setPosition(std::max(position, end - excess));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void XTekstEdL::accept()
{
    form_.Store(edit_->toPlainText());
    QDialog::accept();
}
