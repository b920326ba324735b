#pragma once
#include <QString>
#include <functional>

class CVitrel2Doc;

// The operator journal: "dziennik.txt" in the project folder, one time-stamped line per event
// while the project's journal option is on. The file is opened and closed for every line.
class TpDziennik {
public:
    virtual ~TpDziennik() = default;

    // Project folder := the path up to its last separator (empty when it has none).
    void SetPath(const QString& projectPath);
    const QString& GetFolder() const { return folder_; }

    // One line stamped with the project clock, when the document's journal option is on.
    void Write(const QString& text, CVitrel2Doc* doc);
    // The line as it goes to the file: "dd-mm-yyyy hh:mm:ss   - text" and CR LF.
    static QString FormatLine(const QString& text, int year, int month, int day, int hour, int minute, int second);
    // Appends one line with the given stamp; false when nothing was written. A journal that takes
    // no line is told through the warning once, until a line goes in again.
    bool WriteLine(const QString& text, int year, int month, int day, int hour, int minute, int second);
    // How its message box is shown: the document defers it while a tick runs (empty: at once).
    using Warn = std::function<void(const QString& text, unsigned style)>;
    void SetWarn(Warn warn) { warn_ = std::move(warn); }

private:
    QString folder_;
    Warn warn_;
    // The folder whose "cannot create" message was shown, and the journal file whose failed
    // line was; cleared by the next good line.
    QString warnedFolder_;
    QString warnedFile_;
    // The journal's failure was a full disk.
    bool warnedFull_ = false;

    // The disk of the folder has free room (or cannot say).
    static bool HasRoom(const QString& folder);

    void TellFailure(const QString& text) const;
};
