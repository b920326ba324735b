/*
 * Edits one text and one whole number side by side. The caller fills the fields with SetElement,
 * runs the dialog and reads them with GetElement; accept keeps the dialog open until the number
 * can be read, so the values are meaningful only after OK.
 */
#include "core/ui/XListaElem.h"
#include "platform/Prompt.h"
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XListaElem::XListaElem(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Właściwości elementu listy"));
    text_ = new QLineEdit(this);
    text_->setMaxLength(kMaxText);
    value_ = new QLineEdit(this);
    auto* row = new QHBoxLayout;
    row->addWidget(text_, 3);
    row->addWidget(new QLabel(QStringLiteral("="), this));
    row->addWidget(value_, 1);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XListaElem::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XListaElem::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void XListaElem::SetElement(const QString& text, int32_t value)
{
    // The text is cut to the same limit as typing: of 40 characters the first 32 are shown.
    text_->setText(text.left(kMaxText));
    value_->setText(QString::number(value));
}

void XListaElem::GetElement(QString& text, int32_t& value) const
{
    text = text_->text();
    // toInt gives 0 for text that is not a number, which after OK cannot happen because accept has
    // tested the same trimmed text.
    value = value_->text().trimmed().toInt();
}

void XListaElem::accept()
{
    bool ok = false;
    // Only the flag matters here. " 12 " passes, while an empty field, "12.5" and 2147483648, one
    // above the largest int, are refused.
    value_->text().trimmed().toInt(&ok);
    if (!ok) {
        Prompt::Show(QStringLiteral("Wprowadź liczbę całkowitą."), Prompt::Ok | Prompt::IconWarning);
        value_->setFocus();
        value_->selectAll();
        return;
    }
    QDialog::accept();
}
