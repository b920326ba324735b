/*
 * Edits one controller-archive definition through a SterArchForm, which holds the picked points,
 * the two flags and the list of archived points while the dialog is open. SetDefinition creates
 * the form and fills the controls; each handler then changes the form first and refreshes the
 * control from it. The name and the two download options stay in their controls until accept hands
 * them to the form's Apply. SetDefinition must come before exec, and every handler does nothing
 * without a form. TagSterArch::Edit at the end runs the whole sequence.
 */
#include "comm/ui/XSterArch.h"
#include "platform/PlainButton.h"
#include "platform/Prompt.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "comm/TagSterArch.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Each list item carries the key of its form line here, so RemovePoint can name the line without
// relying on its row or text.
constexpr int kKeyRole = Qt::UserRole;

// Handed to the form as its way of naming points. It looks up the active document at every call,
// and gives an empty name when none is open.
QString NameInActiveDocument(int32_t point)
{
    BazaDocument* document = XBaza::GetActiveDocument();
    return document ? document->Values().GetAddrName(point) : QString();
}

ProjectValues* ActiveProject() { return XBaza::GetActiveDocument(); }

}

XSterArch::XSterArch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Archiwiazcja w sterownikach"));

    auto* points = new QGridLayout;
    int row = 0;
    // Adds one row of label, read-only name and pick button, and moves row on. It captures the
    // constructor's locals by reference, so it may only be used in here; the click handler
    // outlives the constructor and therefore copies slot.
    auto addRow = [&](QWidget* label, SterArchForm::Slot slot) {
        pointEdits_[slot] = new QLineEdit(this);
        pointEdits_[slot]->setReadOnly(true);
        pointEdits_[slot]->setMinimumWidth(180);
        pickButtons_[slot] = PlainButton(QStringLiteral("..."), this);
        pickButtons_[slot]->setFixedWidth(pickButtons_[slot]->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        connect(pickButtons_[slot], &QPushButton::clicked, this, [this, slot] { Pick(slot); });
        // The two optional slots are headed by a check box instead of a label. The cast then gives
        // null and no buddy is set.
        if (auto* text = qobject_cast<QLabel*>(label))
            text->setBuddy(pickButtons_[slot]);
        points->addWidget(label, row, 0);
        points->addWidget(pointEdits_[slot], row, 1);
        points->addWidget(pickButtons_[slot], row, 2);
        ++row;
    };

    name_ = new QLineEdit(this);
    auto* nameLabel = new QLabel(QStringLiteral("Nazwa archiwum:"), this);
    nameLabel->setBuddy(name_);
    points->addWidget(nameLabel, row, 0);
    points->addWidget(name_, row, 1, 1, 2);
    ++row;
    addRow(new QLabel(QStringLiteral("Flaga - ustaw dostęp:"), this), SterArchForm::kAccessRequest);
    addRow(new QLabel(QStringLiteral("Flaga - stan dostępu:"), this), SterArchForm::kAccessState);
    addRow(new QLabel(QStringLiteral("Indeks danych:"), this), SterArchForm::kIndex);
    addRow(new QLabel(QStringLiteral("Data danych:"), this), SterArchForm::kDate);
    addRow(new QLabel(QStringLiteral("Flaga - dane z archiwum"), this), SterArchForm::kDataFlag);
    addRow(new QLabel(QStringLiteral("Czas danych:"), this), SterArchForm::kTime);
    minutes_ = new QCheckBox(QStringLiteral("Minuty"), this);
    addRow(minutes_, SterArchForm::kMinutes);
    clear_ = new QCheckBox(QStringLiteral("Usuwanie archiwów"), this);
    addRow(clear_, SterArchForm::kClear);
    // clicked is not sent for setChecked, so filling the controls in SetDefinition does not run
    // FlagsChanged halfway through.
    connect(minutes_, &QCheckBox::clicked, this, &XSterArch::FlagsChanged);
    connect(clear_, &QCheckBox::clicked, this, &XSterArch::FlagsChanged);

    autoDownload_ = new QCheckBox(QStringLiteral("Pobieraj automatycznie przy połączeniu"), this);
    minimalDelays_ = new QCheckBox(QStringLiteral("Minimalne czasy opóźnień"), this);
    points->addWidget(autoDownload_, row++, 0, 1, 3);
    points->addWidget(minimalDelays_, row++, 0, 1, 3);

    auto* listLabel = new QLabel(QStringLiteral("Lista danych archiwowanych:"), this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    listLabel->setBuddy(list_);
    add_ = PlainButton(QStringLiteral("Dodaj"), this);
    remove_ = PlainButton(QStringLiteral("Usuń"), this);
    connect(add_, &QPushButton::clicked, this, &XSterArch::AddPoint);
    connect(remove_, &QPushButton::clicked, this, &XSterArch::RemovePoint);
    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add_);
    listButtons->addWidget(remove_);
    listButtons->addStretch(1);
    problem_ = new QLabel(this);
    problem_->setWordWrap(true);
    problem_->setMaximumWidth(260);
    problem_->hide();
    auto* archived = new QVBoxLayout;
    archived->addWidget(listLabel);
    archived->addWidget(list_, 1);
    archived->addWidget(problem_);
    archived->addLayout(listButtons);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole)->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &XSterArch::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XSterArch::reject);

    auto* columns = new QHBoxLayout;
    columns->addLayout(points);
    columns->addSpacing(12);
    columns->addLayout(archived, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);

    // Down the left column, then the list, then the buttons.
    QWidget* chain[] = {name_,
                        pickButtons_[SterArchForm::kAccessRequest], pickButtons_[SterArchForm::kAccessState],
                        pickButtons_[SterArchForm::kIndex], pickButtons_[SterArchForm::kDate],
                        pickButtons_[SterArchForm::kDataFlag], pickButtons_[SterArchForm::kTime],
                        minutes_, pickButtons_[SterArchForm::kMinutes],
                        clear_, pickButtons_[SterArchForm::kClear],
                        autoDownload_, minimalDelays_, list_, add_, remove_};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    setTabOrder(remove_, buttons);
    // The read-only names are left out of Tab movement, but a click still reaches them, for
    // instance to copy the text.
    for (QLineEdit* edit : pointEdits_)
        edit->setFocusPolicy(Qt::ClickFocus);
}

XSterArch::~XSterArch() = default;

// With null the dialog is left without a form, and exec then returns Rejected. The definition is
// not owned and must outlive its use here.
void XSterArch::SetDefinition(TagSterArch* definition)
{
    // The old form and list go first, so a second call does not add its points to those of the
    // first.
    form_.reset();
    list_->clear();
    if (!definition)
        return;
    form_ = std::make_unique<SterArchForm>(*definition, NameInActiveDocument);
    name_->setText(definition->GetName());
    autoDownload_->setChecked(definition->GetAutoDownload() != 0);
    minimalDelays_->setChecked(definition->GetMinimalDelays() != 0);
    minutes_->setChecked(form_->MinutesFlag());
    clear_->setChecked(form_->ClearFlag());
    for (int slot = 0; slot < SterArchForm::kSlotCount; ++slot)
        ShowPoint(SterArchForm::Slot(slot));
    for (const SterArchForm::Line& line : form_->Lines()) {
        // Giving the list as parent appends the item, so the rows follow the order of the form's
        // lines. AddPoint and RemovePoint keep that match.
        auto* item = new QListWidgetItem(line.name, list_);
        item->setData(kKeyRole, line.key);
    }
    // Only after both boxes are set: it copies them into the form, and earlier it would overwrite
    // the definition's flags with the old ticks.
    FlagsChanged();
    ShowProblem();
}

void XSterArch::ShowProblem()
{
    // Without a form the problem is empty, which hides the label. The question is asked again
    // after every change to the points, since any of them can change the answer.
    const QString problem = form_ ? form_->Definition().ListProblem(ActiveProject()) : QString();
    problem_->setText(QStringLiteral("Lista nie będzie pobierana: ") + problem);
    problem_->setVisible(!problem.isEmpty());
}

int XSterArch::exec()
{
    if (!form_)
        return QDialog::Rejected;
    return QDialog::exec();
}

void XSterArch::ShowPoint(SterArchForm::Slot slot)
{
    pointEdits_[slot]->setText(form_->NameOf(form_->Point(slot)));
}

// Copies both boxes into the form and lets each pick button follow its flag. An unticked box only
// disables the button; the point already chosen stays on display.
void XSterArch::FlagsChanged()
{
    if (!form_)
        return;
    form_->SetMinutesFlag(minutes_->isChecked());
    form_->SetClearFlag(clear_->isChecked());
    pickButtons_[SterArchForm::kMinutes]->setEnabled(form_->MinutesFlag());
    pickButtons_[SterArchForm::kClear]->setEnabled(form_->ClearFlag());
}

void XSterArch::Pick(SterArchForm::Slot slot)
{
    if (!form_)
        return;
    // The picker's answer goes to the form unchecked, unlike in AddPoint. ShowPoint then reads the
    // slot back, so the box shows what the form really holds.
    form_->Pick(slot, XBaza::PickPoint(form_->Point(slot), this));
    ShowPoint(slot);
    // The index register decides the channel the archived points must be on.
    ShowProblem();
}

void XSterArch::AddPoint()
{
    if (!form_)
        return;
    // -1 offers no current point to the picker; a negative answer means that no point was chosen.
    const Adres point = XBaza::PickPoint(-1, this);
    if (point < 0)
        return;
    // Asked before the form is touched, so a refused point leaves both the form and the list as
    // they were.
    const QString refused = form_->Definition().AddProblem(ActiveProject(), point);
    if (!refused.isEmpty()) {
        Prompt::Show(refused, Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    // Add decides the place of the new line and returns its row. Inserting the item at the same
    // row keeps the list in step with the form.
    const int row = form_->Add(point);
    const SterArchForm::Line& line = form_->Lines()[size_t(row)];
    auto* item = new QListWidgetItem(line.name);
    item->setData(kKeyRole, line.key);
    list_->insertItem(row, item);
    ShowProblem();
}

void XSterArch::RemovePoint()
{
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (!form_ || selected.isEmpty())
        return;
    QListWidgetItem* item = selected.first();
    // The item goes only when the form has removed its line. Deleting a QListWidgetItem also takes
    // it out of its list.
    if (form_->Remove(item->data(kKeyRole).toInt()))
        delete item;
    ShowProblem();
}

void XSterArch::accept()
{
    if (form_) {
        // Brings the form up to date even if a box was set from code, which sends no clicked.
        FlagsChanged();
        form_->Apply(name_->text(), autoDownload_->isChecked(), minimalDelays_->isChecked());
    }
    QDialog::accept();
}

// The definition's own edit is its dialog (kept here, so that the definition needs no window code).
int TagSterArch::Edit()
{
    XSterArch dialog(WindowParents::ForModal());
    // Before RunModal, because exec gives up at once without a form.
    dialog.SetDefinition(this);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}
