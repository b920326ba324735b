#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>

class NetArchives;

// What the network section needs of the document in run time besides the values: the project
// clock, the operator journal, and the archive and report sections as the link sees them.
class NetHost {
public:
    virtual ~NetHost() = default;
    // The project clock's time (seconds since 1970), as last refreshed.
    virtual int64_t ProjectTime() = 0;
    // A line to the operator journal (kept only while its option is on).
    virtual void WriteJournal(const QString& text) = 0;
    virtual NetArchives& Archives() = 0;
    // The file written whole, in order with the run time's other writes (off the window thread
    // where run time has a file worker; a failure told once in the journal); here: at once.
    virtual void WriteFile(const QString& path, const QByteArray& bytes);
};
