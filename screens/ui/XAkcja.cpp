/*
 * Shows an action area in a modal dialog and keeps the widgets in step with an AkcjaForm, which
 * holds the working state. SetAction must come before the dialog is run: Initialise then opens the
 * form on the area and fills the fields once. After that a button first changes the form, and the
 * widgets are refreshed from what the form answers. Typed text stays in the edits until it is
 * needed: the value and the label go to the form on insert, the level, hint and condition values
 * on OK. Tav_Akcja::Edit at the end is the element's way into the dialog.
 */
#include "screens/ui/XAkcja.h"
#include "platform/PlainButton.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/ui/XBaza.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Anim.h"
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Wide enough for ">=" and "ALW" whatever the code shows now (0 shows nothing).
void FixActionOperatorWidth(QPushButton* button)
{
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("ALW")) + 24);
}

}   // namespace

// Both the dialog and its form work on the host for as long as they live, so the host that is
// current now is used even if another becomes current later.
XAkcja::XAkcja(QWidget* parent) : XAkcja(ElementHost::Current(), parent) {}

XAkcja::XAkcja(ElementHost& host, QWidget* parent) : QDialog(parent), host_(host), form_(host)
{
    setWindowTitle(QStringLiteral("Własności Akcji"));

    // ---- The actions ----
    auto* group = new QGroupBox(QStringLiteral("Akcja:"), this);
    auto* kindLabel = new QLabel(QStringLiteral("typ:"), group);
    kind_ = new QComboBox(group);
    // The items are added in kind order, so an item's index is the kind's number. KindChosen
    // passes the index on as the kind and ChangeSelected does the reverse; sorting the box or
    // leaving a kind out would break both.
    for (int kind = 0; kind < TagAkcja::kKindCount; ++kind)
        kind_->addItem(TagAkcja::DialogName(kind));
    // Qt selects the first item added to an empty box. Going back to -1 shows that no kind has
    // been chosen yet.
    kind_->setCurrentIndex(-1);
    kindLabel->setBuddy(kind_);
    argument_ = PlainButton(QStringLiteral("Argument"), group);
    name_ = new QLineEdit(group);
    name_->setReadOnly(true);
    // The name is read-only, so the Tab key passes it by, but a click still lets its text be
    // selected and copied.
    name_->setFocusPolicy(Qt::ClickFocus);
    value_ = new QLineEdit(group);
    list_ = PlainButton(QStringLiteral("Wartość"), group);
    auto* textLabel = new QLabel(QStringLiteral("oznaczenie:"), group);
    text_ = new QLineEdit(group);
    text_->setMaxLength(AkcjaForm::kMaxText);
    textLabel->setBuddy(text_);
    actions_ = new QListWidget(group);
    actions_->setSelectionMode(QAbstractItemView::SingleSelection);
    actions_->setMinimumWidth(420);
    insert_ = PlainButton(QStringLiteral("Wstaw"), group);
    delete_ = PlainButton(QStringLiteral("Usuń"), group);
    change_ = PlainButton(QStringLiteral("Zmień"), group);
    up_ = PlainButton(QStringLiteral("W górę"), group);
    down_ = PlainButton(QStringLiteral("W dół"), group);

    auto* fields = new QGridLayout;
    fields->addWidget(kindLabel, 0, 0);
    fields->addWidget(kind_, 0, 1);
    fields->addWidget(argument_, 0, 2);
    fields->addWidget(name_, 0, 3);
    fields->addWidget(value_, 1, 1);
    fields->addWidget(list_, 1, 2);
    fields->addWidget(textLabel, 2, 0);
    fields->addWidget(text_, 2, 1, 1, 3);
    fields->setColumnStretch(3, 1);
    auto* listButtons = new QVBoxLayout;
    for (QPushButton* button : {insert_, delete_, change_, up_, down_})
        listButtons->addWidget(button);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(actions_, 1);
    listRow->addLayout(listButtons);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addLayout(fields);
    groupLayout->addLayout(listRow, 1);

    // ---- The area ----
    auto* levelLabel = new QLabel(QStringLiteral("priorytet:"), this);
    level_ = new QLineEdit(this);
    // This bounds only the width of the box to about five digits. The value itself is checked
    // against kMinLevel and kMaxLevel in accept.
    level_->setMaximumWidth(level_->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    levelLabel->setBuddy(level_);
    doubleClick_ = new QCheckBox(QStringLiteral("Podwójny klik"), this);
    tabKey_ = new QCheckBox(QStringLiteral("Klawisz Tab"), this);
    auto* areaRow = new QHBoxLayout;
    areaRow->addWidget(levelLabel);
    areaRow->addWidget(level_);
    areaRow->addSpacing(16);
    areaRow->addWidget(doubleClick_);
    areaRow->addSpacing(16);
    areaRow->addWidget(tabKey_);
    areaRow->addStretch(1);

    auto* condition = new QGroupBox(QStringLiteral("wykonaj gdy:"), this);
    condPoint_ = PlainButton(QStringLiteral("..."), condition);
    op1_ = PlainButton(QString(), condition);
    op2_ = PlainButton(QString(), condition);
    FixActionOperatorWidth(op1_);
    FixActionOperatorWidth(op2_);
    combine_ = PlainButton(QStringLiteral("OR"), condition);
    FixActionOperatorWidth(combine_);
    value1_ = new QLineEdit(condition);
    value2_ = new QLineEdit(condition);
    for (QLineEdit* edit : {value1_, value2_})
        edit->setMaxLength(AkcjaForm::kMaxConditionChars);
    auto* conditionLayout = new QGridLayout(condition);
    // The point's button spans all five columns; the row below reads as the condition does:
    // operator, value, OR/AND, operator, value.
    conditionLayout->addWidget(condPoint_, 0, 0, 1, 5);
    conditionLayout->addWidget(op1_, 1, 0);
    conditionLayout->addWidget(value1_, 1, 1);
    conditionLayout->addWidget(combine_, 1, 2);
    conditionLayout->addWidget(op2_, 1, 3);
    conditionLayout->addWidget(value2_, 1, 4);
    conditionLayout->setColumnStretch(1, 1);
    conditionLayout->setColumnStretch(4, 1);

    auto* hintLabel = new QLabel(QStringLiteral("podpowiedź:"), this);
    hint_ = new QLineEdit(this);
    hint_->setMaxLength(AkcjaForm::kMaxHint);
    hintLabel->setBuddy(hint_);
    auto* hintRow = new QHBoxLayout;
    hintRow->addWidget(hintLabel);
    hintRow->addWidget(hint_, 1);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    cancel_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &XAkcja::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XAkcja::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addLayout(areaRow);
    layout->addWidget(condition);
    layout->addLayout(hintRow);
    layout->addWidget(buttons);

    // The activated signal comes only from the user's choice, not from setCurrentIndex.
    // ChangeSelected can therefore set the box without KindChosen selecting the kind anew in the
    // form.
    connect(kind_, &QComboBox::activated, this, &XAkcja::KindChosen);
    connect(argument_, &QPushButton::clicked, this, &XAkcja::ChooseArgument);
    connect(list_, &QPushButton::clicked, this, &XAkcja::ChooseTextList);
    connect(insert_, &QPushButton::clicked, this, &XAkcja::InsertBuilt);
    connect(change_, &QPushButton::clicked, this, &XAkcja::ChangeSelected);
    connect(actions_, &QListWidget::itemDoubleClicked, this, &XAkcja::ChangeSelected);
    connect(delete_, &QPushButton::clicked, this, &XAkcja::DeleteSelected);
    connect(up_, &QPushButton::clicked, this, [this] { MoveSelected(true); });
    connect(down_, &QPushButton::clicked, this, [this] { MoveSelected(false); });
    connect(condPoint_, &QPushButton::clicked, this, &XAkcja::ChooseConditionPoint);
    // The form steps the operator and the button then shows what the form holds, so the two cannot
    // drift apart. The same goes for the second operator and for OR/AND.
    connect(op1_, &QPushButton::clicked, this, [this] {
        form_.StepOperator1();
        op1_->setText(Tav_Anim::OperatorText(form_.Operator1()));
    });
    connect(op2_, &QPushButton::clicked, this, [this] {
        form_.StepOperator2();
        op2_->setText(Tav_Anim::OperatorText(form_.Operator2()));
    });
    connect(combine_, &QPushButton::clicked, this, [this] {
        form_.ToggleCombine();
        combine_->setText(form_.Combine() ? QStringLiteral("AND") : QStringLiteral("OR"));
    });

    // The action as it is built, its list and commands, then the area, the condition and the hint.
    QWidget* chain[] = {kind_,   argument_, value_,  list_,        text_,   insert_, actions_, delete_,
                        change_, up_,       down_,   level_,       doubleClick_, tabKey_, condPoint_, op1_,
                        value1_, combine_,  op2_,    value2_,      hint_,   ok_,     cancel_};
    // Each call links one widget to the one before it: the 23 widgets of the chain take 22 calls.
    // A new input field has to be put into the chain at its place, or the Tab key will not reach
    // it in reading order.
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// The widget pointers need no delete here: the widgets have Qt parents within the dialog and go
// with them.
XAkcja::~XAkcja() = default;

bool XAkcja::Initialise()
{
    // Both exec and showEvent come here, and exec leads to a showEvent. Without this check the
    // second call would fill the fields again.
    if (initialised_)
        return true;
    if (!form_.Open(area_))
        return false;
    // Set only after a successful Open, so a dialog that had no area can still be opened after a
    // later SetAction.
    initialised_ = true;
    level_->setText(QString::number(area_->GetLevel()));
    doubleClick_->setChecked(area_->GetTrigger() == KLIK_PODWOJNY);
    tabKey_->setChecked(area_->GetTabKey() != 0);
    hint_->setText(area_->GetHintText().left(AkcjaForm::kMaxHint));
    // No line is selected at the start; -1 is also what SelectedKey answers for no selection.
    ShowLines(-1);
    ShowBuilt();
    ShowCondition();
    value1_->setText(form_.Value1Text());
    value2_->setText(form_.Value2Text());
    return true;
}

int XAkcja::exec()
{
    // Done before the window appears, so a dialog that cannot open never shows itself.
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void XAkcja::showEvent(QShowEvent* event)
{
    // Covers a dialog shown by another way than exec. The base class handles the event first, and
    // only then is the dialog closed as cancelled.
    if (!Initialise()) {
        QDialog::showEvent(event);
        reject();
        return;
    }
    QDialog::showEvent(event);
}

// ---- showing the form ----

void XAkcja::ShowBuilt()
{
    // The kind box and the label edit are not refreshed here; ChangeSelected sets those two
    // itself. The list is locked while a line is being edited, so the selection cannot move away
    // from that line before it is stored.
    name_->setText(form_.NameText());
    value_->setText(form_.ValueText());
    value_->setEnabled(form_.ValueEnabled());
    list_->setEnabled(form_.ListButtonEnabled());
    actions_->setEnabled(!form_.IsEditing());
}

void XAkcja::ShowLines(int32_t selectKey)
{
    actions_->clear();
    for (const AkcjaForm::Line& line : form_.Lines()) {
        auto* item = new QListWidgetItem(line.text, actions_);
        // The key travels with the item because rows shift when lines are moved or deleted, while
        // the form finds a line by its key.
        item->setData(Qt::UserRole, line.key);
        if (line.key == selectKey)
            actions_->setCurrentItem(item);
    }
}

void XAkcja::ShowCondition()
{
    condPoint_->setText(form_.ConditionPointText());
    op1_->setText(Tav_Anim::OperatorText(form_.Operator1()));
    op2_->setText(Tav_Anim::OperatorText(form_.Operator2()));
    combine_->setText(form_.Combine() ? QStringLiteral("AND") : QStringLiteral("OR"));
}

int32_t XAkcja::SelectedKey() const
{
    const QListWidgetItem* item = actions_->currentItem();
    // Qt can keep an item current without its being selected, so both are asked; otherwise a
    // command could act on a line that is not highlighted.
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

// ---- the action being built ----

void XAkcja::KindChosen(int index)
{
    form_.SelectKind(index);
    ShowBuilt();
}

void XAkcja::ChooseArgument()
{
    switch (form_.ArgumentPicker()) {
    case AkcjaForm::kScreenPicker: {
        const int screen = host_.PickScreen(form_.Point(), this);
        if (screen >= 0)
            form_.TakeScreen(screen);
        break;
    }
    case AkcjaForm::kScriptPicker: {
        // The script picker takes the present index and changes it in place; it counts only when
        // the picker returns true.
        int index = form_.Point();
        if (host_.PickScript(index, this))
            form_.TakeScript(index);
        break;
    }
    case AkcjaForm::kPointPicker: {
        BazaDocument* project = host_.Project();
        if (!project)
            return;
        // The picker answers -1 when cancelled: the argument chosen so far stays.
        const Adres picked = XBaza::PickPoint(*project, form_.Point(), this);
        if (picked >= 0)
            form_.TakePoint(picked);
        break;
    }
    case AkcjaForm::kNoPicker:
        return;
    }
    // What the engineer typed into the value field stays unless the pick changed what it holds.
    const QString typed = value_->text();
    // ShowBuilt overwrites the value field with the form's text, hence the copy taken before it.
    // With "25" typed and a point picked, the form's text appears first and "25" is then put back,
    // provided the field is still enabled. If the pick has disabled it, the form's text stays.
    ShowBuilt();
    if (form_.ValueEnabled())
        value_->setText(typed);
}

void XAkcja::ChooseTextList()
{
    int32_t id = form_.Argument();
    if (!host_.PickTextList(id, this))
        return;
    form_.TakeTextList(id);
    value_->setText(form_.ValueText());
}

void XAkcja::InsertBuilt()
{
    // Both are read before Insert, because a successful Insert can end the editing and these
    // answers would then be lost.
    const bool wasEditing = form_.IsEditing();
    const int32_t editedKey = form_.EditedKey();
    QString message;
    if (!form_.Insert(value_->text(), text_->text(), message)) {
        DialogCheck::Refuse(value_, message);
        return;
    }
    if (wasEditing) {
        ShowLines(editedKey);
    } else {
        // A new action is the last of the form's lines, so one item is appended and the rest of
        // the list, with its selection, stays. A changed action can be anywhere, which is why the
        // branch above rebuilds the list.
        const std::vector<AkcjaForm::Line> lines = form_.Lines();
        auto* item = new QListWidgetItem(lines.back().text, actions_);
        item->setData(Qt::UserRole, lines.back().key);
    }
    // Undoes the lock that ShowBuilt put on the list for the editing.
    actions_->setEnabled(true);
}

void XAkcja::ChangeSelected()
{
    // While one line is being edited, a second request is ignored before the form is asked, so the
    // fields in progress are not overwritten.
    if (form_.IsEditing() || !form_.Change(SelectedKey()))
        return;
    // A kind outside 0 to kKindCount - 1 has no item in the box and is shown as no choice.
    kind_->setCurrentIndex(form_.Kind() >= 0 && form_.Kind() < TagAkcja::kKindCount ? form_.Kind() : -1);
    text_->setText(form_.Text());
    ShowBuilt();
}

void XAkcja::DeleteSelected()
{
    const int32_t key = SelectedKey();
    // Key and row both come from the current item, so the row removed below is the line the form
    // has deleted.
    const int row = actions_->currentRow();
    if (!form_.Delete(key))
        return;
    // takeItem hands the item over to the caller, who has to delete it.
    delete actions_->takeItem(row);
}

void XAkcja::MoveSelected(bool up)
{
    const int32_t key = SelectedKey();
    if (!(up ? form_.MoveUp(key) : form_.MoveDown(key)))
        return;
    // The moved line is selected again by its key, so repeated clicks keep moving the same action.
    ShowLines(key);
}

// ---- the condition ----

void XAkcja::ChooseConditionPoint()
{
    BazaDocument* project = host_.Project();
    // Unlike in ChooseArgument, the answer is passed on unfiltered: -1 from the picker, or for
    // want of a project, reaches the form as well.
    form_.TakeConditionPoint(project ? XBaza::PickPoint(*project, form_.ConditionPoint(), this) : -1);
    condPoint_->setText(form_.ConditionPointText());
}

// ---- OK ----

void XAkcja::accept()
{
    if (!initialised_)
        return;
    int level = 0;
    // A level that fails the check leaves the dialog open with nothing handed to the form.
    if (!DialogCheck::IntInRange(level_, AkcjaForm::kMinLevel, AkcjaForm::kMaxLevel, level))
        return;
    // Only what the widgets alone hold is collected. The actions, operators, OR/AND and the
    // condition's point are already in the form.
    AkcjaForm::Settings settings;
    settings.level = level;
    settings.doubleClick = doubleClick_->isChecked();
    settings.tabKey = tabKey_->isChecked();
    settings.hint = hint_->text();
    settings.value1 = value1_->text();
    settings.value2 = value2_->text();
    QString message;
    int badValue = 0;
    if (!form_.Accept(settings, message, badValue)) {
        // A badValue of 2 points to the second value; any other number points to the first.
        DialogCheck::Refuse(badValue == 2 ? value2_ : value1_, message);
        return;
    }
    QDialog::accept();
}

// The area's own dialog lives here, so that the element does not reach up into its dialogs.
int Tav_Akcja::Edit()
{
    ElementHost& host = ElementHost::Current();
    // A dialog that is already open becomes the parent, so this one opens above it. Otherwise it
    // is the host's window, and the main window when the host has none.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = host.Window() ? host.Window() : host.MainWindow();
    XAkcja dialog(parent);
    dialog.SetAction(this);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}
