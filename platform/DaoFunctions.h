#pragma once

struct sqlite3;
class DaoDatabase;

// The SQL functions of the project databases. SQLite computes some of its own in one call that
// nothing interrupts, in time growing with the product of their arguments' lengths (instr, replace,
// trim with a set of characters, LIKE and GLOB, the NOCASE order): the store puts its own in their
// place, giving what SQLite gives, linear where it can and telling its work to the database
// (DaoDatabase::Worked) where it cannot, so that a query under way keeps the window turning and
// can be stopped in the middle of one call. A query's tail may call only the functions listed
// here, each linear or bounded within the bounds of a value.
namespace DaoFunctions {

// The store's own on a new connection of that database; false when SQLite refuses one.
bool Register(sqlite3* db, DaoDatabase* owner);

// Whether a tail may call the function of that name (any case of letters).
bool Allowed(const char* name);

}   // namespace DaoFunctions
