#include "platform/WriteFailures.h"

QString WriteFailures::DefaultLine(const QString& path) { return QStringLiteral("Nie mogę zapisać pliku: ") + path; }

bool WriteFailures::Report(const QString& path, bool ok)
{
    if (ok) {
        // Thousands of good writes a minute: nothing to look up while nothing fails.
        if (!failing_.isEmpty())
            failing_.remove(path);
        return false;
    }
    if (failing_.contains(path))
        return false;
    failing_.insert(path);
    return true;
}
