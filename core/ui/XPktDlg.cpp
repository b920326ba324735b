/*
 * Edits the settings of one point. SetPoint turns the record into a PointForm and spreads it over
 * the controls; accept builds a new form from the controls, checks its numbers one by one and
 * writes it to the record at the end. The record and the document are kept as plain pointers
 * between the two steps, so both must stay valid until the dialog has closed.
 */
#include "core/ui/XPktDlg.h"
#include "core/BazaDocument.h"
#include "core/PktRec.h"
#include "core/PointsDatabase.h"
#include "platform/DialogCheck.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XPktDlg::XPktDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Punkt i/o:"));
    auto* box = new QGroupBox(QStringLiteral("Punkt i/o:"), this);
    register_ = new QLineEdit(box);
    range_ = new QLabel(box);
    auto* boxRow = new QHBoxLayout(box);
    boxRow->addWidget(register_);
    boxRow->addWidget(range_, 1);

    unit_ = new QComboBox(this);
    unit_->setEditable(true);
    // Units can be typed freely, but pressing Enter does not add the typed text to the list of
    // choices.
    unit_->setInsertPolicy(QComboBox::NoInsert);
    format_ = new QComboBox(this);
    format_->addItems(PointForm::FormatChoices());
    lower_ = new QLineEdit(this);
    upper_ = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("jednostka:"), unit_);
    form->addRow(QStringLiteral("format:"), format_);
    form->addRow(QStringLiteral("zakres dolny:"), lower_);
    form->addRow(QStringLiteral("zakres górny:"), upper_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XPktDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XPktDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void XPktDlg::SetPoint(PktRec* point, BazaDocument* document, int index)
{
    point_ = point;
    document_ = document;
    // The pointers are stored before this test, so a missing one also replaces an earlier point
    // and makes exec end as cancelled.
    if (!point_ || !document_)
        return;
    const PointForm f = PointForm::FromRecord(*point_, document_->Database());
    setWindowTitle(PointForm::Caption(*point_, index));
    // Remembered because accept starts from an empty form and cannot learn this from the controls.
    inBlock_ = f.inBlock;
    register_->setVisible(f.inBlock);
    register_->setText(QString::number(f.reg));
    range_->setText(f.range);
    // addItems appends, so without clearing, a second SetPoint would leave the units of the
    // previous point in the list.
    unit_->clear();
    unit_->addItems(f.units);
    // The first entry with exactly the point's name; no unit leaves the field empty.
    unit_->setCurrentIndex(f.unit.isEmpty() ? -1 : unit_->findText(f.unit, Qt::MatchExactly | Qt::MatchCaseSensitive));
    // findText gives -1 for a format that is not among the choices, which leaves no format
    // selected.
    format_->setCurrentIndex(format_->findText(f.format, Qt::MatchExactly | Qt::MatchCaseSensitive));
    lower_->setText(QString::number(f.lower));
    upper_->setText(QString::number(f.upper));
}

// Ties each numeric field of the form to its line edit, so that accept can check them all in one
// loop.
QLineEdit* XPktDlg::EditOf(PointForm::Field field) const
{
    switch (field) {
    case PointForm::Register: return register_;
    case PointForm::Lower: return lower_;
    case PointForm::Upper: return upper_;
    }
    return nullptr;
}

int XPktDlg::exec()
{
    if (!point_ || !document_) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void XPktDlg::accept()
{
    if (!point_ || !document_) {
        reject();
        return;
    }
    PointForm f;
    // Set before the loop, because the form itself is asked which fields are in use.
    f.inBlock = inBlock_;
    f.unit = unit_->currentText();
    f.format = format_->currentText();
    for (PointForm::Field field : f.UsedFields()) {
        const FieldRange range = PointForm::RangeOf(field);
        int value = 0;
        // The first number out of its range ends the attempt with the dialog still open. Nothing
        // has reached the record by then, since the values gather in the local form.
        if (!DialogCheck::IntInRange(EditOf(field), range.min, range.max, value))
            return;
        f.SetNumber(field, value);
    }
    // The only write to the record, made once every used field has passed.
    f.WriteTo(*point_, document_->Database());
    QDialog::accept();
}
