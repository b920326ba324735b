/*
 * Shows one block record as a form and writes it back on OK. Either setter reloads the controls
 * through BlockForm, so the document and the block may be given in any order, but a block must be
 * set before the dialog can run. While the dialog is open the edits live only in the controls.
 * Accepting reads them into a fresh BlockForm, checks the numbers one after another, and only then
 * touches the record.
 */
#include "core/ui/XBlokDlg.h"
#include "core/BazaDocument.h"
#include "core/BlokRec.h"
#include "core/PointsDatabase.h"
#include "platform/DialogCheck.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XBlokDlg::XBlokDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Blok: "));
    type_ = new QComboBox(this);
    type_->setEditable(true);
    // The user may type a text that is not in the list; NoInsert keeps it out of the entries.
    type_->setInsertPolicy(QComboBox::NoInsert);
    type_->addItems(BlockForm::TypeChoices());
    channel_ = new QLabel(this);
    start_ = new QLineEdit(this);
    count_ = new QLineEdit(this);
    period_ = new QLineEdit(this);
    unsigned_ = new QCheckBox(QStringLiteral("Wartości bez znaku"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("typ:"), this), 0, 0);
    grid->addWidget(type_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("kanał:"), this), 1, 0);
    grid->addWidget(channel_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("adres:"), this), 2, 0);
    grid->addWidget(start_, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("rozmiar:"), this), 3, 0);
    grid->addWidget(count_, 3, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Okres:"), this), 4, 0);
    grid->addWidget(period_, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("[sek.]"), this), 4, 2);
    grid->addWidget(unsigned_, 5, 0, 1, 3);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("Koniec"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XBlokDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XBlokDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void XBlokDlg::SetDocument(BazaDocument* document)
{
    document_ = document;
    Load();
}

void XBlokDlg::SetBlock(int, BlokRec* block)
{
    block_ = block;
    Load();
}

void XBlokDlg::Load()
{
    if (!block_)
        return;
    // Without a document the form is built with a null database; a later SetDocument loads the
    // block again.
    const BlockForm f = BlockForm::FromRecord(*block_, document_ ? &document_->Database() : nullptr);
    setWindowTitle(BlockForm::Caption(*block_));
    // An unlisted type gives index -1, which leaves the type field empty rather than showing a
    // near match, such as one differing only in case.
    type_->setCurrentIndex(type_->findText(f.type, Qt::MatchExactly | Qt::MatchCaseSensitive));
    channel_->setText(f.channel);
    start_->setText(QString::number(f.start));
    count_->setText(QString::number(f.count));
    period_->setText(QString::number(f.period));
    unsigned_->setChecked(f.unsignedValues);
}

QLineEdit* XBlokDlg::EditOf(BlockForm::Field field) const
{
    switch (field) {
    case BlockForm::Start: return start_;
    case BlockForm::Count: return count_;
    case BlockForm::Period: return period_;
    }
    return nullptr;
}

int XBlokDlg::exec()
{
    if (!block_) {
        // Makes result() agree with the returned value, even if an earlier run was accepted.
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

void XBlokDlg::accept()
{
    if (!block_) {
        reject();
        return;
    }
    BlockForm f;
    f.type = type_->currentText();
    f.unsignedValues = unsigned_->isChecked();
    // The count's range follows the type being written, so the type is read first.
    for (BlockForm::Field field : {BlockForm::Start, BlockForm::Count, BlockForm::Period}) {
        const FieldRange range = f.RangeOf(field, block_->type);
        int value = 0;
        // A number that fails its check ends the method with the dialog still open; the record is
        // untouched, as even the fields that passed are held only in f.
        if (!DialogCheck::IntInRange(EditOf(field), range.min, range.max, value))
            return;
        f.SetNumber(field, value);
    }
    f.WriteTo(*block_);
    QDialog::accept();
}
