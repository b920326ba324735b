#pragma once
#include <QDateTime>

class TpArchiw;

// What the trend elements take of the program beyond the element host: the archive section and
// the local clock. The program's element host gives it too; trends reach it through the host.
class TrendServices {
public:
    // Null when there is no archive section.
    virtual TpArchiw* TrendArchives() = 0;
    virtual QDateTime TrendNow() = 0;
    // Every view of the project refreshed completely (hint 5): a trend that moved its window or
    // changed its period draws anew. A host without views does nothing.
    virtual void UpdateAllViews() {}

protected:
    ~TrendServices() = default;
};
