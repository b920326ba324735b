// The query functions that the store puts in place of SQLite's own (instr, replace, trim, ltrim,
// rtrim, LIKE with and without an escape, GLOB, the NOCASE order) against SQLite's own over the
// same values. The input picks the call, then each of its three values: a flag (bit 0: a blob)
// and up to 64 bytes, any bytes, proper UTF-8 or not. Both must give the same type and the same
// bytes, or both fail.
//
// Input: a 16-bit pick of the call, then three times: one flag byte, a 16-bit length, the bytes.
#include "FuzzSupport.h"
#include "platform/Dao.h"
#include <sqlite3.h>
#include <iterator>
#include <vector>

namespace {

struct Connections {
    DaoDatabase store;
    sqlite3* plain = nullptr;
};

// Made once: the store's connection on a file of the scratch folder, and a plain one of SQLite's
// with the store's bounds.
Connections& Both()
{
    static Connections* both = [] {
        auto* c = new Connections;
        Fuzz::Check(c->store.Create(Fuzz::ScratchDir() + QStringLiteral("/funkcje.db")), "no database file");
        Fuzz::Check(sqlite3_open(":memory:", &c->plain) == SQLITE_OK, "no plain connection");
        sqlite3_limit(c->plain, SQLITE_LIMIT_LENGTH, Dao::kMaxLength);
        sqlite3_limit(c->plain, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
        return c;
    }();
    return *both;
}

struct Answer {
    int type = 0;
    QByteArray bytes;
    bool failed = false;
    bool operator==(const Answer& o) const { return failed == o.failed && type == o.type && bytes == o.bytes; }
};

Answer Evaluate(sqlite3* db, const char* sql, const std::vector<QByteArray>& values, const std::vector<bool>& blobs)
{
    Answer a;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        a.failed = true;
        return a;
    }
    for (size_t i = 0; i < values.size(); ++i) {
        if (blobs[i])
            sqlite3_bind_blob(s, int(i) + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_text(s, int(i) + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
    }
    if (sqlite3_step(s) == SQLITE_ROW) {
        a.type = sqlite3_column_type(s, 0);
        const void* data = a.type == SQLITE_BLOB ? sqlite3_column_blob(s, 0) : sqlite3_column_text(s, 0);
        a.bytes = QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(s, 0));
    } else {
        a.failed = true;
    }
    sqlite3_finalize(s);
    return a;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    static const char* const calls[] = {
        "SELECT instr(?1, ?2)",        "SELECT replace(?1, ?2, ?3)",   "SELECT trim(?1, ?2)",
        "SELECT ltrim(?1, ?2)",        "SELECT rtrim(?1, ?2)",         "SELECT ?1 LIKE ?2",
        "SELECT ?1 LIKE ?2 ESCAPE ?3", "SELECT ?1 GLOB ?2",            "SELECT ?1 < ?2 COLLATE NOCASE",
        "SELECT ?1 = ?2 COLLATE NOCASE",
    };
    ByteReader in(data, size);
    const char* call = calls[in.Pick(int(std::size(calls)))];
    std::vector<QByteArray> values;
    std::vector<bool> blobs;
    for (int i = 0; i < 3; ++i) {
        blobs.push_back(in.Byte() & 1);
        values.push_back(in.Bytes(64));
    }
    Connections& both = Both();
    const Answer ours = Evaluate(both.store.Handle(), call, values, blobs);
    const Answer theirs = Evaluate(both.plain, call, values, blobs);
    Fuzz::Check(ours == theirs, "a query function gives other than SQLite's own");
    return 0;
}
