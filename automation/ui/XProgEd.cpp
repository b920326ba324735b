/*
 * Edits one script: its name, cyclic flag and period in plain fields, its statements through a
 * ScriptEditForm built on that same script. Script, clipboard and host have to be set before the
 * first successful Initialise, which exec and showEvent both call and which does its work once. A
 * button that alters the statements passes the selected rows to the form, then the list is
 * refilled from the form's rows. Statement edits therefore reach the script at once, whereas the
 * fields are written back only in accept.
 */
#include "automation/ui/XProgEd.h"
#include "platform/PlainButton.h"
#include "automation/TagProg.h"
#include "automation/TagProgFun.h"
#include "automation/ui/XPFun.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

XProgEd::XProgEd(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Właściwości skryptu"));
    name_ = new QLineEdit(this);
    cyclic_ = new QCheckBox(QStringLiteral("okres"), this);
    period_ = new QLineEdit(this);
    period_->setFixedWidth(80);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setMinimumSize(520, 260);
    add_ = PlainButton(QStringLiteral("Dodaj"), this);
    delete_ = PlainButton(QStringLiteral("Usuń"), this);
    paste_ = PlainButton(QStringLiteral("Wstaw"), this);
    copy_ = PlainButton(QStringLiteral("Kopiuj"), this);
    cut_ = PlainButton(QStringLiteral("Wytnij"), this);
    change_ = PlainButton(QStringLiteral("Zmień"), this);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("nazwa:"), this));
    head->addWidget(name_, 1);
    head->addWidget(cyclic_);
    head->addWidget(period_);

    auto* side = new QVBoxLayout;
    for (QPushButton* b : {add_, delete_, paste_, copy_, cut_, change_})
        side->addWidget(b);
    side->addStretch(1);
    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(side);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XProgEd::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XProgEd::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(body, 1);
    layout->addWidget(buttons);

    connect(cyclic_, &QCheckBox::toggled, period_, &QLineEdit::setEnabled);
    connect(add_, &QPushButton::clicked, this, &XProgEd::Add);
    connect(change_, &QPushButton::clicked, this, &XProgEd::Change);
    // Change acts only when a single row is selected, and a double click with Ctrl held can leave
    // several selected, so the clicked row is first made the only one.
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        list_->clearSelection();
        item->setSelected(true);
        Change();
    });
    // Nothing is reselected after a deletion: the old row numbers would now point at other
    // statements.
    connect(delete_, &QPushButton::clicked, this, [this] {
        form_->Delete(Selected());
        Fill({});
    });
    connect(copy_, &QPushButton::clicked, this, [this] { form_->Copy(Selected()); });
    connect(cut_, &QPushButton::clicked, this, [this] {
        form_->Cut(Selected());
        Fill({});
    });
    // An empty result keeps the list and its selection as they are; otherwise the rows the form
    // reports come back selected.
    connect(paste_, &QPushButton::clicked, this, [this] {
        const QList<int> rows = form_->Paste(Selected());
        if (!rows.isEmpty())
            Fill(rows);
    });
}

XProgEd::~XProgEd() = default;

bool XProgEd::Initialise()
{
    if (!script_)
        return false;
    if (initialised_)
        return true;
    initialised_ = true;
    // Built here rather than in the constructor because it needs the script, clipboard and host
    // given through the setters.
    form_ = std::make_unique<ScriptEditForm>(*script_, clipboard_, host_);
    int cyclic = 0;
    int period = 0;
    script_->GetParams(cyclic, period);
    cyclic_->setChecked(cyclic != 0);
    period_->setText(QString::number(period));
    // Set explicitly: with a flag of 0 the box is already unchecked, so setChecked emits no
    // toggled signal and the field would stay enabled.
    period_->setEnabled(cyclic != 0);
    name_->setText(script_->Name());
    name_->selectAll();
    name_->setFocus();
    Fill(selectRow_ >= 0 ? QList<int>{selectRow_} : QList<int>{});
    return true;
}

int XProgEd::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void XProgEd::showEvent(QShowEvent* event)
{
    // Covers a dialog that is shown without exec; after exec this call finds the work done and
    // changes nothing.
    Initialise();
    QDialog::showEvent(event);
}

QList<int> XProgEd::Selected() const
{
    QList<int> rows;
    for (QListWidgetItem* item : list_->selectedItems())
        rows.append(list_->row(item));
    // selectedItems promises no row order, so rows picked as 5 and then 2 are put back to 2, 5 for
    // the form.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void XProgEd::Fill(const QList<int>& select)
{
    list_->clear();
    int n = 0;
    for (const QString& text : form_->Rows()) {
        auto* item = new QListWidgetItem(text, list_);
        item->setData(Qt::UserRole, n++);
    }
    // A row outside the list yields a null item and is skipped.
    for (int row : select)
        if (QListWidgetItem* item = list_->item(row)) {
            item->setSelected(true);
            // The Select flag adds to the selection; the default command would clear the rows
            // selected earlier in this loop. The last row given ends up as the current one.
            list_->setCurrentItem(item, QItemSelectionModel::Select);
        }
}

void XProgEd::Add()
{
    // The dialog only borrows the statement. On Cancel it is destroyed on return; on OK its
    // ownership moves to the form.
    auto statement = std::make_unique<TagProgFun>();
    XPFun dialog(this);
    dialog.SetStatement(statement.get());
    dialog.SetHost(host_);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    const int row = form_->Add(std::move(statement), Selected());
    Fill({row});
}

void XProgEd::Change()
{
    const QList<int> rows = Selected();
    if (rows.size() != 1)
        return;
    // The statement dialog works on a copy, so Cancel leaves the script's own statement untouched.
    TagProgFun copy(*form_->Statement(rows[0]));
    XPFun dialog(this);
    dialog.SetStatement(&copy);
    dialog.SetHost(host_);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    form_->Change(rows[0], copy);
    Fill(rows);
}

void XProgEd::accept()
{
    if (!script_)
        return;
    int period = 0;
    // The range check applies only to a cyclic script: a period outside 0 to 2147483647 keeps the
    // dialog open with nothing stored.
    if (cyclic_->isChecked() && !DialogCheck::IntInRange(period_, 0, std::numeric_limits<int32_t>::max(), period))
        return;
    // With the flag off the disabled field must not block OK, so unusable text falls back to 0:
    // "250" is kept as 250, while "abc" and "-5" both become 0.
    if (!cyclic_->isChecked()) {
        bool ok = false;
        period = period_->text().trimmed().toInt(&ok);
        if (!ok || period < 0)
            period = 0;
    }
    script_->SetParams(cyclic_->isChecked() ? 1 : 0, period);
    script_->SetName(name_->text());
    QDialog::accept();
}
