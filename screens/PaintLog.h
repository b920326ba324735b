#pragma once
#include <QRegion>
#include <vector>

// What the view drew into its picture, one entry per paint: tests switch a log on to see what a
// change repainted.
class PaintLog {
public:
    struct Paint {
        QRegion region;   // the part of the picture drawn again
        int hint = 0;     // the hint the elements drew with
        bool complete = false;   // the background (and, in the editor, the grid) was painted
    };

    void Add(Paint paint) { paints_.push_back(std::move(paint)); }
    const std::vector<Paint>& Paints() const { return paints_; }
    void Clear() { paints_.clear(); }
    // Everything drawn since the log was cleared.
    QRegion Painted() const
    {
        QRegion all;
        for (const Paint& paint : paints_)
            all += paint.region;
        return all;
    }

private:
    std::vector<Paint> paints_;
};
