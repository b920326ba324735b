/*
 * Searches the project for the places that refer to a chosen point. The point comes from the XBaza
 * picker or from SetPoint, which also decides whether the search button is enabled. Search runs
 * PointSearch over the document's finders and gives each list line the id of its hit; a double
 * click looks that id up in the same PointSearch and has the hit go to its place. The dialog keeps
 * a reference to the document, so the document must outlive it.
 */
#include "core/ui/XFindPkt.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/PointFinders.h"
#include "core/ui/XBaza.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

XFindPkt::XFindPkt(BazaDocument& document, QWidget* parent) : QDialog(parent), document_(document)
{
    setWindowTitle(QStringLiteral("Znajdź punkt ..."));
    auto* label = new QLabel(QStringLiteral("Szukaj punktu:"), this);
    name_ = new QLineEdit(this);
    name_->setReadOnly(true);
    name_->setFocusPolicy(Qt::NoFocus);
    pick_ = new QPushButton(QStringLiteral("Wybierz punkt"), this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setMinimumSize(380, 240);
    search_button_ = new QPushButton(QStringLiteral("Szukaj"), this);
    search_button_->setDefault(true);
    close_ = new QPushButton(QStringLiteral("Koniec"), this);

    auto* point = new QHBoxLayout;
    point->addWidget(label);
    point->addWidget(name_, 1);
    point->addWidget(pick_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(search_button_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(point);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    setTabOrder(pick_, list_);
    setTabOrder(list_, search_button_);
    setTabOrder(search_button_, close_);

    connect(pick_, &QPushButton::clicked, this, &XFindPkt::OnPick);
    connect(search_button_, &QPushButton::clicked, this, &XFindPkt::Search);
    connect(close_, &QPushButton::clicked, this, &XFindPkt::reject);
    connect(list_, &QListWidget::itemDoubleClicked, this, &XFindPkt::OnDoubleClick);
    SetPoint(-1);
    // Not on a button, so that Enter means "Szukaj".
    list_->setFocus();
}

void XFindPkt::SetPoint(Adres address)
{
    // Any negative address is stored as -1, so -5 and -1 both mean no point and disable the
    // button.
    point_ = address < 0 ? -1 : address;
    name_->setText(document_.Values().GetAddrName(point_));
    search_button_->setEnabled(point_ >= 0);
}

void XFindPkt::OnPick()
{
    // The picker gives -1 for Cancel as for no point: either way the chosen point stays.
    const Adres picked = XBaza::PickPoint(document_, -1, this);
    if (picked >= 0)
        SetPoint(picked);
}

void XFindPkt::Search()
{
    // The button is disabled without a point, but Search is public and can be called directly.
    if (point_ < 0)
        return;
    // The lines of an earlier search go before the new run, so that no line is left with an id
    // from the old hits.
    list_->clear();
    for (const PointSearch::Line& hit : search_.Run(point_, document_.Finders())) {
        auto* line = new QListWidgetItem(hit.text, list_);
        line->setData(Qt::UserRole, hit.id);
    }
}

void XFindPkt::OnDoubleClick(QListWidgetItem* line)
{
    if (!line)
        return;
    // The line's id, not its text: two places may read alike.
    if (const TagFind* hit = search_.Find(line->data(Qt::UserRole).toInt()))
        hit->GoTo(document_.Finders());
}
