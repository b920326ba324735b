/*
 * Keeps a list of composed print pages and draws one of them at a time. A page is read with
 * ReadPage, added with Append and may be folded into its predecessor by MergeLast. For printing,
 * PrepareDCPage records the page number and DrawPage then draws that page.
 */
#include "screens/PrintPages.h"
#include "platform/Dc.h"
#include "screens/ElementWalk.h"
#include "screens/TagTmpObr.h"
#include "screens/Tav_ObrElem.h"
#include <algorithm>

namespace {
constexpr int kHintPrint = 4;
}

PrintPages::PrintPages() = default;

PrintPages::~PrintPages() = default;

void PrintPages::Clear()
{
    DropPages();
    // Only here does the numbering restart; DropPages alone leaves the counter running, so later
    // pages get fresh ids.
    nextPrintId_ = kFirstPrintId;
}

void PrintPages::DropPages()
{
    pages_.clear();
    printPage_ = 0;
}

int PrintPages::ReadPage(Archive& ar, TagTmpObr& page) { return page.ReadScreenFile(ar, nextPrintId_); }

void PrintPages::Append(std::unique_ptr<TagTmpObr> page)
{
    page->UpdateForPrint();
    pages_.push_back(std::move(page));
}

void PrintPages::MergeLast(int dx, int dy)
{
    if (pages_.empty())
        return;
    TagTmpObr* last = pages_.back().get();
    if (pages_.size() == 1) {
        // The visitor answers false so that the walk goes on to the next element.
        WalkElements(last->Elements(), [dx, dy](Tav_ObrElem& element) {
            element.Offset(dx, dy);
            return false;
        });
        return;
    }
    TagTmpObr* before = pages_[pages_.size() - 2].get();
    // Ownership passes element by element, so the last page is empty by the time it is popped.
    while (std::unique_ptr<Tav_ObrElem> element = last->RemoveHead()) {
        element->Offset(dx, dy);
        before->AddElement(std::move(element));
    }
    pages_.pop_back();
}

int PrintPages::SetPageSize(int width, int height)
{
    if (width < 1 || height < 1)
        return 0;
    pageWidth_ = width;
    pageHeight_ = height;
    return 1;
}

TagTmpObr* PrintPages::GetPage(int page) const
{
    if (page < 1 || page > GetPageCount())
        return nullptr;
    return pages_[size_t(page - 1)].get();
}

bool PrintPages::PrepareDCPage(int page)
{
    if (pages_.empty()) {
        printPage_ = 0;
        return false;
    }
    // The number is recorded even when out of range; GetPage then gives null and DrawPage draws
    // nothing.
    printPage_ = page;
    return page >= 1 && page <= GetPageCount();
}

bool PrintPages::DrawPage(Dc* dc, const std::function<void(double scale, int marginX, int marginY)>& tell)
{
    TagTmpObr* page = GetPage(printPage_);
    if (!dc || !page || pageWidth_ < 1 || pageHeight_ < 1)
        return false;
    const CSize device = dc->DeviceSize();
    const int perInchX = dc->LogPixelsX();
    const int perInchY = dc->LogPixelsY();
    const int usableX = device.cx - perInchX;
    const int usableY = device.cy - perInchY;
    if (usableX < 1 || usableY < 1)
        return false;
    // With the default 365 x 512 page on a 2480 x 3508 device at 300 per inch, the ratios are
    // 2180/365 = 5.97 and 3208/512 = 6.27, so 5.97 is used.
    const double scale = std::min(double(usableX) / pageWidth_, double(usableY) / pageHeight_);
    // The scale and margins must be told before Draw, because elements ask for the mapping while
    // they print.
    if (tell)
        tell(scale, perInchX / 2, perInchY);
    page->Draw(dc, kHintPrint);
    return true;
}
