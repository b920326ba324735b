// Another program on a database file (the sqlite3 tool, a plant's own tool), for the tests of the
// database's backup and restore. It changes every record of "Towary" (ilosc := -1) and then:
//   database_writer hold <file>       in a write transaction prints "gotowy", reads a line, commits,
//                                     prints "zapisane" or "blad <message>"
//   database_writer spill <file>      in a write transaction whose pages already went into the file
//                                     (its journal hot) prints "gotowy" and waits to be killed
//   database_writer wal <file>        committed in write-ahead log mode, the log not yet written
//                                     into the file, prints "gotowy", reads a line and closes
//   database_writer wal-kill <file>   the same, then waits to be killed
//   database_writer wal-keep <file>   the same, closes at once keeping its log (as a tool that keeps
//                                     its log does), prints "gotowy"
#include <sqlite3.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool Run(sqlite3* db, const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::printf("blad %s\n", error ? error : "?");
    std::fflush(stdout);
    sqlite3_free(error);
    return false;
}

void Tell(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void AwaitLine()
{
    char line[64];
    if (!std::fgets(line, sizeof line, stdin))
        return;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const std::string mode = argv[1];
    sqlite3* db = nullptr;
    if (sqlite3_open(argv[2], &db) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 10000);
    if (mode == "hold" || mode == "spill") {
        // A small cache: the changed pages go into the file before the commit.
        if (mode == "spill" && !Run(db, "PRAGMA cache_size=10"))
            return 1;
        if (!Run(db, "BEGIN IMMEDIATE; UPDATE Towary SET ilosc = -1, nazwa = printf('%.60c', 'z')"))
            return 1;
        Tell("gotowy");
        if (mode == "spill")
            for (;;)
                ::pause();
        AwaitLine();
        if (!Run(db, "COMMIT"))
            return 1;
        Tell("zapisane");
        sqlite3_close(db);
        return 0;
    }
    if (mode == "wal" || mode == "wal-kill" || mode == "wal-keep") {
        if (!Run(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; UPDATE Towary SET ilosc = -1"))
            return 1;
        if (mode == "wal-keep") {
            int keep = 1;
            sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &keep);
            sqlite3_close(db);
            Tell("gotowy");
            return 0;
        }
        Tell("gotowy");
        if (mode == "wal-kill")
            for (;;)
                ::pause();
        AwaitLine();
        sqlite3_close(db);
        Tell("zamkniety");
        return 0;
    }
    return 2;
}
