/*
 * Asks the operator for one value: the widgets are built here, while the title, the starting text
 * and the verdict on the entry come from the NewValueForm member. Callers set the form up between
 * construction and the first show, because that show copies the form's caption and text into the
 * widgets. OK goes through accept, which closes the dialog only when the form takes the text.
 */
#include "screens/ui/XNewValue.h"
#include "screens/ElementHost.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XNewValue::XNewValue(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Nowa wartość parametru"));
    form_.SetProject(ElementHost::Current().Project());

    auto* label = new QLabel(QStringLiteral("ustaw:"), this);
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(NewValueForm::kMaxChars);
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 16);
    label->setBuddy(edit_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &XNewValue::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XNewValue::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    setTabOrder(edit_, ok_);
    setTabOrder(ok_, cancel_);
}

void XNewValue::showEvent(QShowEvent* event)
{
    // Only the first show fills the edit, so a dialog hidden and shown again keeps what was typed.
    if (!opened_) {
        opened_ = true;
        setWindowTitle(form_.Caption());
        edit_->setText(form_.StartText());
        edit_->selectAll();
        edit_->setFocus();
    }
    QDialog::showEvent(event);
}

void XNewValue::accept()
{
    if (!form_.Accept(edit_->text())) {
        // The message was shown; the operator corrects what he typed.
        edit_->setFocus();
        edit_->selectAll();
        return;
    }
    QDialog::accept();
}
