/*
 * Edits a list of animation conditions in a modal dialog, with an AnimacjaForm holding the working
 * list and the one condition being edited. The fields are filled from the form by ShowEdited and
 * the list by ShowList. The other way, TakeFields checks and gathers what was typed just before a
 * condition is stored, while operators, point, colour and picture go to the form at once. The form
 * is either editing a line of the list or composing a new one, and UpdateEnabling keeps the
 * buttons in step with that. OK and cancel are both put to the form, which can keep the dialog
 * open.
 */
#include "screens/ui/XAnimacja.h"
#include "platform/PlainButton.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "platform/Dc.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include "screens/ui/KolorButton.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// Wide enough for ">=" and "ALW" whatever the code shows now (0 shows nothing).
void FixAnimOperatorWidth(QPushButton* button)
{
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("ALW")) + 24);
}

// The file dialog of a picture when the element gave no chooser of its own.
bool ChoosePictureFile(QString& name, QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Otwórz bitmapę"), name,
                       QStringLiteral("Bitmapy (*.bmp *.jpg *.gif *.png)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return false;
    // value(0) gives an empty string for an empty selection, where at(0) would need an entry to
    // exist.
    const QString chosen = dialog.selectedFiles().value(0);
    if (chosen.isEmpty())
        return false;
    // Only the name is kept, without its folder: "pictures/pump.bmp" becomes "pump.bmp". On cancel
    // the caller's name stays untouched.
    name = QFileInfo(chosen).fileName();
    return true;
}

}   // namespace

XAnimacja::XAnimacja(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Animacje Obiektu"));

    // ---- The list and its commands ----
    auto* listLabel = new QLabel(QStringLiteral("Lista zdefiniowanych warunków animacyjnych:"), this);
    conditions_ = new QListWidget(this);
    conditions_->setSelectionMode(QAbstractItemView::SingleSelection);
    conditions_->setMinimumWidth(460);
    listLabel->setBuddy(conditions_);
    change_ = PlainButton(QStringLiteral("Zmień"), this);
    delete_ = PlainButton(QStringLiteral("Usuń"), this);
    up_ = PlainButton(QStringLiteral("W górę"), this);
    down_ = PlainButton(QStringLiteral("W dół"), this);
    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : {change_, delete_, up_, down_})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(conditions_, 1);
    listRow->addLayout(listButtons);

    // ---- The condition being edited ----
    group_ = new QGroupBox(QStringLiteral("Warunek animacji:"), this);
    point_ = PlainButton(QStringLiteral("Argument"), group_);
    pointName_ = new QLineEdit(group_);
    pointName_->setReadOnly(true);
    // Leaves the read-only name out of the Tab order while a click still lets its text be
    // selected.
    pointName_->setFocusPolicy(Qt::ClickFocus);
    op1_ = PlainButton(QString(), group_);
    op2_ = PlainButton(QString(), group_);
    FixAnimOperatorWidth(op1_);
    FixAnimOperatorWidth(op2_);
    value1_ = new QLineEdit(group_);
    value2_ = new QLineEdit(group_);
    and_ = PlainButton(QStringLiteral("OR"), group_);
    FixAnimOperatorWidth(and_);
    colourLabel_ = new QLabel(QStringLiteral("Kolor:"), group_);
    colour_ = new KolorButton(group_);
    colour_->setAutoDefault(false);
    colour_->setMinimumSize(48, 24);
    colourLabel_->setBuddy(colour_);
    textLabel_ = new QLabel(QStringLiteral("tekst:"), group_);
    text_ = new QLineEdit(group_);
    // The limit also cuts text set by the program, not just what is typed.
    text_->setMaxLength(AnimacjaForm::kMaxText);
    textLabel_->setBuddy(text_);
    choose_ = PlainButton(QStringLiteral("Wybierz"), group_);
    blink_ = new QCheckBox(QStringLiteral("Miganie"), group_);
    draw_ = new QCheckBox(QStringLiteral("Rysowanie"), group_);

    auto* fields = new QGridLayout;
    fields->addWidget(point_, 0, 0);
    fields->addWidget(pointName_, 0, 1, 1, 4);
    fields->addWidget(op1_, 1, 0);
    fields->addWidget(value1_, 1, 1);
    fields->addWidget(and_, 1, 2);
    fields->addWidget(op2_, 1, 3);
    fields->addWidget(value2_, 1, 4);
    fields->addWidget(colourLabel_, 2, 0);
    fields->addWidget(colour_, 2, 1);
    fields->addWidget(textLabel_, 3, 0);
    fields->addWidget(text_, 3, 1, 1, 3);
    fields->addWidget(choose_, 3, 4);
    auto* flags = new QHBoxLayout;
    flags->addWidget(blink_);
    flags->addWidget(draw_);
    flags->addStretch(1);
    fields->addLayout(flags, 4, 0, 1, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(4, 1);

    front_ = PlainButton(QStringLiteral("na początek"), group_);
    end_ = PlainButton(QStringLiteral("na koniec"), group_);
    insert_ = PlainButton(QStringLiteral("wstaw"), group_);
    auto* storeButtons = new QVBoxLayout;
    for (QPushButton* button : {front_, end_, insert_})
        storeButtons->addWidget(button);
    storeButtons->addStretch(1);
    auto* groupLayout = new QHBoxLayout(group_);
    groupLayout->addLayout(fields, 1);
    groupLayout->addSpacing(8);
    groupLayout->addLayout(storeButtons);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &XAnimacja::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XAnimacja::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addLayout(listRow, 1);
    layout->addWidget(group_);
    layout->addWidget(buttons);

    connect(conditions_, &QListWidget::itemDoubleClicked, this, &XAnimacja::ChangeSelected);
    // Deleting, moving and refilling the list change the selection too, so the buttons are brought
    // up to date from there as well.
    connect(conditions_, &QListWidget::itemSelectionChanged, this, &XAnimacja::UpdateEnabling);
    connect(change_, &QPushButton::clicked, this, &XAnimacja::ChangeSelected);
    connect(delete_, &QPushButton::clicked, this, &XAnimacja::DeleteSelected);
    connect(up_, &QPushButton::clicked, this, &XAnimacja::MoveUp);
    connect(down_, &QPushButton::clicked, this, &XAnimacja::MoveDown);
    connect(point_, &QPushButton::clicked, this, &XAnimacja::PickPoint);
    // The form makes the step and the button shows the form's answer, so the button's text is
    // never the source of the state.
    connect(op1_, &QPushButton::clicked, this, [this] {
        form_.StepOperator1();
        op1_->setText(Tav_Anim::OperatorText(form_.Edited().GetOperator1()));
    });
    connect(op2_, &QPushButton::clicked, this, [this] {
        form_.StepOperator2();
        op2_->setText(Tav_Anim::OperatorText(form_.Edited().GetOperator2()));
    });
    connect(and_, &QPushButton::clicked, this, [this] {
        form_.ToggleAnd();
        and_->setText(form_.Edited().GetAnd() ? QStringLiteral("AND") : QStringLiteral("OR"));
    });
    connect(colour_, &QPushButton::clicked, this, &XAnimacja::ChooseColour);
    connect(choose_, &QPushButton::clicked, this, &XAnimacja::ChoosePicture);
    // What the engineer types or ticks counts as a change too, so OK asks before losing it.
    for (QLineEdit* edit : {value1_, value2_, text_})
        connect(edit, &QLineEdit::textEdited, this, [this] { form_.FieldEdited(); });
    for (QCheckBox* box : {blink_, draw_})
        connect(box, &QCheckBox::clicked, this, [this] { form_.FieldEdited(); });
    connect(front_, &QPushButton::clicked, this, &XAnimacja::AddToFront);
    connect(end_, &QPushButton::clicked, this, &XAnimacja::AddToEnd);
    connect(insert_, &QPushButton::clicked, this, &XAnimacja::InsertEdited);

    // Down the list and its commands, through the condition as it reads, then OK and Anuluj.
    QWidget* chain[] = {conditions_, change_, delete_, up_, down_, point_, op1_, value1_, and_, op2_, value2_,
                        colour_, text_, choose_, blink_, draw_, front_, end_, insert_, ok_, cancel_};
    // The 21 widgets are linked by 20 calls. Fields that the mode hides stay in the chain, since
    // Qt passes over hidden widgets.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // Comes last because it shows and hides widgets that have to exist by then.
    ApplyMode();
}

XAnimacja::~XAnimacja() = default;

void XAnimacja::SetMode(int mode)
{
    // The form must have the mode first: ApplyMode asks it which fields to show.
    form_.SetMode(mode);
    ApplyMode();
}

BazaDocument* XAnimacja::Document() const
{
    // A document set for this dialog comes before the active one. The result can be null, so each
    // caller checks it.
    return document_ ? document_ : XBaza::GetActiveDocument();
}

bool XAnimacja::Initialise()
{
    if (initialised_)
        return list_ != nullptr;
    // Set before Open, so the form is opened at most once, however often the dialog is shown.
    initialised_ = true;
    if (!form_.Open(list_))
        return false;
    ShowEdited();
    // Must follow ShowEdited, which has just put the edited condition's text into the same field;
    // in the other order the starting name would be overwritten.
    if (form_.ChoosesPicture())
        text_->setText(startText_.left(AnimacjaForm::kMaxText));
    // Starts without a selected line. ShowList also sets the buttons for the first time.
    ShowList(-1);
    return true;
}

int XAnimacja::exec()
{
    if (!Initialise()) {
        // The base exec, which would set the result, is not reached here; this keeps result() in
        // agreement with the value returned.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void XAnimacja::showEvent(QShowEvent* event)
{
    // After exec this finds the work done; it fills the fields when the dialog is shown by another
    // way.
    Initialise();
    QDialog::showEvent(event);
}

void XAnimacja::ApplyMode()
{
    // A label and its field share one condition, so that no label is left standing without its
    // field.
    colourLabel_->setVisible(form_.ShowsColour());
    colour_->setVisible(form_.ShowsColour());
    textLabel_->setVisible(form_.ShowsText());
    text_->setVisible(form_.ShowsText());
    choose_->setVisible(form_.ShowsChoose());
}

void XAnimacja::ShowEdited()
{
    // Filling the fields does not count as a change by the user: setText sends no textEdited and
    // setChecked no clicked, the two signals that lead to FieldEdited.
    const Tav_Anim& edited = form_.Edited();
    colour_->SetColor(edited.GetColour());
    value1_->setText(QString::number(edited.GetValue1()));
    value2_->setText(QString::number(edited.GetValue2()));
    op1_->setText(Tav_Anim::OperatorText(edited.GetOperator1()));
    op2_->setText(Tav_Anim::OperatorText(edited.GetOperator2()));
    and_->setText(edited.GetAnd() ? QStringLiteral("AND") : QStringLiteral("OR"));
    blink_->setChecked(edited.GetBlink() != 0);
    draw_->setChecked(edited.GetDrawFlag() != 0);
    text_->setText(edited.GetText());
    ApplyMode();
    ShowPointName();
}

void XAnimacja::ShowPointName()
{
    BazaDocument* document = Document();
    // Without a document there is nothing to look the name up in, and the field is left empty.
    pointName_->setText(document ? document->Values().GetAddrName(form_.Edited().GetPoint()) : QString());
}

void XAnimacja::ShowList(int selectRow)
{
    BazaDocument* document = Document();
    conditions_->clear();
    // The lines are made anew each time, as point names come from the document; without one the
    // form gets a null pointer instead of values.
    conditions_->addItems(form_.Lines(document ? &document->Values() : nullptr));
    // With three lines the rows 0 to 2 can be selected; -1 or 3 selects nothing.
    if (selectRow >= 0 && selectRow < conditions_->count())
        conditions_->setCurrentRow(selectRow);
    UpdateEnabling();
}

void XAnimacja::UpdateEnabling()
{
    const bool editing = form_.IsEditing();
    // During editing only "wstaw" is available and the list is locked, so the edited line cannot
    // be moved or deleted meanwhile. Otherwise it is the reverse. The element type is spelled out
    // because the pointers are of different widget classes and the compiler could not deduce a
    // common one.
    for (QWidget* w : std::initializer_list<QWidget*>{conditions_, front_, end_, delete_, change_, up_, down_})
        w->setEnabled(!editing);
    insert_->setEnabled(editing);
}

int XAnimacja::SelectedRow() const
{
    // Asks for the selection, not the current row, as Qt can have a current row that is not
    // selected.
    const QList<QListWidgetItem*> selected = conditions_->selectedItems();
    return selected.isEmpty() ? -1 : conditions_->row(selected.first());
}

bool XAnimacja::TakeFields(AnimacjaForm::Fields& fields)
{
    // The limits are those of a 32-bit value but the check runs in 64 bits: 2147483647 passes,
    // while 2147483648 still fits v1 and can be refused, not wrapped to a negative number. The
    // casts below therefore lose nothing. The fields are written only after both values have
    // passed.
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    int64_t v1 = 0;
    int64_t v2 = 0;
    if (!DialogCheck::IntInRange(value1_, kMin, kMax, v1) || !DialogCheck::IntInRange(value2_, kMin, kMax, v2))
        return false;
    fields.text = text_->text();
    fields.drawFlag = draw_->isChecked();
    fields.blink = blink_->isChecked();
    fields.value1 = int32_t(v1);
    fields.value2 = int32_t(v2);
    return true;
}

void XAnimacja::PickPoint()
{
    BazaDocument* document = Document();
    if (!document)
        return;
    // The picker's answer goes to the form as it is, a negative one included; the name is then
    // read back from the form's point.
    form_.PickPoint(XBaza::PickPoint(*document, form_.Edited().GetPoint(), this));
    ShowPointName();
}

void XAnimacja::ChooseColour()
{
    QColorDialog dialog(Dc::ToQColor(form_.Edited().GetColour()), this);
    dialog.setWindowTitle(QStringLiteral("Kolor"));
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    // The form keeps the colour in the drawing code's format, so it is converted on the way into
    // the dialog and again on the way out.
    form_.SetColour(Dc::FromQColor(dialog.currentColor()));
    colour_->SetColor(form_.Edited().GetColour());
}

void XAnimacja::ChoosePicture()
{
    if (!form_.ChoosesPicture())
        return;
    QString name = text_->text();
    // A chooser given by the element takes precedence over the file dialog. Both start from the
    // text in the field and replace the local name, so a cancel changes nothing.
    const bool chosen = chooser_ ? chooser_(name, this) : ChoosePictureFile(name, this);
    if (!chosen)
        return;
    form_.SetPicture(name);
    // Shows the text the form has kept, which need not be the name as chosen.
    text_->setText(form_.Edited().GetText());
}

void XAnimacja::AddToFront()
{
    AnimacjaForm::Fields fields;
    // The list is refreshed only when the fields pass the check and the form takes the condition.
    // ShowEdited is not called, so the typed values stay as a start for the next condition.
    if (TakeFields(fields) && form_.AddToFront(fields))
        ShowList(-1);
}

void XAnimacja::AddToEnd()
{
    AnimacjaForm::Fields fields;
    if (TakeFields(fields) && form_.AddToEnd(fields))
        ShowList(-1);
}

void XAnimacja::InsertEdited()
{
    AnimacjaForm::Fields fields;
    // Stores the condition taken up by ChangeSelected. ShowList ends with UpdateEnabling, which
    // unlocks the list once the form is no longer editing.
    if (TakeFields(fields) && form_.Insert(fields))
        ShowList(-1);
}

void XAnimacja::ChangeSelected()
{
    // With no line selected the form gets -1. When it declines, the fields keep what was typed.
    if (!form_.Change(SelectedRow(), this))
        return;
    ShowEdited();
    // Locks the list and enables "wstaw", now that the form is editing.
    UpdateEnabling();
}

void XAnimacja::DeleteSelected()
{
    if (form_.Delete(SelectedRow()))
        ShowList(-1);
}

void XAnimacja::MoveUp()
{
    // The form answers with the line's new row, or a negative number if nothing moved. Selecting
    // that row lets repeated clicks carry the same condition further.
    const int row = form_.MoveUp(SelectedRow());
    if (row >= 0)
        ShowList(row);
}

void XAnimacja::MoveDown()
{
    const int row = form_.MoveDown(SelectedRow());
    if (row >= 0)
        ShowList(row);
}

void XAnimacja::accept()
{
    // The form can decline, for instance when a changed condition has not been stored; the dialog
    // then stays open.
    if (!form_.Ok(this))
        return;
    QDialog::accept();
}

void XAnimacja::reject()
{
    // Escape and closing the window come here too, not just "Anuluj". The form is asked only if it
    // was opened on a list; without one the dialog closes at once.
    if (initialised_ && list_ && !form_.Cancel(this))
        return;
    QDialog::reject();
}
