#pragma once
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

class ArchiveReports;
class RunTimeServices;

// One value on its way into an archive record's day file, with its CSV line, or a whole day: all
// that the write needs, made on the window thread, so that the run time's file worker can do it
// while the records go on ticking. Doing it touches no record, section or document.
struct DayFileWrite {
    QString folder;        // the archive folder: the date folders are made below it
    QString path;          // the day file
    QByteArray encoded;    // its name for the system calls
    bool arch1 = false;
    int year = 0;
    int month = 0;
    int day = 0;
    // A whole day (PackDayFile's bytes) replaces the file; empty: the value goes into its slot.
    QByteArray whole;
    int slot = 0;
    int32_t value = 0;
    uint32_t time = 0;   // the header's time: low 32 bits of seconds since 1970
    // The header of a file that the value's write makes new.
    int32_t point = -1;
    int32_t displayFormat = 0;
    // The CSV line, appended before the slot is written; no path: no line.
    QString csvPath;
    QByteArray csvLine;
    bool csvDayFolders = false;

    // What the write came to for one of its files.
    struct Outcome {
        QString file;
        bool ok = true;
        // A failure's text, and the folder whose box tells it (once per folder and run).
        QString folder;
        QString text;
    };

    // Does the write, the CSV line first; each file it touched gets an outcome. 1 when the day
    // file took the value (or the day).
    int Perform(std::vector<Outcome>& outcomes) const;
    // Lays the day file's change over its bytes (`exists`: whether there is a file, in and out),
    // as Perform will make it: for a reader that comes before the write.
    void Overlay(QByteArray& bytes, bool& exists) const;
    // On the window thread: a file written clears its failure, a failure goes to the reports.
    static void Tell(RunTimeServices& doc, ArchiveReports* reports, const std::vector<Outcome>& outcomes);
    // Does the writes in order on the document's file worker and tells their outcomes when they
    // are done; where there is no worker, at once. 1 when handed over, or without a worker when the
    // last day file took its value.
    static int HandOver(RunTimeServices& doc, ArchiveReports* reports, std::vector<DayFileWrite> writes);

    // The folder above `path` ("." for a bare name).
    static QString ParentFolder(const QString& path);
};
