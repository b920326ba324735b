/*
 * Edits the properties of an edit field through a form that stands between the widgets and the
 * field. Initialise, reached from exec or from the first show, loads the form from the field once
 * and fills the widgets. Clicks on the boxes, alignments, point and colour go straight into the
 * form, while the two numbers stay in their line edits until accept has checked them. Only accept
 * calls Apply, so closing the dialog any other way never writes the form to the field. SetElement
 * therefore has to come before the dialog is opened.
 */
#include "screens/ui/XEditProp.h"
#include "platform/PlainButton.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "platform/Dc.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Edit.h"
#include "screens/ui/KolorButton.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

XEditProp::XEditProp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Własności Pola Edycji"));

    // ---- "Typ:" ----
    auto* type = new QGroupBox(QStringLiteral("Typ:"), this);
    auto* typeColumn = new QVBoxLayout(type);
    // The index serves as enum value and array slot at once, which lets TypeBox index boxes_ with
    // an enumerator; the enum must keep running from 0 without gaps.
    for (int b = 0; b < EditPropForm::BoxCount; ++b) {
        const auto box = EditPropForm::Box(b);
        boxes_[b] = new QCheckBox(EditPropForm::BoxText(box), type);
        typeColumn->addWidget(boxes_[b]);
        // Only what the engineer clicks moves the others; they are set back from the form.
        connect(boxes_[b], &QCheckBox::clicked, this, [this, box](bool on) {
            // The form may change or disable other boxes after this click, so all of them are
            // shown again. setChecked does not emit clicked, so ShowBoxes cannot set this handler
            // off again.
            form_.SetChecked(box, on);
            ShowBoxes();
        });
    }
    typeColumn->addStretch(1);

    // ---- the inactive point ----
    auto* inactiveLabel = new QLabel(QStringLiteral("Nieaktywne gdy:"), this);
    inactive_ = PlainButton(QStringLiteral("..."), this);
    inactive_->setMinimumWidth(140);
    inactiveLabel->setBuddy(inactive_);
    auto* above = new QLabel(QStringLiteral("> 0"), this);
    connect(inactive_, &QPushButton::clicked, this, &XEditProp::PickInactive);

    // ---- "Wyrównanie:" ----
    auto* align = new QGroupBox(QStringLiteral("Wyrównanie:"), this);
    auto* alignRow = new QHBoxLayout(align);
    const QString alignTexts[] = {QStringLiteral("do lewej"), QStringLiteral("do środka"),
                                  QStringLiteral("do prawej")};
    // The index is the alignment value stored in the form: 0 left, 1 centre, 2 right. The order of
    // alignTexts must match it.
    for (int a = 0; a < 3; ++a) {
        alignments_[a] = new QRadioButton(alignTexts[a], align);
        alignRow->addWidget(alignments_[a]);
        connect(alignments_[a], &QRadioButton::clicked, this, [this, a] { form_.SetAlignment(a); });
    }

    // ---- "Akcja gdy:" ----
    auto* actionLabel = new QLabel(QStringLiteral("Akcja gdy:"), this);
    actions_ = new QListWidget(this);
    for (int l = 0; l < EditPropForm::ActionLineCount; ++l)
        actions_->addItem(EditPropForm::ActionLineText(EditPropForm::ActionLine(l)));
    actions_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Both lines shown whole, without scroll bars.
    actions_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    actions_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Needs the items added above, since sizeHintForRow gives -1 for a missing row. With two rows
    // of 18 pixels and a frame of 1 the height is 18 * 2 + 2 * 1 + 4 = 42.
    actions_->setFixedHeight(actions_->sizeHintForRow(0) * EditPropForm::ActionLineCount + 2 * actions_->frameWidth()
                             + 4);
    // This line's text stands for the widest one. With the scroll bars off, a wider text on
    // another line would not fit, so a change to the texts may need another choice here.
    const QString longest = EditPropForm::ActionLineText(EditPropForm::FocusLostLine);
    actions_->setMinimumWidth(actions_->fontMetrics().horizontalAdvance(longest) + 24);
    actionLabel->setBuddy(actions_);
    editAction_ = PlainButton(QStringLiteral("Edycja"), this);
    connect(actions_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EditAction(actions_->row(item)); });
    // currentRow is -1 when no line is current; EditAction ignores that.
    connect(editAction_, &QPushButton::clicked, this, [this] { EditAction(actions_->currentRow()); });

    // ---- numbers and the background ----
    auto* lengthLabel = new QLabel(QStringLiteral("Ilość znaków:"), this);
    maxLength_ = new QLineEdit(this);
    lengthLabel->setBuddy(maxLength_);
    auto* orderLabel = new QLabel(QStringLiteral("Kolejność wyboru:"), this);
    tabOrder_ = new QLineEdit(this);
    orderLabel->setBuddy(tabOrder_);
    background_ = new KolorButton(this);
    // Keeps OK the default button while the focus is on the colour button.
    background_->setAutoDefault(false);
    background_->setMinimumSize(48, 24);
    auto* backgroundLabel = new QLabel(QStringLiteral("Kolor tła"), this);
    backgroundLabel->setBuddy(background_);
    connect(background_, &QPushButton::clicked, this, &XEditProp::ChooseBackground);

    auto* right = new QGridLayout;
    right->addWidget(inactiveLabel, 0, 0);
    auto* inactiveRow = new QHBoxLayout;
    inactiveRow->addWidget(inactive_, 1);
    inactiveRow->addWidget(above);
    right->addLayout(inactiveRow, 0, 1);
    right->addWidget(align, 1, 0, 1, 2);
    right->addWidget(actionLabel, 2, 0, Qt::AlignTop);
    auto* actionRow = new QHBoxLayout;
    actionRow->addWidget(actions_, 1);
    actionRow->addWidget(editAction_, 0, Qt::AlignTop);
    right->addLayout(actionRow, 2, 1);
    right->addWidget(lengthLabel, 3, 0);
    right->addWidget(maxLength_, 3, 1);
    right->addWidget(orderLabel, 4, 0);
    right->addWidget(tabOrder_, 4, 1);
    right->addWidget(backgroundLabel, 5, 0);
    right->addWidget(background_, 5, 1, Qt::AlignLeft);
    right->setRowStretch(6, 1);
    right->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &XEditProp::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XEditProp::reject);

    auto* columns = new QHBoxLayout;
    columns->addWidget(type);
    columns->addLayout(right, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(columns);
    outer->addWidget(buttons);

    // Down the type boxes, then the right column as it reads, then OK and Anuluj.
    std::vector<QWidget*> chain(boxes_.begin(), boxes_.end());
    for (QWidget* w : std::initializer_list<QWidget*>{inactive_, alignments_[0], alignments_[1], alignments_[2],
                                                      actions_, editAction_, maxLength_, tabOrder_, background_,
                                                      ok_, cancel_})
        chain.push_back(w);
    // setTabOrder links just two widgets, so the chain is joined pair by pair, each widget
    // following the one before it.
    for (size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

XEditProp::~XEditProp() = default;

BazaDocument* XEditProp::Document() const
{
    // Looked up on each call and not stored, so without a given document the dialog follows
    // whichever one is active at that moment. The result can be null, and callers check for it.
    return document_ ? document_ : XBaza::GetActiveDocument();
}

bool XEditProp::Initialise()
{
    if (initialised_)
        return true;
    if (!form_.Open(field_))
        return false;
    // Set only after the form has opened, so a call without a field can be repeated once
    // SetElement has given one. Later calls return early and keep what the user has entered.
    initialised_ = true;
    ShowBoxes();
    ShowInactive();
    const int alignment = form_.Alignment();
    // An alignment outside 0 to 2 leaves all three buttons unchecked, and this dialog does not
    // change the form's value unless one is clicked.
    if (alignment >= 0 && alignment < 3)
        alignments_[alignment]->setChecked(true);
    maxLength_->setText(QString::number(form_.MaxLength()));
    tabOrder_->setText(QString::number(form_.TabOrder()));
    background_->SetColor(form_.Background());
    actions_->setCurrentRow(0);
    return true;
}

int XEditProp::exec()
{
    if (!Initialise()) {
        // Makes result() agree with the value returned, as QDialog::exec is not reached to set it.
        setResult(QDialog::Rejected);
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void XEditProp::showEvent(QShowEvent* event)
{
    // Covers show() and open(), which bypass exec; after exec this finds the fields already filled
    // and does nothing.
    Initialise();
    QDialog::showEvent(event);
}

void XEditProp::ShowBoxes()
{
    for (int b = 0; b < EditPropForm::BoxCount; ++b) {
        const auto box = EditPropForm::Box(b);
        boxes_[b]->setChecked(form_.IsChecked(box));
        boxes_[b]->setEnabled(form_.IsEnabled(box));
    }
}

void XEditProp::ShowInactive()
{
    BazaDocument* document = Document();
    inactive_->setText(form_.InactiveText(document ? &document->Values() : nullptr));
}

void XEditProp::PickInactive()
{
    BazaDocument* document = Document();
    if (!document)
        return;
    // A negative result keeps the old point, while 0 is accepted as a point address. The button
    // text is refreshed in either case.
    const Adres picked = XBaza::PickPoint(*document, form_.InactivePoint(), this);
    if (picked >= 0)
        form_.SetInactivePoint(picked);
    ShowInactive();
}

void XEditProp::EditAction(int row)
{
    if (row < 0 || row >= EditPropForm::ActionLineCount || !initialised_)
        return;
    // The reference leads into the form, so the editor works on the form's action directly and its
    // return value is not needed here.
    Tav_Akcja& action = form_.Action(EditPropForm::ActionLine(row));
    if (editor_)
        editor_(action, this);
    else
        action.Edit();
}

void XEditProp::ChooseBackground()
{
    QColorDialog dialog(Dc::ToQColor(form_.Background()), this);
    dialog.setWindowTitle(QStringLiteral("Kolor"));
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    form_.SetBackground(Dc::FromQColor(dialog.currentColor()));
    background_->SetColor(form_.Background());
    background_->update();
}

void XEditProp::accept()
{
    if (!initialised_ || !field_)
        return;
    // The limits are the whole 32-bit range, so they set no narrower bound on length or order: -5
    // lies within them, 2147483648 is one too large.
    constexpr int kMin = std::numeric_limits<int32_t>::min();
    constexpr int kMax = std::numeric_limits<int32_t>::max();
    int length = 0;
    int order = 0;
    // Both numbers are read into locals before the form is touched, so a bad order does not leave
    // a new length behind. A bad length ends the check before the order is looked at.
    if (!DialogCheck::IntInRange(maxLength_, kMin, kMax, length)
        || !DialogCheck::IntInRange(tabOrder_, kMin, kMax, order))
        return;
    form_.SetMaxLength(length);
    form_.SetTabOrder(order);
    form_.Apply(*field_);
    QDialog::accept();
}
