/*
 * Gathers a trend's pages in a tabbed dialog and decides when each one is opened, read and stored.
 * PageChanged opens a page on its first showing and reads the one being left; accept reads all
 * opened pages again and then applies them. shown_ holds the tab whose page is being edited and
 * must follow each tab change, as it is also where a refused change returns to.
 */
#include "history/ui/XTrendSheet.h"
#include "history/Tav_Trend.h"
#include "history/ui/XTrendKursor.h"
#include "history/ui/XTrendOgolne.h"
#include "history/ui/XTrendWykres.h"
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

XTrendSheet::XTrendSheet(Tav_Trend& trend, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Własności Trendu"));
    tabs_ = new QTabWidget(this);
    // All ten tabs in sight: the sheet is as wide as they need.
    tabs_->setUsesScrollButtons(false);
    general_ = new XTrendOgolne(trend, tabs_);
    options_ = new XTrendKursor(trend, tabs_);
    tabs_->addTab(general_, QStringLiteral("Ogólne"));
    tabs_->addTab(options_, QStringLiteral("Opcje"));
    // Pages go in the same order as the tabs, since PageAt uses the tab index to find the page.
    pages_ = {general_, options_};
    for (int pen = 0; pen < Tav_Trend::kPens; ++pen) {
        auto* page = new XTrendWykres(trend, pen, tabs_);
        tabs_->addTab(page, QStringLiteral("Wykres %1").arg(pen + 1));
        pens_.push_back(page);
        pages_.push_back(page);
    }

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XTrendSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XTrendSheet::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);

    tabs_->setCurrentIndex(0);
    // The first page is opened by hand because the signal is connected only afterwards, so adding
    // tabs cannot trigger page changes.
    PageChanged(0);
    connect(tabs_, &QTabWidget::currentChanged, this, &XTrendSheet::PageChanged);
}

XTrendSheet::~XTrendSheet() = default;

XTrendPage* XTrendSheet::PageAt(int index) const
{
    return index >= 0 && size_t(index) < pages_.size() ? pages_[size_t(index)] : nullptr;
}

void XTrendSheet::PageChanged(int index)
{
    // A page with a refused field is not left.
    XTrendPage* left = PageAt(shown_);
    // A page that was not opened, or that failed to open, has nothing to read and can always be
    // left.
    if (left && left != PageAt(index) && left->IsOpen() && !left->Take()) {
        // Going back would otherwise emit currentChanged and enter this method again.
        const QSignalBlocker quiet(tabs_);
        tabs_->setCurrentIndex(shown_);
        return;
    }
    shown_ = index;
    if (XTrendPage* page = PageAt(index))
        page->EnsureOpen();
}

void XTrendSheet::accept()
{
    // Every opened page must pass before the first Apply, so a refusal on the last tab leaves the
    // trend unchanged.
    for (size_t i = 0; i < pages_.size(); ++i) {
        XTrendPage* page = pages_[i];
        if (page->IsOpen() && !page->Take()) {
            const QSignalBlocker quiet(tabs_);
            tabs_->setCurrentIndex(int(i));
            // With the signal blocked PageChanged does not run, so shown_ has to be set here to
            // match the tab.
            shown_ = int(i);
            return;
        }
    }
    // Pages that were not opened are skipped: their working copies hold defaults, which would
    // overwrite the trend's real settings.
    for (XTrendPage* page : pages_)
        if (page->IsOpen())
            page->Apply();
    QDialog::accept();
}
