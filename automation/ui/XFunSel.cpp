/*
 * Offers the function table as a tree and remembers the number carried by the current item. The
 * tree is built once, on the first exec or show, so the statement must be set before that. Moving
 * through the tree updates the chosen number, and OK or a double click ends the dialog with it.
 */
#include "automation/ui/XFunSel.h"
#include "automation/TagProgFun.h"
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

XFunSel::XFunSel(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Funkcje skryptów"));
    tree_ = new QTreeWidget(this);
    tree_->setHeaderHidden(true);
    tree_->setMinimumSize(300, 360);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XFunSel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XFunSel::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tree_);
    layout->addWidget(buttons);

    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The signal passes null when no item is current, and the last choice is then kept.
        if (item)
            chosen_ = item->data(0, Qt::UserRole).toInt();
    });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // A double click on a folder also accepts, giving 30000 or more, which
        // StatementForm::ChooseFunction turns down.
        chosen_ = item->data(0, Qt::UserRole).toInt();
        accept();
    });
}

bool XFunSel::Initialise()
{
    if (!statement_)
        return false;
    // exec and showEvent both come here, and a second pass would add the whole tree again.
    if (initialised_)
        return true;
    initialised_ = true;
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon function = style()->standardIcon(QStyle::SP_FileIcon);
    auto* root = new QTreeWidgetItem(tree_, {QStringLiteral("Funkcje")});
    root->setData(0, Qt::UserRole, kRootData);
    root->setIcon(0, folder);
    QList<QTreeWidgetItem*> categories;
    for (int c = 0; c < TagProgFun::GetCategoryCount(); ++c) {
        QString name;
        TagProgFun::GetCategoryName(c, name);
        auto* item = new QTreeWidgetItem(root, {name});
        // Category 2 carries 30003 while function 2 carries 2, so the numbers stay distinct as
        // long as function codes are below 30000.
        item->setData(0, Qt::UserRole, kCategoryData + c);
        item->setIcon(0, folder);
        categories.append(item);
    }
    QTreeWidgetItem* current = nullptr;
    for (int code = 0; code < TagProgFun::GetFunctionCount(); ++code) {
        QString name;
        TagProgFun::GetFunctionName(code, name);
        // The category number indexes the list built above, so it must be below the category
        // count.
        auto* item = new QTreeWidgetItem(categories[TagProgFun::GetCategory(code)], {name});
        item->setData(0, Qt::UserRole, code);
        item->setIcon(0, function);
        if (code == statement_->GetCode()) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            current = item;
        }
    }
    root->setExpanded(true);
    if (current) {
        current->parent()->setExpanded(true);
        tree_->setCurrentItem(current);
        tree_->scrollToItem(current, QAbstractItemView::PositionAtTop);
        // OK without another selection returns the statement's own code, which ChooseFunction
        // treats as no change.
        chosen_ = statement_->GetCode();
    }
    return true;
}

QTreeWidgetItem* XFunSel::Item(int data) const
{
    // The iterator visits folders as well as functions and yields null at the end.
    for (QTreeWidgetItemIterator it(tree_); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toInt() == data)
            return *it;
    return nullptr;
}

int XFunSel::exec()
{
    if (!Initialise())
        return QDialog::Rejected;
    return QDialog::exec();
}

void XFunSel::showEvent(QShowEvent* event)
{
    // This covers a dialog opened with show or open instead of exec.
    Initialise();
    QDialog::showEvent(event);
}
