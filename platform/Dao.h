#pragma once
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <deque>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The project databases' store: one SQLite file per database, reached through databases, table
// definitions and keyset record sets. Identifiers are always quoted, values always bound, and the
// caller's query tails run read-only. Failures throw DaoError with a description in Polish.
namespace Dao {

// Column type codes as the project's field definitions name them.
enum Type : int { Long = 4, Double = 7, Date = 8, Text = 10 };

// The record id column of every table: auto-numbered, the last column, never dropped.
inline const QString kIdColumn = QStringLiteral("XYZIDX8925INDEKSXYZ");

// The Polish order of every character (past U+FFFF too), without regard to case: the text columns
// compare with it in queries, and the record picker sorts with it.
int PolishCompare(const QString& a, const QString& b);

// A name that may name a file inside one folder: not empty, no separator, not "." or "..".
bool IsPlainFileName(const QString& name);

// The bounds of a caller's query (a tail may come from a text an operator typed): it keeps the
// window answering (EventWaits), with a box that can stop it once the operator's input has waited
// half a second; past the time limit of its own time (the window's turns meanwhile left out) it is
// stopped. Memory bounds it, not a table's size: a value is at most kMaxLength bytes, SQLite's heap
// at most kHeapLimit, a record set's ids at most kKeysetLimit bytes.
constexpr int kStopBoxAfterMs = 500;
constexpr int kMaxLength = 1024 * 1024;
constexpr int64_t kHeapLimit = 256LL * 1024 * 1024;
constexpr int64_t kKeysetLimit = 256LL * 1024 * 1024;
std::chrono::milliseconds TimeLimit();
// Another time limit (tests); gives the one before.
std::chrono::milliseconds SetTimeLimit(std::chrono::milliseconds limit);

// The record ids that the program hands on: a script's values are 32-bit, so an id past them
// would reach a script as another record's. A table holding one is not taken in, a walk or a list
// meeting one stops with it named, and no record is added past them.
constexpr int64_t kMinRecordId = INT32_MIN;
constexpr int64_t kMaxRecordId = INT32_MAX;
// Why a record of that id is not handed on, naming the table.
QString IdOutOfRange(const QString& table, int64_t id);

}   // namespace Dao

class DaoError : public std::exception {
public:
    // What failed, where the caller treats it apart: a file that cannot be written (read-only or
    // full), a query stopped (by the operator or its time limit) or too big for its bounds, a
    // database in the middle of another query, and a query refused for what it would call or read.
    enum Kind { Other, ReadOnly, Full, Stopped, TimedOut, TooBig, Busy, Refused };

    explicit DaoError(QString description, QString column = QString(), Kind kind = Other)
        : description_(std::move(description)), column_(std::move(column)), bytes_(description_.toUtf8()), kind_(kind) {}
    const QString& Description() const { return description_; }
    Kind GetKind() const { return kind_; }
    // The file refuses writes for as long as the fault lasts.
    bool IsStoreFault() const { return kind_ == ReadOnly || kind_ == Full; }
    // The column being written when the failure came; empty when it came with the whole record.
    const QString& Column() const { return column_; }
    const char* what() const noexcept override { return bytes_.constData(); }

private:
    QString description_;
    QString column_;
    QByteArray bytes_;
    Kind kind_;
};

// A value as a record gives it, tagged with the variant type codes: 1 null, 3 a 32-bit integer,
// 5 a double, 7 a date and time (local), 8 a text; a blob is 0x2011 (an array of bytes).
struct DaoValue {
    enum : uint16_t { Empty = 0, Null = 1, I2 = 2, I4 = 3, R4 = 4, R8 = 5, Currency = 6, DateTime = 7, Text = 8,
                      Bool = 11, UI1 = 17, ArrayBit = 0x2000, ByRefBit = 0x4000 };
    uint16_t vt = Null;
    int64_t integer = 0;   // I2, I4, Bool, UI1; Currency in ten-thousandths
    double real = 0;       // R4, R8
    QString text;
    QDateTime date;

    static DaoValue Int(int64_t v) { DaoValue x; x.vt = I4; x.integer = v; return x; }
    static DaoValue Real(double v) { DaoValue x; x.vt = R8; x.real = v; return x; }
    static DaoValue String(const QString& v) { DaoValue x; x.vt = Text; x.text = v; return x; }
    static DaoValue When(const QDateTime& v) { DaoValue x; x.vt = DateTime; x.date = v; return x; }
    bool IsNull() const { return vt == Null || vt == Empty; }
};

// A column of a table definition. The key ties a column to the field that it holds, so that a
// renamed field keeps its data; 0 for none.
struct DaoColumn {
    QString name;
    int type = Dao::Text;
    int size = 0;
    int32_t key = 0;
};

// One open database file.
class DaoDatabase {
public:
    DaoDatabase();
    ~DaoDatabase();
    DaoDatabase(const DaoDatabase&) = delete;
    DaoDatabase& operator=(const DaoDatabase&) = delete;

    // An existing database file; false (nothing open) when it is missing or cannot be used: then
    // *damage names the file and says why (not a database, damaged, cut short, not readable),
    // and stays empty for a missing file. A file whose columns name a collation of their own
    // (older files) is rebuilt to plain columns, keeping its records and ids, where the file can
    // be written.
    // readOnly: a file only read (a copy to check or to copy), as itself: nothing in it is rebuilt,
    // nothing beside it (a log, a journal) is read, and nothing is made beside it. No lock keeps
    // writers out meanwhile: that is the caller's.
    bool Open(const QString& path, QString* damage = nullptr, bool readOnly = false);
    // A new file; false when anything stands at the path already or it cannot be made.
    bool Create(const QString& path);
    // In the middle of a query the connection is stopped and closed when the query ends.
    void Close();
    bool IsOpen() const { return db_ != nullptr && !closeLater_; }
    // A query of this connection turns the window in the middle of a step: every other use of the
    // connection is refused with DaoError::Busy meanwhile.
    bool IsBusy() const { return turning_ > 0; }
    // A query of any connection turns the window now.
    static bool AnyBusy();
    // A connection of the program on the file at the path (the file itself, whatever its name),
    // one closed in the middle of its query among them until that query ends; none: nullptr.
    static const DaoDatabase* OpenOn(const QString& path);
    const QString& Path() const { return path_; }

    // The user tables of the file in their order of creation (the store's own are left out).
    std::vector<QString> TableNames() const;
    bool HasTable(const QString& table) const;
    // The columns as the file holds them (the id column among them); keys as last written.
    std::vector<DaoColumn> Columns(const QString& table) const;
    // Under a Work: the count walks the whole table.
    int64_t RecordCount(const QString& table) const;

    // The table with these columns, then the id column; DaoError when it exists or is refused.
    void CreateTable(const QString& table, const std::vector<DaoColumn>& columns);
    // The table rebuilt to these columns keeping its records and ids: a column is found by its key,
    // else by its name; a value whose type changed is converted (texts cut to the new size); only
    // a column that no definition names loses its data. Nothing changes when the file matches.
    // A table of another tool gets the id column, its records their own ids (numbered anew only
    // in a table that has none). A value converted reads afterwards as the program read it before
    // (a text "1,5" becomes 1.5, a text that is no number nothing). The table's own indexes,
    // triggers and UNIQUE or PRIMARY KEY constraints are made again over the new columns. DaoError
    // when it cannot be rebuilt so, in one transaction: it then stays as it was. So it stays for
    // an id outside kMinRecordId..kMaxRecordId, a text number of more digits than a float keeps
    // (it would read otherwise), or an index, trigger or constraint that the new columns refuse.
    void SyncTable(const QString& table, const std::vector<DaoColumn>& columns);
    // Under a Work that the operator cannot stop: a table dropped halfway would be rolled back,
    // which holds the thread as long again.
    void DeleteTable(const QString& table);


    // The record of that id: its columns and values; false when there is none.
    bool LoadRecord(const QString& table, int64_t id, std::vector<QString>& names, std::vector<DaoValue>& values) const;
    // A new record of these column values; gives its id. DaoError TooBig, nothing added, when the
    // id would pass kMaxRecordId.
    int64_t AddRecord(const QString& table, const std::vector<QString>& names, const std::vector<DaoValue>& values);
    void UpdateRecord(const QString& table, int64_t id, const std::vector<QString>& names,
                      const std::vector<DaoValue>& values);
    void DeleteRecord(const QString& table, int64_t id);

    // "SELECT * FROM table", the tail, then " WHERE id = n" when n is not 0 and " ORDER BY sort ASC"
    // when a sort column is given. The tail is the caller's text and must be one reading statement's
    // end: anything that writes, attaches, sets or runs a second statement is refused. Text columns
    // compare in Polish order in it (the file's own columns are plain). The query is bounded by
    // the limits above from its start to its end: DaoError Stopped, TimedOut or TooBig. Without
    // the time limit (the program's own walk of a whole table, as long as the table is big) only
    // the operator stops it.
    class Query {
    public:
        enum Bound { TimeLimited, Unlimited };
        Query(const DaoDatabase& db, const QString& table, const QString& tail, int64_t id = 0,
              const QString& sortColumn = QString(), Bound bound = TimeLimited);
        ~Query();
        Query(const Query&) = delete;
        Query& operator=(const Query&) = delete;
        // The next row; false at the end.
        bool Next();
        int ColumnIndex(const QString& name) const;   // -1 when the statement has none
        DaoValue Value(int column) const;
        // The id column of the row; DaoError TooBig for one outside kMinRecordId..kMaxRecordId.
        int64_t Id() const;

        class Watch;

    private:
        DaoDatabase& db_;
        std::unique_ptr<Watch> watch_;
        sqlite3_stmt* stmt_ = nullptr;
        std::vector<QString> names_;
        std::vector<int> types_;
        int idColumn_ = -1;
        QString table_;
    };

    // A long piece of the store's own work on this connection that is no query (a count, a table
    // dropped, a check or a copy of the whole file): it takes as long as the file is big, so the
    // window turns meanwhile as in a query (the progress handler and the reads and writes of the
    // files tell its work), with the box of this text, but without a time limit. Stopped by the
    // operator, the store's call under way is interrupted and Poll throws DaoError Stopped. One
    // begun while another of this connection lives is that one.
    class Work {
    public:
        Work(DaoDatabase& db, const QString& boxText, bool stoppable = true);
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;
        // Between the store's calls (a file copied in pieces): the window turns when it is due;
        // DaoError Stopped once the operator stopped the work.
        void Poll();
        bool Stopped() const;

    private:
        DaoDatabase& db_;
        std::unique_ptr<Query::Watch> watch_;   // none: inside another work of the connection
        DaoDatabase* outer_ = nullptr;
    };

    // The whole file checked, every page and record (SQLite's integrity check), under a Work: empty
    // when it is sound, else what is wrong, naming the file. DaoError Stopped when the operator
    // stopped the check.
    QString CheckWhole();

    sqlite3* Handle() const { return db_; }

    // A file that another tool put in WAL mode keeps its last records in its -wal. WriteBackWal
    // writes them into the file (waiting for that tool's reads and writes as a write does; a
    // failure that leaves records there, other than that tool's hold, is a DaoError: a full disk,
    // a file that may not be written); WholeInFile: the file alone holds every record (one in no
    // WAL mode always does). A read transaction begun after the write-back keeps the file so
    // until it ends.
    void WriteBackWal() const;
    bool WholeInFile() const;

    // The reads of a walk, record after record, share one read transaction: the file's lock is
    // taken once, not per record. It ends with the walk, before the window turns (its events may
    // run anything, a write of another connection among them), before another connection of the
    // program writes, before this one writes (else its write could not wait for another program's)
    // and before it changes the file's tables; the next read takes it again.
    void HoldReads() const;
    void EndReads() const;
    static void EndAllReads();

    // The store's own collations and functions tell their work here (bytes compared or searched):
    // one call may run long without the progress handler, so the queries under way are asked,
    // which keeps the window turning and may stop them. True when the query is to stop: the
    // connection is interrupted and the call may end at once.
    bool Worked(size_t units);
    // A function refuses what it was given: the statement fails with this reason.
    void Refuse(const QString& why);
    // How often the queries under way were asked in the middle of a step (by SQLite's progress
    // handler, or for the work the calls told): each time, the window may turn when it is due.
    uint64_t Asked() const { return asked_; }

private:
    sqlite3* db_ = nullptr;
    QString path_;
    uint64_t device_ = 0, inode_ = 0;   // the file opened
    // Statements prepared once for the connection's life, by their text, with their row's shape.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::vector<QString> names;
        std::vector<int> types;
        int prepares = -1;   // the statement's preparations when the shape was taken
    };
    mutable QHash<QString, Prepared> prepared_;
    mutable sqlite3_stmt* pin_ = nullptr;   // left pending while a walk holds its read transaction
    mutable bool holding_ = false;
    int turning_ = 0;   // a query of this connection turns the window
    bool closeLater_ = false;
    std::vector<Query::Watch*> watches_;   // the queries under way
    Work* longWork_ = nullptr;              // the work under way

    // *why: what kept a file from opening, naming it.
    bool Start(const QString& path, int flags, QString* why = nullptr);
    // Why the open file is cut short (its header counts more pages than it holds); empty when whole.
    QString Cut() const;
    // DaoError Busy while a query runs.
    void CheckIdle() const;
    // Older files: text columns with a collation of their own rebuilt to plain ones.
    void PlainCollations();
    void Rebuild(const QString& table, const std::vector<DaoColumn>& wanted, bool always);
    // The table's UNIQUE and PRIMARY KEY constraints as UNIQUE constraints over the wanted columns;
    // DaoError naming one that cannot be kept.
    QStringList Constraints(const QString& table, const std::vector<DaoColumn>& wanted) const;
    // The table's own indexes and triggers, in the order they were made.
    struct OwnItem {
        bool trigger = false;
        QString name;
        QString sql;
    };
    std::vector<OwnItem> OwnIndexesAndTriggers(const QString& table) const;
    // Those made again over the rebuilt table; DaoError naming the first that it refuses.
    void MakeAgain(const QString& table, const std::vector<OwnItem>& own, const std::vector<DaoColumn>& columns) const;
    // How a statement names the record's own id in a table of another tool (no id column of the
    // program's): rowid, oid or _rowid_, the first that no column of the table bears; empty where
    // every one is a column's or the table has no such id (WITHOUT ROWID).
    QString RecordIdOf(const QString& table, const std::vector<DaoColumn>& columns) const;
    // The columns with their types and sizes, without the keys.
    std::vector<DaoColumn> PlainColumns(const QString& table) const;
    void Exec(const QString& sql) const;
    // A statement of the cache, reset and with its bindings cleared; its row's shape up to date
    // once it has stepped (Shape).
    Prepared& Prepare(const QString& sql) const;
    const Prepared& Shape(Prepared& p) const;
    void Finalize();
    // The table's name as a statement of the program may not name it.
    static bool Reserved(const QString& table);
    // A statement's failure; a table that is not there (dropped meanwhile) told by its name.
    [[noreturn]] void FailOn(const QString& table, int rc) const;
    // Writes: no connection of the program keeps a read transaction against them, its own neither.
    void Writing() const;
    // The file's tables change.
    void Changing();
    bool ReadRecord(const QString& table, int64_t id, std::vector<QString>& names, std::vector<DaoValue>& values) const;
    void Update(const QString& table, const std::vector<DaoColumn>& columns, int64_t id,
                const std::vector<QString>& names, const std::vector<DaoValue>& values);
    [[noreturn]] void Fail(const QString& what) const;
    void EnsureKeys();
    void WriteKeys(const QString& table, const std::vector<DaoColumn>& columns);
    void Bind(sqlite3_stmt* stmt, int index, const DaoValue& value, const DaoColumn* column) const;
    DaoValue Read(sqlite3_stmt* stmt, int column, int type) const;
    // The Polish order, which also lets the queries under way keep the window answering: a sort
    // compares for long stretches between two calls of the progress handler.
    static int Collate8(void* db, int lengthA, const void* a, int lengthB, const void* b);
    static int Collate16(void* db, int lengthA, const void* a, int lengthB, const void* b);
    static constexpr size_t kWorkBetweenPolls = 1 << 14;
    size_t work_ = 0;
    uint64_t asked_ = 0;
    QString refusal_;   // why the store's own function refused the statement's call
    friend class Query;
    friend class DaoRecordset;
};

// A keyset over a query: the ids of its records when it was opened, a current position, and the
// record at the position read afresh from the table.
class DaoRecordset {
public:
    // DaoError when the table is not in the file or the statement is refused or fails, and TooBig
    // when its ids would pass Dao::kKeysetLimit bytes. The ids of a whole table (no tail) are
    // listed however long it takes, the window turning, until the operator stops it; a tail is a
    // query under its time limit.
    DaoRecordset(DaoDatabase& db, const QString& table, const QString& tail, int64_t id = 0);
    ~DaoRecordset();
    DaoRecordset(const DaoRecordset&) = delete;
    DaoRecordset& operator=(const DaoRecordset&) = delete;

    bool IsEOF() const { return pos_ >= ids_.size(); }
    int64_t RecordCount() const { return int64_t(ids_.size()); }
    void MoveFirst() { pos_ = 0; }
    // Past the last record the walk is over: its read transaction ends.
    void MoveNext();
    void Move(int64_t n);
    // The current record, read in the walk's one read transaction (a first read begins it); DaoError
    // with no current record or when it was deleted meanwhile.
    void Current(std::vector<QString>& names, std::vector<DaoValue>& values) const;
    int64_t CurrentId() const;
    void Update(const std::vector<QString>& names, const std::vector<DaoValue>& values);
    void Delete();
    const QString& Table() const { return table_; }
    DaoDatabase& Database() const { return db_; }

private:
    DaoDatabase& db_;
    QString table_;
    // The table's columns as the opening found them: every write checks its values against them.
    std::vector<DaoColumn> columns_;
    // In blocks: a growing keyset never copies itself whole, which would hold the thread.
    std::deque<int64_t> ids_;
    size_t pos_ = 0;
};
