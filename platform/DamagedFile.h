#pragma once
#include <QString>

// A section's file that could not be read to its end. What was read stays in the section; the
// file is copied beside it as "<name>.uszk" at once, since the section's next save rewrites it
// with only that part; and the opening tells it once, after the project is open.
class DamagedFile {
public:
    // The copy is made now (an older copy replaced); `read` says how much the section took in,
    // e.g. "Liczba wczytanych raportów: 2."
    void Note(const QString& path, const QString& read);
    bool IsNoted() const { return !path_.isEmpty(); }
    // The copy of the noted file was written.
    bool IsCopied() const { return copied_; }
    // "Błąd odczytu pliku: <path>\n<read>\nKopia pliku: <copy>"; empty when nothing was noted.
    // Taken: a second call gives an empty text.
    QString Take();
    void Clear();

    // The copy's path beside the file.
    static QString CopyPath(const QString& path) { return path + QStringLiteral(".uszk"); }

private:
    QString path_;
    QString read_;
    bool copied_ = false;
};
