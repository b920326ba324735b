#pragma once
#include <QString>

// A database file copied whole over another (a backup, a restore), only when it is sound.
namespace DaoCopy {

enum class Result {
    Copied,
    Missing,     // no file to copy
    Damaged,     // the file is cut short, damaged or no database: nothing copied
    NotWritten,  // the copy could not be written: the target stays as it was
    Stopped,     // the operator stopped it: the target stays as it was
};

// `from` checked whole (every page and record) and then copied byte for byte over `to`, through a
// temporary file renamed over it, so that `to` is either the old file or the whole copy. From the
// check to the end of the copy no writer may change `from`: the copy is the file checked. The
// window turns meanwhile, with the stop box of this text. inUse: `from` is a database the program
// writes, whose broken write (its journal left beside it) is undone first; else it is only read.
// *why: what is wrong, naming the file (Damaged).
Result Copy(const QString& from, const QString& to, const QString& boxText, bool inUse, QString* why = nullptr);

}   // namespace DaoCopy
