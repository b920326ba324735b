/*
 * Edits one script argument: its kind and its value, with a picker for points and screens.
 * TagFunArg::Edit builds the dialog, hands it the record and runs it modally. Initialise opens the
 * form on the record once, after which FunArgForm holds the working state: the handlers change the
 * form and then copy it back to the controls, and accept lets the form check the typed text and
 * write the record. The screen picker is one callback shared by all dialogs of this class.
 */
#include "core/ui/XFunArg.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/TagFunArg.h"
#include "core/ui/XBaza.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// A function-local static is built on first use, so a chooser can be registered even while other
// static objects are being set up.
XFunArg::ScreenChooser& Chooser()
{
    static XFunArg::ScreenChooser chooser;
    return chooser;
}

}   // namespace

// The record's dialog lives here, with the widgets, so that the record itself stays free of them.
int TagFunArg::Edit(const QString& caption, bool forcePoint, QWidget* parent)
{
    // The value of another kind is no point address, so it is replaced by -1, no point, before the
    // form reads the record.
    if (forcePoint && kind_ != ARG_PUNKT) {
        kind_ = ARG_PUNKT;
        value_ = -1;
    }
    XFunArg dialog(parent);
    dialog.SetArgument(this);
    dialog.SetCaption(caption);
    if (forcePoint)
        dialog.LockKind();
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}

XFunArg::XFunArg(QWidget* parent) : QDialog(parent)
{
    kinds_ = new QComboBox(this);
    // The kinds are added from 0 up, so a kind is both the index and the data of its entry;
    // ShowFields relies on this.
    for (int kind = 0; kind < TagFunArg::GetKindCount(); ++kind)
        kinds_->addItem(TagFunArg::KindName(kind), kind);
    value_ = new QLineEdit(this);
    value_->setMinimumWidth(220);
    choose_ = new QPushButton(QStringLiteral("Wybierz"), this);
    // Otherwise the button would become the default one while it has the focus, and Enter would
    // open the picker instead of accepting.
    choose_->setAutoDefault(false);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(value_, 1);
    valueRow->addWidget(choose_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("typ:"), kinds_);
    form->addRow(valueRow);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XFunArg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XFunArg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setTabOrder(kinds_, value_);
    setTabOrder(value_, choose_);
    setTabOrder(choose_, ok_);
    setTabOrder(ok_, cancel_);

    // The activated signal comes only from the user's choice, so ShowFields can set the index
    // without starting KindChosen again.
    connect(kinds_, &QComboBox::activated, this, &XFunArg::KindChosen);
    connect(choose_, &QPushButton::clicked, this, &XFunArg::Choose);
}

XFunArg::~XFunArg() = default;

XFunArg::ScreenChooser XFunArg::SetScreenChooser(ScreenChooser chooser)
{
    ScreenChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

bool XFunArg::HasScreenChooser()
{
    return bool(Chooser());
}

BazaDocument* XFunArg::Document() const
{
    return document_ ? document_ : XBaza::GetActiveDocument();
}

bool XFunArg::Initialise()
{
    if (!arg_)
        return false;
    // Both exec and showEvent come here; opening the form again on a later show would drop what
    // the user has typed.
    if (initialised_)
        return true;
    initialised_ = true;
    setWindowTitle(caption_.isEmpty() ? QStringLiteral("Argument Funkcji") : caption_);
    form_.Open(*arg_, Document());
    ShowFields();
    kinds_->setEnabled(!locked_);
    return true;
}

int XFunArg::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void XFunArg::showEvent(QShowEvent* event)
{
    Initialise();
    QDialog::showEvent(event);
    if (value_->isEnabled()) {
        value_->setFocus();
        value_->selectAll();
    }
}

void XFunArg::ShowFields()
{
    const FunArgForm::Fields& f = form_.Get();
    // A kind outside the list (kept from a file) shows no entry until another is chosen.
    kinds_->setCurrentIndex(f.kind >= 0 && f.kind < kinds_->count() ? f.kind : -1);
    value_->setText(f.text);
    UpdateEnabling();
}

void XFunArg::UpdateEnabling()
{
    const int kind = form_.Get().kind;
    choose_->setEnabled(FunArgForm::ChooseEnabled(kind));
    value_->setEnabled(FunArgForm::EditEnabled(kind));
}

void XFunArg::KindChosen(int index)
{
    const int kind = kinds_->itemData(index).toInt();
    // Choosing the same kind again must stop here, since ShowFields would replace the typed text
    // with the form's.
    if (kind == form_.Get().kind)
        return;
    form_.ChangeKind(kind);
    ShowFields();
    if (value_->isEnabled()) {
        value_->setFocus();
        value_->selectAll();
    }
}

void XFunArg::Choose()
{
    const FunArgForm::Fields& f = form_.Get();
    if (f.kind == ARG_PUNKT) {
        BazaDocument* document = Document();
        if (!document)
            return;
        const Adres picked = XBaza::PickPoint(*document, f.value, this);
        form_.Chosen(picked, document->Values().GetAddrName(picked));
    } else if (f.kind == ARG_PLANSZA) {
        if (!Chooser())
            return;
        const int picked = Chooser()(f.value, this);
        TagFunArg screen;
        // A temporary reference is filled only to let Describe name the screen; the edited record
        // is left alone until OK.
        screen.Set(0, picked, ARG_PLANSZA, QString());
        QString name;
        screen.Describe(name, Document());
        form_.Chosen(picked, name);
    }
    value_->setText(form_.Get().text);
}

void XFunArg::accept()
{
    if (!arg_)
        return;
    if (QString refused; !form_.Accept(value_->text(), *arg_, &refused)) {
        DialogCheck::Refuse(value_, refused);
        return;
    }
    QDialog::accept();
}
