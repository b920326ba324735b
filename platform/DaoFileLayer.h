#pragma once

class DaoDatabase;

// The database files reach the system's store through a layer of the program's own: a query's
// temporary files and a long work's reads and writes tell their database of their work (so the
// window turns meanwhile), long work syncs as it goes and frees a large journal aside, and the
// shared memory of a file in WAL mode is the store's own.
namespace DaoFileLayer {

// The layer's name to open a file through; registered by Register, once, before the first open.
inline constexpr const char* kName = "vitrel2-metered";
void Register();

// The database whose query steps now on this thread: the reads and writes of its temporary files
// (a large sort merging its parts within one step) tell it.
DaoDatabase*& Stepping();
// The database whose long work (no query: a count, a table dropped, a check) runs now on this
// thread: every read and write of its files tells it.
DaoDatabase*& Working();

}   // namespace DaoFileLayer
