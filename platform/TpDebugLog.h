#pragma once
#include <QString>

// Bare trace lines in "Vitrel2.log" of the fixed debug folder (Paths::DebugLogFolder). The log is
// written only while that folder exists; it is never made here.
class TpDebugLog {
public:
    virtual ~TpDebugLog() = default;
    static QString FilePath();
    // Appends the text and CR LF; a line that cannot be written is dropped silently.
    void Write(const QString& text);
};
