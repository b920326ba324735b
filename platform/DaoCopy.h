#pragma once
#include <QString>

// A database file copied whole over another (a backup, a restore), only when it is sound.
namespace DaoCopy {

enum class Result {
    Copied,
    Missing,     // no file to copy
    Damaged,     // the file is cut short, damaged or no database: nothing copied
    NotWritten,  // the copy could not be written (a full disk, no rights, a busy file): the target stays as it was
    Stopped,     // the operator stopped it: the target stays as it was
};

// `from` checked whole (every page and record) and then copied byte for byte over `to`, through a
// temporary file renamed over it, so that `to` is either the old file or the whole copy. From the
// check to the end of the copy no writer may change `from`: the copy is the file checked. The
// window turns meanwhile, with the stop box of this text. inUse: `from` is a database the program
// writes, whose broken write (its journal left beside it) is undone first; else it is only read.
// A `to` that is a symbolic link (copies kept on another disk) is written where it points, its
// temporary beside that file. What lies beside the old `to` under its names (a log or a journal
// that another tool left) is set aside before the copy takes its place, and goes with the old
// file, else comes back. The copy of a file in WAL mode has the header of a file with a journal of
// its own (format bytes 1, not 2), every other byte the file's: any reader of SQLite reads it alone,
// and makes nothing beside it. *why: what is wrong or what kept the copy out, naming the file
// (Damaged, NotWritten).
Result Copy(const QString& from, const QString& to, const QString& boxText, bool inUse, QString* why = nullptr);

// The copy `from` put in the place of the database `to` as Copy does, byte for byte, under the
// database's own lock, taken as its writers take it: refused (NotWritten, naming the file) while
// another program holds the database, or a connection of this one still has it open. What belongs
// to the file replaced (a broken write's journal, a write-ahead log) is rolled back or written into
// it by SQLite, or set aside (a file SQLite cannot read, or damaged where that reads it), before the
// copy takes its place: a kill or a power cut at any moment leaves the old database or the copy,
// whole, never the one with what belonged to the other. `from` is read as itself: what lies beside
// it is no part of it, nothing is made beside it (its folder may be read-only), and only a writer
// of it at work keeps it out. The old file's last close, which frees its blocks, is not the
// caller's: it goes on a thread of its own.
Result Restore(const QString& from, const QString& to, const QString& boxText, QString* why = nullptr);

// Tests: called right after a copy took the place of its target, before anything else.
void SetAfterReplaceForTests(void (*hook)());

}   // namespace DaoCopy
