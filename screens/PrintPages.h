#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Archive;
class Dc;
class TagTmpObr;

// The print pages that scripts compose from screens: each page the elements of one screen file or
// more laid onto it, their id-bearing elements numbered from 3000; the logical page size they are
// fitted from; and the page being printed.
class PrintPages {
public:
    static constexpr int32_t kFirstPrintId = 3000;
    static constexpr int kDefaultPageWidth = 365;
    static constexpr int kDefaultPageHeight = 512;

    PrintPages();
    ~PrintPages();
    PrintPages(const PrintPages&) = delete;
    PrintPages& operator=(const PrintPages&) = delete;

    // All pages deleted; print ids from 3000 again.
    void Clear();
    // All pages deleted; the print ids go on.
    void DropPages();
    // A screen file read onto a page, its id-bearing elements numbered on from the last page's; the
    // result of the reading (ScreenFile::Result as int).
    int ReadPage(Archive& ar, TagTmpObr& page);
    // A page read becomes the last one, refreshed for printing.
    void Append(std::unique_ptr<TagTmpObr> page);
    // The last page's elements moved by (dx, dy); unless it is the first page, they then join the
    // page before it and the last page goes.
    void MergeLast(int dx, int dy);

    // The logical page size; a width or height below 1 is refused (0).
    int SetPageSize(int width, int height);
    int GetPageWidth() const { return pageWidth_; }
    int GetPageHeight() const { return pageHeight_; }
    int GetPageCount() const { return int(pages_.size()); }
    // Page 1 first; null when there is none.
    TagTmpObr* GetPage(int page) const;

    // The page to draw next; false ends the printing.
    bool PrepareDCPage(int page);
    // Draws the current print page scaled to the device, margins half an inch left and an inch at
    // the top; the scale and margins are told first. false (nothing drawn) without a page, or for
    // a page or device of no size.
    bool DrawPage(Dc* dc, const std::function<void(double scale, int marginX, int marginY)>& tell);

private:
    std::vector<std::unique_ptr<TagTmpObr>> pages_;
    int pageHeight_ = kDefaultPageHeight;
    int pageWidth_ = kDefaultPageWidth;
    int32_t nextPrintId_ = kFirstPrintId;
    int printPage_ = 0;
};
