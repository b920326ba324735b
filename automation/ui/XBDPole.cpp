/*
 * Edits one table field through a form object that holds the values while the widgets only mirror
 * it. Show writes the form into the widgets and Take reads them back, either leniently when the
 * type changes or with checks on OK. GetField reads the form, not the widgets, so its caller
 * should use it after the dialog was accepted. A type click already stores the entries in the
 * form, and cancelling does not undo that.
 */
#include "automation/ui/XBDPole.h"
#include "platform/DialogCheck.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstdint>

XBDPole::XBDPole(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Właściwości Pola Tabelki "));
    name_ = new QLineEdit(this);
    size_ = new QLineEdit(this);
    size_->setMaximumWidth(80);
    indexed_ = new QCheckBox(QStringLiteral("Pole indeksowane"), this);
    shown_ = new QCheckBox(QStringLiteral("W okienku przeglądania poz.:"), this);
    position_ = new QLineEdit(this);
    position_->setMaximumWidth(60);
    caption_ = new QLineEdit(this);
    formatLabel_ = new QLabel(QStringLiteral("format:"), this);
    format_ = new QComboBox(this);
    // The position in this list is the stored format number, so "123.45" is 2.
    format_->addItems({QStringLiteral("12345"), QStringLiteral("1234.5"), QStringLiteral("123.45"), QStringLiteral("12.345")});

    auto* typeBox = new QGroupBox(QStringLiteral("typ:"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    types_ = new QButtonGroup(this);
    const char* const words[] = {"tekst", "liczba", "data", "float", "data i czas"};
    for (int i = 0; i < 5; ++i) {
        auto* button = new QRadioButton(QString::fromUtf8(words[i]), typeBox);
        // The button's id is the stored type number, which makes the order of the words
        // significant: "data" is 2.
        types_->addButton(button, i);
        typeLayout->addWidget(button);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("nazwa:"), name_);
    form->addRow(QStringLiteral("rozmiar:"), size_);
    auto* shownRow = new QHBoxLayout;
    shownRow->addWidget(shown_);
    shownRow->addWidget(position_);
    shownRow->addStretch(1);
    form->addRow(indexed_);
    form->addRow(shownRow);
    form->addRow(formatLabel_, format_);
    form->addRow(QStringLiteral("tytuł:"), caption_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 1);
    columns->addWidget(typeBox);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &XBDPole::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XBDPole::reject);
    // idClicked comes from clicks and not from setChecked, so Show can check a button without
    // running OnType again.
    connect(types_, &QButtonGroup::idClicked, this, &XBDPole::OnType);
    Show();
}

void XBDPole::SetField(const QString& name, int32_t type, int32_t size, int32_t shown, int32_t position,
                       int32_t indexed, int32_t format)
{
    form_.Set(name, type, size, shown, position, indexed, format);
    Show();
}

void XBDPole::GetField(QString& name, int32_t& type, int32_t& size, int32_t& shown, int32_t& position,
                       int32_t& indexed, int32_t& format) const
{
    name = form_.name;
    type = form_.type;
    size = form_.size;
    shown = form_.shown;
    position = form_.position;
    indexed = form_.indexed;
    format = form_.format;
}

void XBDPole::showEvent(QShowEvent* event)
{
    // SetCaption changes only the form, so the widgets are filled again here before the dialog
    // appears.
    Show();
    QDialog::showEvent(event);
    name_->setFocus();
}

void XBDPole::Show()
{
    name_->setText(form_.name);
    size_->setText(QString::number(form_.size));
    indexed_->setChecked(form_.indexed != 0);
    shown_->setChecked(form_.shown != 0);
    position_->setText(QString::number(form_.position));
    if (QAbstractButton* button = types_->button(form_.type))
        button->setChecked(true);
    // A format outside 0 to 3 is shown as the first entry, and the next Take then stores 0.
    format_->setCurrentIndex(form_.format >= 0 && form_.format < 4 ? form_.format : 0);
    caption_->setText(form_.caption);
    size_->setEnabled(form_.SizeEditable());
    format_->setVisible(form_.FormatVisible());
    formatLabel_->setVisible(form_.FormatVisible());
}

// The entries into the form; with check, refused entries keep the dialog open.
bool XBDPole::Take(bool check)
{
    QString name = name_->text();
    int size = form_.size;
    int position = form_.position;
    if (check) {
        // All checks work on local values and return before the form is written, so a refused
        // entry leaves the form unchanged.
        if (!DialogCheck::MaxChars(name_, BDPoleForm::kMaxName, name))
            return false;
        // The name rule is optional, and calling an empty std::function would throw, so it is
        // tested first.
        if (const QString refused = nameCheck_ ? nameCheck_(name) : QString(); !refused.isEmpty()) {
            DialogCheck::Refuse(name_, refused);
            return false;
        }
        if (!DialogCheck::IntInRange(size_, 1, 255, size))
            return false;
        if (!DialogCheck::IntInRange(position_, INT32_MIN, INT32_MAX, position))
            return false;
    } else {
        bool ok = false;
        const int typed = size_->text().toInt(&ok);
        // Without checks, text that is no number keeps the form's value: "12x" over a size of 10
        // leaves 10.
        if (ok)
            size = typed;
        const int at = position_->text().toInt(&ok);
        if (ok)
            position = at;
    }
    form_.name = name;
    form_.size = size;
    form_.position = position;
    form_.indexed = indexed_->isChecked() ? 1 : 0;
    form_.shown = shown_->isChecked() ? 1 : 0;
    // checkedId is -1 when no button is checked, and the form's type then stays.
    form_.type = types_->checkedId() >= 0 ? types_->checkedId() : form_.type;
    form_.format = format_->currentIndex();
    form_.caption = caption_->text();
    return true;
}

void XBDPole::OnType(int type)
{
    // The entries are taken first because Show rewrites every widget from the form, and a name
    // just typed would be lost. The clicked button is already checked by now, so Take has stored
    // the new type before ChooseType runs.
    Take(false);
    form_.ChooseType(type);
    Show();
}

void XBDPole::accept()
{
    // Returning without the base accept is what keeps the dialog open after a refusal.
    if (!Take(true))
        return;
    QDialog::accept();
}
