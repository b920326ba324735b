/*
 * Edits one script statement, with two different moments of storing. The condition lives in the
 * StatementForm and reaches the statement only on OK, while the function and the arguments are
 * changed in the statement as the user works. Cancelling therefore leaves those changes in place,
 * and the caller must discard the statement it handed over. Initialise loads everything once,
 * after the statement and host are set, and the Show and Fill methods then refresh the widgets
 * after each edit. The argument editing methods of TagProgFun are also defined here.
 */
#include "automation/ui/XPFun.h"
#include "platform/PlainButton.h"
#include "automation/ScriptHost.h"
#include "automation/TagProgFun.h"
#include "automation/TpProg.h"
#include "automation/ui/XFunSel.h"
#include "automation/ui/XProgList.h"
#include "core/AddressSpace.h"
#include "core/ProjectValues.h"
#include "core/ui/XBaza.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

// The statement's argument dialogs live here, with the widgets.
int TagProgFun::EditInput(int index, QWidget* parent, ScriptHost* host)
{
    TagFunArg* arg = Input(index);
    if (!arg)
        return 0;
    // Only FN_URUCHOM_SKRYPT has its input chosen from the script list; the inputs of other
    // functions open the argument's own dialog.
    if (GetCode() != FN_URUCHOM_SKRYPT)
        return arg->Edit(LabelOnly(true, index), false, parent);
    TpProg* section = host ? host->Section() : nullptr;
    // Without a section there are no scripts to choose from, and 0 tells the caller that nothing
    // changed.
    if (!section)
        return 0;
    int32_t decimals = 0;
    int32_t value = 0;
    int32_t kind = 0;
    QString text;
    // Of the four parts read, only the value is used: it is the script's number, and the picker
    // puts the new choice in the same variable.
    arg->Get(decimals, value, kind, text);
    int script = value;
    if (!XProgList::PickScript(*section, script, parent))
        return 0;
    // The choice is stored as a constant with no decimals, replacing whatever kind of argument was
    // there.
    arg->Set(0, script, ARG_STALA, QStringLiteral("skrypt"));
    return 1;
}

int TagProgFun::EditOutput(int index, QWidget* parent)
{
    TagFunArg* arg = Output(index);
    return arg ? arg->Edit(LabelOnly(false, index), false, parent) : 0;
}

XPFun::XPFun(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Funkcja skryptu"));
    point_ = PlainButton(QStringLiteral("..."), this);
    point_->setMinimumWidth(140);
    op1_ = PlainButton(QString(), this);
    op2_ = PlainButton(QString(), this);
    combine_ = PlainButton(QStringLiteral("OR"), this);
    for (QPushButton* b : {op1_, op2_, combine_})
        b->setFixedWidth(48);
    value1_ = new QLineEdit(this);
    value2_ = new QLineEdit(this);
    for (QLineEdit* e : {value1_, value2_}) {
        // This is the limit to which StatementForm::Accept cuts the text, so nothing the user can
        // see is dropped on OK.
        e->setMaxLength(StatementForm::kMaxValueChars);
        e->setFixedWidth(80);
    }
    function_ = PlainButton(QString(), this);
    function_->setMinimumWidth(240);
    inputs_ = new QListWidget(this);
    outputs_ = new QListWidget(this);
    addInput_ = PlainButton(QStringLiteral("Dodaj"), this);
    deleteInput_ = PlainButton(QStringLiteral("Usuń"), this);
    addOutput_ = PlainButton(QStringLiteral("Dodaj"), this);
    deleteOutput_ = PlainButton(QStringLiteral("Usuń"), this);

    auto* condition = new QHBoxLayout;
    condition->addWidget(new QLabel(QStringLiteral("jeśli:"), this));
    condition->addWidget(point_);
    condition->addWidget(op1_);
    condition->addWidget(value1_);
    condition->addWidget(combine_);
    condition->addWidget(op2_);
    condition->addWidget(value2_);
    condition->addStretch(1);

    auto* operation = new QHBoxLayout;
    operation->addWidget(new QLabel(QStringLiteral("to wykonaj operację:"), this));
    operation->addWidget(function_, 1);

    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("wejścia:"), this), 0, 0);
    lists->addWidget(new QLabel(QStringLiteral("wyjścia:"), this), 0, 1);
    lists->addWidget(inputs_, 1, 0);
    lists->addWidget(outputs_, 1, 1);
    auto* inputButtons = new QHBoxLayout;
    inputButtons->addWidget(addInput_);
    inputButtons->addWidget(deleteInput_);
    inputButtons->addStretch(1);
    auto* outputButtons = new QHBoxLayout;
    outputButtons->addWidget(addOutput_);
    outputButtons->addWidget(deleteOutput_);
    outputButtons->addStretch(1);
    lists->addLayout(inputButtons, 2, 0);
    lists->addLayout(outputButtons, 2, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XPFun::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XPFun::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(condition);
    layout->addLayout(operation);
    layout->addLayout(lists, 1);
    layout->addWidget(buttons);
    resize(640, 360);
    // Tab goes as the eye reads: the condition left to right, the function, each list with its
    // buttons, OK and Anuluj.
    const QList<QWidget*> order{point_,  op1_,      value1_,   combine_,     op2_,      value2_,      function_,
                                inputs_, addInput_, deleteInput_, outputs_, addOutput_, deleteOutput_};
    // Each call places one widget directly after the previous one, so the pairs have to be linked
    // from first to last.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    setTabOrder(deleteOutput_, ok);
    setTabOrder(ok, cancel);

    connect(op1_, &QPushButton::clicked, this, [this] {
        // The operator changes only in the form, so cancelling the dialog drops it.
        form_.Get().operator1 = StatementForm::NextOperator(form_.Get().operator1);
        ShowCondition();
    });
    connect(op2_, &QPushButton::clicked, this, [this] {
        form_.Get().operator2 = StatementForm::NextOperator(form_.Get().operator2);
        ShowCondition();
    });
    connect(combine_, &QPushButton::clicked, this, [this] {
        form_.Get().combine = form_.Get().combine ? 0 : 1;
        ShowCondition();
    });
    connect(point_, &QPushButton::clicked, this, &XPFun::ChoosePoint);
    connect(function_, &QPushButton::clicked, this, &XPFun::ChooseFunction);
    connect(addInput_, &QPushButton::clicked, this, [this] {
        // The argument goes into the statement at once. This and the other list handlers use the
        // statement without a test, so it must be set before they can run.
        statement_->AddInput(new TagFunArg);
        FillLists();
    });
    connect(addOutput_, &QPushButton::clicked, this, [this] {
        statement_->AddOutput(new TagFunArg);
        FillLists();
    });
    connect(deleteInput_, &QPushButton::clicked, this, [this] { DeleteArgument(true); });
    connect(deleteOutput_, &QPushButton::clicked, this, [this] { DeleteArgument(false); });
    // The row is taken from the clicked item, not from the current row.
    connect(inputs_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EditArgument(true, inputs_->row(item)); });
    connect(outputs_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { EditArgument(false, outputs_->row(item)); });
}

AddressSpace* XPFun::Values() const
{
    // The host and its project may each be missing. The form accepts the resulting null and shows
    // a point by its number, with values in format 0.
    ProjectValues* project = host_ ? host_->Project() : nullptr;
    return project ? &project->Values() : nullptr;
}

bool XPFun::Initialise()
{
    if (!statement_)
        return false;
    // exec and showEvent both call this, and loading again would overwrite what the user has
    // typed.
    if (initialised_)
        return true;
    initialised_ = true;
    // Open goes first because the lines below read the condition it loads, and because it gives a
    // statement without function the code that ShowFunction looks up.
    form_.Open(*statement_);
    const StatementForm::Condition& c = form_.Get();
    // The value texts are filled only here, and they stay empty when the statement has no point.
    value1_->setText(form_.ValueText(c.value1, Values()));
    value2_->setText(form_.ValueText(c.value2, Values()));
    ShowCondition();
    ShowFunction();
    point_->setFocus();
    return true;
}

int XPFun::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void XPFun::showEvent(QShowEvent* event)
{
    Initialise();
    QDialog::showEvent(event);
}

void XPFun::ShowCondition()
{
    const StatementForm::Condition& c = form_.Get();
    // The value fields are left out on purpose of this refresh, so typed text survives a click on
    // an operator or a change of point.
    point_->setText(form_.PointText(Values()));
    op1_->setText(StatementForm::OperatorSign(c.operator1));
    op2_->setText(StatementForm::OperatorSign(c.operator2));
    combine_->setText(StatementForm::CombineText(c.combine));
}

void XPFun::ShowFunction()
{
    QString name;
    TagProgFun::GetFunctionName(statement_->GetCode(), name);
    function_->setText(name);
    // Inputs and outputs have separate rules, so a function may allow adding to one list and not
    // to the other.
    addInput_->setEnabled(statement_->IsVariadic());
    deleteInput_->setEnabled(statement_->IsVariadic());
    addOutput_->setEnabled(statement_->GetVariableOutputs() != 0);
    deleteOutput_->setEnabled(statement_->GetVariableOutputs() != 0);
    FillLists();
}

void XPFun::FillLists()
{
    const auto fill = [this](QListWidget* list, bool input, int count) {
        // Clearing the list loses the current row, so it is saved and put back if it still exists.
        // After deleting row 1 of 3, the former row 2 is selected; after deleting row 2, the old
        // row is past the end and is not restored.
        const int current = list->currentRow();
        list->clear();
        for (int i = 0; i < count; ++i) {
            QString text;
            if (input)
                statement_->GetInputLabel(i, text, host_);
            else
                statement_->GetOutputLabel(i, text, host_);
            list->addItem(text);
        }
        if (current >= 0 && current < list->count())
            list->setCurrentRow(current);
    };
    fill(inputs_, true, statement_->InputCount());
    fill(outputs_, false, statement_->OutputCount());
}

void XPFun::FunctionChosen(int code)
{
    // A folder, an unknown code or the statement's own function changes nothing, so the arguments
    // and their lists stay as they are.
    if (StatementForm::ChooseFunction(*statement_, code))
        ShowFunction();
}

void XPFun::ChooseFunction()
{
    XFunSel tree(this);
    tree.SetStatement(statement_);
    // A cancelled tree is ignored, because its chosen code may have moved with the selection.
    if (UiServices::Get().RunModal(tree) == QDialog::Accepted)
        FunctionChosen(tree.GetChosenCode());
}

void XPFun::PointChosen(Adres point)
{
    // Every negative point becomes -1, the form's mark for no point. The value texts are not
    // converted: on OK they are read in the format of the point chosen last.
    form_.Get().point = point < 0 ? -1 : point;
    ShowCondition();
}

void XPFun::ChoosePoint()
{
    PointChosen(XBaza::PickPoint(form_.Get().point, this));
}

void XPFun::DeleteArgument(bool input)
{
    QListWidget* list = input ? inputs_ : outputs_;
    const int row = list->currentRow();
    // With nothing selected the row is -1, so Input and Output are relied on to return null for a
    // row that does not exist.
    TagFunArg* arg = input ? statement_->Input(row) : statement_->Output(row);
    if (!arg)
        return;
    (input ? statement_->Inputs() : statement_->Outputs())->Delete(arg);
    FillLists();
}

void XPFun::EditArgument(bool input, int row)
{
    // Only the input side needs the host, for its script list. A result of 0 means no edit, and
    // the labels are then not rebuilt.
    const int edited = input ? statement_->EditInput(row, this, host_) : statement_->EditOutput(row, this);
    if (edited)
        FillLists();
}

void XPFun::accept()
{
    if (!statement_)
        return;
    QString refused;
    int failed = 0;
    // A refusal stores no part of the condition, and the number of the refused text decides which
    // field is pointed out.
    if (!form_.Accept(*statement_, value1_->text(), value2_->text(), Values(), &refused, &failed)) {
        DialogCheck::Refuse(failed == 2 ? value2_ : value1_, refused);
        return;
    }
    // The dialog closes only here, once the statement holds the condition too.
    QDialog::accept();
}
