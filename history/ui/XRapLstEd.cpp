/*
 * Shows the section's reports in a list and starts the dialogs that open, add, copy or delete
 * them. RapListEditor holds the sorted lines and does the work on the section, while this class
 * turns the selected row into a request and shows the result. Row numbers are valid only until the
 * editor's lines change, so after each change the widget is refilled and the row to select is
 * taken from the editor. New reports are edited as local objects and join the section after OK.
 */
#include "history/ui/XRapLstEd.h"
#include "history/ui/XRapForm.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "history/ui/XNetRap.h"
#include "history/ui/XRap.h"
#include "platform/PlainButton.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QVBoxLayout>

XRapLstEd::XRapLstEd(TpRaporty& section, QWidget* parent) : QDialog(parent), section_(section), editor_(section)
{
    setWindowTitle(QStringLiteral("Lista Raportów"));
    list_ = new QListWidget(this);
    open_ = new QPushButton(QStringLiteral("Otwórz"), this);
    open_->setDefault(true);
    end_ = PlainButton(QStringLiteral("Koniec"), this);
    new_ = PlainButton(QStringLiteral("Nowy"), this);
    network_ = PlainButton(QStringLiteral("Sieciowy"), this);
    copy_ = PlainButton(QStringLiteral("Kopiuj"), this);
    delete_ = PlainButton(QStringLiteral("Usuń"), this);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : { open_, new_, network_, copy_, delete_ })
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(end_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(560, 340);

    connect(open_, &QPushButton::clicked, this, &XRapLstEd::accept);
    connect(end_, &QPushButton::clicked, this, &QDialog::reject);
    connect(new_, &QPushButton::clicked, this, &XRapLstEd::OnNew);
    connect(network_, &QPushButton::clicked, this, &XRapLstEd::OnNetwork);
    connect(copy_, &QPushButton::clicked, this, &XRapLstEd::OnCopy);
    connect(delete_, &QPushButton::clicked, this, &XRapLstEd::OnDelete);
    connect(list_, &QListWidget::itemDoubleClicked, this, &XRapLstEd::accept);
    // Called last, when the list widget exists; an empty section asks for no selection with -1.
    ShowLines(editor_.Lines().empty() ? -1 : 0);
}

int XRapLstEd::Run(TpRaporty* section, QWidget* parent)
{
    if (!section)
        return QDialog::Rejected;
    XRapLstEd dialog(*section, parent);
    return UiServices::Get().RunModal(dialog);
}

int XRapLstEd::SelectedRow() const
{
    const QListWidgetItem* item = list_->currentItem();
    // Qt can keep a current item that is no longer selected, so both are checked before a row
    // counts as chosen.
    return item && item->isSelected() ? list_->row(item) : -1;
}

void XRapLstEd::ShowLines(int select)
{
    list_->clear();
    for (const RapListEditor::Line& line : editor_.Lines())
        list_->addItem(line.text);
    // The range check lets callers pass -1, or a row that is gone, to leave the list without a
    // chosen row.
    if (select >= 0 && select < list_->count())
        list_->setCurrentRow(select);
}

// Overrides the dialog's accept without calling QDialog::accept, so Enter, a double click and the
// open button edit a report and leave the list running. The list is closed through reject.
void XRapLstEd::accept()
{
    Tav_Raport* report = editor_.ReportAt(SelectedRow());
    if (!report)
        return;
    // The key is taken before editing because a new name can move the report in the sorted list.
    // If it goes from row 3 to row 0, RowOf finds it again by this key after Fill.
    const int id = report->GetKey();
    const int ok = RapListEditor::IsNetwork(*report) ? XNetRap::Edit(report, this, &section_) : XRap::Edit(report, section_, -1, this);
    // A cancelled edit returns here, so the list and its selection stay as they were.
    if (!ok)
        return;
    editor_.Fill();
    ShowLines(editor_.RowOf(id));
}

void XRapLstEd::OnNew()
{
    Tav_Raport report = RapListEditor::NewReport();
    // The report is a local object until OK, so cancelling adds nothing to the section. Add
    // returns the row to select.
    if (XRap::Edit(&report, section_, -1, this))
        ShowLines(editor_.Add(report));
}

void XRapLstEd::OnNetwork()
{
    Tav_Raport report = RapListEditor::NewNetworkReport();
    if (XNetRap::Edit(&report, this, &section_))
        ShowLines(editor_.Add(report));
}

void XRapLstEd::OnCopy()
{
    // A second copy of one report would take the first copy's name, and with it its files.
    if (const Tav_Raport* report = editor_.ReportAt(SelectedRow())) {
        const QString refused = XRapForm::CheckName(QStringLiteral("kopia ") + report->GetName(), &section_, nullptr);
        // Checked before Copy so that a refused name leaves the section unchanged. The null self
        // above means that no report is exempt from the name comparison.
        if (!refused.isEmpty()) {
            Prompt::Show(refused, Prompt::Ok | Prompt::IconWarning, QString(), this);
            return;
        }
    }
    const int row = editor_.Copy(SelectedRow());
    // A negative row means nothing was copied, and the present selection is kept.
    if (row >= 0)
        ShowLines(row);
}

void XRapLstEd::OnDelete()
{
    const int row = SelectedRow();
    // Without a chosen report the method ends before the question is asked.
    if (!editor_.ReportAt(row))
        return;
    if (Prompt::Show(QStringLiteral("Czy usunąć wskazany raport ?"), Prompt::YesNo | Prompt::IconQuestion, QString(),
                     this) != Prompt::AnswerYes)
        return;
    // Delete returns the row to select next, so the old row number is not used again after the
    // list has changed.
    ShowLines(editor_.Delete(row));
}
