/*
 * Prompts for one line of text. The setters only store values; the show event copies them into the
 * window, so they must be called before it is shown. accept tests the length, then the owner's
 * rule, and stores the text only when both pass, so after a cancel GetText still returns the
 * preset.
 */
#include "core/ui/XNazwaProf.h"
#include "platform/DialogCheck.h"
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

XNazwaProf::XNazwaProf(QWidget* parent) : QDialog(parent)
{
    edit_ = new QLineEdit(this);
    edit_->setMinimumWidth(260);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XNazwaProf::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XNazwaProf::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(buttons);
    setTabOrder(edit_, ok_);
    setTabOrder(ok_, cancel_);
}

void XNazwaProf::showEvent(QShowEvent* event)
{
    setWindowTitle(caption_);
    // A longer name given to the prompt is shown whole (not cut behind the user's back); typing
    // cannot lengthen it and OK refuses it until it fits.
    edit_->setMaxLength(std::max<int>(maxLength_, text_.size()));
    // Set after the limit, because QLineEdit cuts its text to the maximum in force. For a name of
    // 45 characters and a limit of 40 the field allows 45.
    edit_->setText(text_);
    edit_->selectAll();
    edit_->setFocus();
    QDialog::showEvent(event);
}

void XNazwaProf::accept()
{
    QString text;
    // Tests against the owner's limit, not the possibly wider one of the field.
    if (!DialogCheck::MaxChars(edit_, maxLength_, text))
        return;
    // Without a rule the refusal is an empty string, which lets the text through.
    if (const QString refused = check_ ? check_(text) : QString(); !refused.isEmpty()) {
        DialogCheck::Refuse(edit_, refused);
        return;
    }
    text_ = text;
    QDialog::accept();
}
