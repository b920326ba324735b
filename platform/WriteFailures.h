#pragma once
#include <QSet>
#include <QString>

// Run-time write failures told once per file: the first failure of a path is to be told (one
// journal line); later failures of that path are not, until a write of it succeeds again, after
// which a new failure is told anew. A file that fails to be written every second thus leaves one
// line, not one per tick, and not none. Window thread only (the file worker hands its results
// over there).
class WriteFailures {
public:
    // The outcome of one write of the file at `path`; true when this failure is to be told now.
    bool Report(const QString& path, bool ok);
    // Whether the last write of the path failed.
    bool Failing(const QString& path) const { return failing_.contains(path); }
    // A new run: every path may be told again.
    void Clear() { failing_.clear(); }

    // The journal line of a failed write that has no better one.
    static QString DefaultLine(const QString& path);

private:
    QSet<QString> failing_;
};
