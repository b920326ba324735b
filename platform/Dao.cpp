#include "platform/Dao.h"
#include "platform/DaoFileLayer.h"
#include "platform/DaoFunctions.h"
#include "platform/EventWaits.h"
#include "platform/LocalZone.h"
#include "platform/OwnTime.h"
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <sqlite3.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <sys/stat.h>

namespace {

const QString kKeysTable = QStringLiteral("XYZIDX8925POLAXYZ");
const QString kRebuildTable = QStringLiteral("XYZIDX8925NOWAXYZ");
const char* const kCollation = "PL";
const char* const kDateFormat = "yyyy-MM-dd HH:mm:ss";
std::chrono::milliseconds g_timeLimit{10000};
// Connections whose query turns the window now.
int g_turning = 0;
// Connections whose walk holds its read transaction now (window thread only).
std::vector<const DaoDatabase*> g_holding;
// The open connections of the program, whatever their thread.
std::mutex g_openMutex;
std::vector<const DaoDatabase*> g_open;
// Cached statements of one connection at most: past it they are prepared afresh.
constexpr qsizetype kMaxPrepared = 256;

// A walk holds its read transaction only where every turn of the window ends it: on the window
// thread, whose event dispatcher tells each turn as it begins.
bool TurnsEndReads()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return false;
    static QPointer<QAbstractEventDispatcher> watched;
    if (dispatcher != watched) {
        watched = dispatcher;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] { DaoDatabase::EndAllReads(); });
        QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { DaoDatabase::EndAllReads(); });
    }
    return true;
}

// Resets a cached statement when its use ends, however it ends.
struct ResetAtEnd {
    sqlite3_stmt* stmt;
    ~ResetAtEnd() { sqlite3_reset(stmt); }
};

// The error of a failed call, in words the operator reads; the kinds the callers treat apart.
DaoError SqliteError(sqlite3* db, int rc)
{
    switch (rc & 0xff) {
    case SQLITE_READONLY:
        return DaoError(QStringLiteral("Plik bazy jest tylko do odczytu"), QString(), DaoError::ReadOnly);
    case SQLITE_FULL:
        return DaoError(QStringLiteral("Brak miejsca na dysku"), QString(), DaoError::Full);
    case SQLITE_IOERR:
        if (db && sqlite3_system_errno(db) == ENOSPC)
            return DaoError(QStringLiteral("Brak miejsca na dysku"), QString(), DaoError::Full);
        if (db && (sqlite3_system_errno(db) == EROFS || sqlite3_system_errno(db) == EACCES))
            return DaoError(QStringLiteral("Plik bazy jest tylko do odczytu"), QString(), DaoError::ReadOnly);
        break;
    case SQLITE_TOOBIG:
        return DaoError(QStringLiteral("Wynik zapytania jest za duży"), QString(), DaoError::TooBig);
    case SQLITE_NOMEM:
        return DaoError(QStringLiteral("Za mało pamięci na wynik zapytania"), QString(), DaoError::TooBig);
    default:
        break;
    }
    const char* name = db ? sqlite3_db_filename(db, "main") : nullptr;
    const QString file = name ? QFile::decodeName(name) : QString();
    const auto named = [&](const QString& text) { return DaoError(file.isEmpty() ? text : text + QStringLiteral(": ") + file); };
    switch (rc & 0xff) {
    case SQLITE_BUSY:
        return named(QStringLiteral("Plik bazy jest zajęty przez inny program"));
    // Damage that a query meets only where it reads: named, as the file is what to restore.
    case SQLITE_CORRUPT:
        return named(QStringLiteral("Plik bazy jest uszkodzony"));
    case SQLITE_NOTADB:
        return named(QStringLiteral("Plik nie jest plikiem bazy danych"));
    default:
        break;
    }
    // Anything else: what failed in Polish, the file, and SQLite's own words for the detail.
    QString what;
    switch (rc & 0xff) {
    case SQLITE_CANTOPEN:
        what = QStringLiteral("Nie mogę otworzyć pliku bazy");
        break;
    case SQLITE_IOERR:
        what = QStringLiteral("Błąd odczytu lub zapisu pliku bazy");
        break;
    case SQLITE_CONSTRAINT:
        what = QStringLiteral("Zapis sprzeczny z ograniczeniem tabelki w pliku bazy");
        break;
    case SQLITE_ERROR:
        what = QStringLiteral("Błąd polecenia dla pliku bazy");
        break;
    default:
        what = QStringLiteral("Błąd pliku bazy");
        break;
    }
    const QString detail = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return DaoError(file.isEmpty() ? QStringLiteral("%1 (%2)").arg(what, detail)
                                   : QStringLiteral("%1: %2 (%3)").arg(what, file, detail));
}

QString Quote(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The Polish order of one character, without regard to case: first every character that is no
// letter (by its code point), then the letters of the Polish alphabet in their order, then every
// other letter (by its code point). Past U+FFFF too: the query's order and the picker's are one.
constexpr int kPolishLetters = 0x110000;
constexpr int kOtherLetters = 0x120000;

int SlowPolishKey(char32_t c)
{
    static const QString order = QStringLiteral("aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż");
    const char32_t lower = QChar::toLower(c);
    if (lower < 0x10000) {
        const int at = int(order.indexOf(QChar(char16_t(lower))));
        if (at >= 0)
            return kPolishLetters + at;
    }
    if (QChar::isLetter(lower))
        return kOtherLetters + int(lower);
    return int(lower);
}

// Sorts compare often: the letters up to Latin Extended-A come from a table.
int PolishKey(char32_t c)
{
    static const std::array<int, 0x180> table = [] {
        std::array<int, 0x180> t{};
        for (char32_t u = 0; u < t.size(); ++u)
            t[u] = SlowPolishKey(u);
        return t;
    }();
    return c < table.size() ? table[c] : SlowPolishKey(c);
}

// The characters of a text as the picker holds it (UTF-16): a surrogate pair is one character, a
// lone surrogate one of its own.
struct Utf16Characters {
    const char16_t* at;
    const char16_t* end;
    bool More() const { return at < end; }
    char32_t Next()
    {
        const char16_t u = *at++;
        if (QChar::isHighSurrogate(u) && at < end && QChar::isLowSurrogate(*at))
            return QChar::surrogateToUcs4(u, *at++);
        return u;
    }
};

// The characters of the file's UTF-8 as SQLite hands them over in UTF-16, and so as a record's text
// reads in the picker: a lead byte takes the continuation bytes after it, a stray continuation byte
// is a character of its own, an overlong form, a surrogate and U+FFFE/U+FFFF read as U+FFFD, and a
// value past U+10FFFF keeps what a surrogate pair carries of it.
struct Utf8Characters {
    const unsigned char* at;
    const unsigned char* end;
    bool More() const { return at < end; }
    char32_t Next()
    {
        uint32_t c = *at++;
        if (c < 0xC0)
            return c;
        c = c < 0xE0 ? c - 0xC0 : c < 0xF0 ? c - 0xE0 : c < 0xF8 ? c - 0xF0 : c < 0xFC ? c - 0xF8 : c < 0xFE ? c - 0xFC : 0;
        while (at < end && (*at & 0xC0) == 0x80)
            c = (c << 6) + (0x3F & *at++);
        if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
            return 0xFFFD;
        return c <= 0xFFFF ? c : 0x10000 + ((c - 0x10000) & 0xFFFFF);
    }
};

// The Polish order of two texts, character by character, then the shorter first.
template <typename Left, typename Right>
int ComparePolish(Left& a, Right& b)
{
    while (a.More() && b.More()) {
        const int ka = PolishKey(a.Next());
        const int kb = PolishKey(b.Next());
        if (ka != kb)
            return ka < kb ? -1 : 1;
    }
    return a.More() ? 1 : (b.More() ? -1 : 0);
}

int CollatePolish(int lengthA, const void* a, int lengthB, const void* b)
{
    const auto* pa = static_cast<const char16_t*>(a);
    const auto* pb = static_cast<const char16_t*>(b);
    Utf16Characters left{pa, pa + lengthA / 2};
    Utf16Characters right{pb, pb + lengthB / 2};
    return ComparePolish(left, right);
}

// The same order over the file's own UTF-8, without a conversion at every comparison: sorts
// compare often. `read` is how many bytes of the first it read.
int CollatePolishUtf8(int lengthA, const void* a, int lengthB, const void* b, size_t& read)
{
    const auto* pa = static_cast<const unsigned char*>(a);
    const auto* pb = static_cast<const unsigned char*>(b);
    Utf8Characters left{pa, pa + lengthA};
    Utf8Characters right{pb, pb + lengthB};
    const int result = ComparePolish(left, right);
    read = size_t(left.at - pa);
    return result;
}

// What a tail may do: read the file's tables and call the functions that keep one call short
// (DaoFunctions), and nothing else. A recursive query is refused too: a tail can come from a text
// point an operator typed, and one without an end would hold the window thread. So are the
// tables of SQLite's own that a function makes (json_each, the pragma tables, dbstat): one step of
// theirs may walk a whole file.
struct TailCheck {
    std::vector<QByteArray> tables;   // the file's tables
    QByteArray function;              // the first function refused
    bool refused = false;
};

int TailAuthorizer(void* data, int action, const char* arg1, const char* arg2, const char*, const char*)
{
    auto& check = *static_cast<TailCheck*>(data);
    switch (action) {
    case SQLITE_SELECT:
        return SQLITE_OK;
    case SQLITE_READ:
        if (arg1 && std::find(check.tables.begin(), check.tables.end(), QByteArray(arg1)) != check.tables.end())
            return SQLITE_OK;
        break;
    case SQLITE_FUNCTION:
        if (DaoFunctions::Allowed(arg2))
            return SQLITE_OK;
        if (check.function.isEmpty())
            check.function = arg2 ? QByteArray(arg2) : QByteArray("?");
        break;
    default:
        break;
    }
    check.refused = true;
    return SQLITE_DENY;
}

// Plain declared types, which every SQLite tool reads: the Polish order is the program's own, given
// in its queries.
QString DeclType(const DaoColumn& column)
{
    switch (column.type) {
    case Dao::Text: return QStringLiteral("TEXT(%1)").arg(column.size);
    case Dao::Long: return QStringLiteral("INTEGER(4)");
    case Dao::Double: return QStringLiteral("DOUBLE(8)");
    case Dao::Date: return QStringLiteral("DATETIME(8)");
    default: throw DaoError(QStringLiteral("Nieprawidłowy typ pola: %1").arg(column.type), column.name);
    }
}

// The type and size that a declared column type stands for.
void ParseDecl(const QString& decl, int& type, int& size)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z]+)\\s*(?:\\(\\s*(\\d+)\\s*\\))?"));
    const QRegularExpressionMatch m = pattern.match(decl);
    const QString word = m.captured(1).toUpper();
    type = 0;
    size = 0;
    if (word == QLatin1String("TEXT")) {
        type = Dao::Text;
        size = m.captured(2).toInt();
    } else if (word == QLatin1String("INTEGER")) {
        type = Dao::Long;
        size = 4;
    } else if (word == QLatin1String("DOUBLE")) {
        type = Dao::Double;
        size = 8;
    } else if (word == QLatin1String("DATETIME")) {
        type = Dao::Date;
        size = 8;
    }
}

// A date column's text as the program writes it ("yyyy-MM-dd HH:mm:ss"), read from the file's bytes
// without the general parser, which a walk would run at every record; any other text goes to it.
QDateTime ParseDate(const char* text, int bytes)
{
    static constexpr char kForm[] = "dddd-dd-dd dd:dd:dd";
    const auto parsed = [&] {
        return LocalZone::Earlier(QDateTime::fromString(QString::fromUtf8(text, bytes), QLatin1String(kDateFormat)));
    };
    if (!text)
        return QDateTime();
    if (bytes != int(sizeof(kForm) - 1))
        return parsed();
    int parts[6] = {};
    int part = 0;
    for (int i = 0; i < bytes; ++i) {
        const char c = text[i];
        if (kForm[i] != 'd') {
            if (c != kForm[i])
                return parsed();
            ++part;
            continue;
        }
        if (c < '0' || c > '9')
            return parsed();
        parts[part] = parts[part] * 10 + (c - '0');
    }
    const QDate day(parts[0], parts[1], parts[2]);
    const QTime time(parts[3], parts[4], parts[5]);
    if (!day.isValid() || !time.isValid())
        return QDateTime();
    // At the offset of its instant: the record's value needs the C library no more.
    if (const std::optional<LocalZone::Instant> at = LocalZone::FromLocal(day, time))
        return QDateTime::fromSecsSinceEpoch(at->secs, Qt::OffsetFromUTC, at->offset);
    // A local time that the clock skips is left to the parser's own rule.
    return QDateTime::fromString(QString::fromUtf8(text, bytes), QLatin1String(kDateFormat));
}

QString ColumnSql(const DaoColumn& column) { return Quote(column.name) + QLatin1Char(' ') + DeclType(column); }

QString SqlText(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The rebuild's conversion of a value to a column of another type, as the program reads it:
// (value, the new column's type and size, the column's name for a refusal).
const char* const kAsRead = "XYZIDX8925ODCZYTXYZ";

// The shortest decimal text that reads back as the same double, never with an exponent: the text
// the program reads a float of the file as.
QByteArray FixedText(double v)
{
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed);
    return r.ec == std::errc() ? QByteArray(buffer, int(r.ptr - buffer)) : QByteArray();
}

// The number at the start of a text as the program reads it into a field: blanks, a sign, then
// digits, for a float field with one decimal separator ("," or ".") among them. Without a digit
// the program reads nothing.
struct LeadingNumber {
    bool negative = false;
    QByteArray whole;      // without leading zeros
    QByteArray fraction;   // every decimal given
};

std::optional<LeadingNumber> ReadLeading(QStringView text, bool decimals)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    LeadingNumber n;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        n.negative = text[i++] == u'-';
    bool point = false, digit = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (decimals && !point && (c == u'.' || c == u',')) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            break;
        digit = true;
        if (point)
            n.fraction += char(c);
        else if (!n.whole.isEmpty() || c != u'0')
            n.whole += char(c);
    }
    if (!digit)
        return std::nullopt;
    return n;
}

// What a float field of n decimals reads: the whole part and n decimals, the rest cut off; nothing
// past 32 bits.
std::optional<int32_t> AtFormat(const LeadingNumber& number, int n)
{
    int64_t v = 0;
    for (const char c : number.whole) {
        v = v * 10 + (c - '0');
        if (v > int64_t(1) << 40)
            return std::nullopt;
    }
    for (int i = 0; i < n; ++i)
        v = v * 10 + (i < int(number.fraction.size()) ? number.fraction[i] - '0' : 0);
    v = number.negative ? -v : v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(v);
}

// A float field reads the two alike at each of its formats (up to three decimals).
bool ReadsAlike(const LeadingNumber& a, const LeadingNumber& b)
{
    for (int n = 0; n <= 3; ++n)
        if (AtFormat(a, n) != AtFormat(b, n))
            return false;
    return true;
}

// The first `size` characters of a UTF-8 text, as substr counts them.
void ResultCut(sqlite3_context* context, const char* text, int bytes, int size)
{
    int end = 0;
    for (int count = 0; end < bytes; ++end)
        if ((uchar(text[end]) & 0xC0) != 0x80 && count++ == size)
            break;
    sqlite3_result_text(context, text, end, SQLITE_TRANSIENT);
}

void AsRead(sqlite3_context* context, int, sqlite3_value** argv)
{
    sqlite3_value* value = argv[0];
    const int type = sqlite3_value_int(argv[1]);
    const int kind = sqlite3_value_type(value);
    const auto text = [value] {
        const void* data = sqlite3_value_text16(value);
        return data ? QString(static_cast<const QChar*>(data), sqlite3_value_bytes16(value) / 2) : QString();
    };
    // Nothing stays nothing, and bytes stay bytes: a field reads them by their kind alone.
    if (kind == SQLITE_NULL || kind == SQLITE_BLOB)
        return sqlite3_result_value(context, value);
    if (type == Dao::Text) {
        // Cut to the column's size: whole numbers by all their digits, texts as they are.
        const int size = sqlite3_value_int(argv[2]);
        if (kind == SQLITE_FLOAT) {
            const QByteArray fixed = FixedText(sqlite3_value_double(value));
            return ResultCut(context, fixed.constData(), int(fixed.size()), size);
        }
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
        return ResultCut(context, utf8, sqlite3_value_bytes(value), size);
    }
    if (type == Dao::Long) {
        if (kind == SQLITE_INTEGER)
            return sqlite3_result_int64(context, sqlite3_value_int64(value));
        if (kind == SQLITE_FLOAT) {
            // The program reads the whole part of a float's digits.
            const double whole = std::trunc(sqlite3_value_double(value));
            if (std::isfinite(whole) && std::fabs(whole) < 9.2e18)
                return sqlite3_result_int64(context, int64_t(whole));
            return sqlite3_result_null(context);
        }
        const std::optional<LeadingNumber> n = ReadLeading(text(), false);
        int64_t v = 0;
        if (!n
            || (!n->whole.isEmpty()
                && std::from_chars(n->whole.constData(), n->whole.constData() + n->whole.size(), v).ec != std::errc()))
            return sqlite3_result_null(context);
        return sqlite3_result_int64(context, n->negative ? -v : v);
    }
    // A float column.
    if (kind == SQLITE_INTEGER)
        return sqlite3_result_double(context, double(sqlite3_value_int64(value)));
    if (kind == SQLITE_FLOAT)
        return sqlite3_result_double(context, sqlite3_value_double(value));
    const QString given = text();
    const std::optional<LeadingNumber> n = ReadLeading(given, true);
    if (!n)
        return sqlite3_result_null(context);
    const QByteArray digits = (n->negative ? QByteArray("-") : QByteArray()) + (n->whole.isEmpty() ? QByteArray("0") : n->whole)
        + '.' + n->fraction + '0';
    double v = 0;
    if (std::from_chars(digits.constData(), digits.constData() + digits.size(), v).ec != std::errc()) {
        // Past what a double holds: a whole part that no field reads, or decimals that none shows.
        if (!n->whole.isEmpty())
            return sqlite3_result_null(context);
        v = n->negative ? -0.0 : 0.0;
    }
    // A number of more digits than a double holds may read otherwise once it is one: told, as
    // the table then stays as it was.
    const std::optional<LeadingNumber> back = ReadLeading(QString::fromLatin1(FixedText(v)), true);
    if (!back || !ReadsAlike(*n, *back)) {
        const QString why = QStringLiteral("Wartość \"%1\" kolumny %2 zmieniłaby się przy zamianie na liczbę")
                                .arg(given, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[3]))));
        static_cast<DaoDatabase*>(sqlite3_user_data(context))->Refuse(why);
        const QByteArray message = why.toUtf8();
        return sqlite3_result_error(context, message.constData(), int(message.size()));
    }
    sqlite3_result_double(context, v);
}

QString IdColumnSql() { return Quote(Dao::kIdColumn) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT"); }

// The expression that gives the value of the old column in the new column's type. A number or a
// text becomes what the program read it as (SQLite's CAST would read "1,5" as 1 and a text that is
// no number as 0); a date the seconds it stands for.
QString Converted(const DaoColumn& from, const DaoColumn& to)
{
    const QString src = Quote(from.name);
    const QString asRead = QStringLiteral("%1(%2, %3, %4, %5)")
                               .arg(QLatin1String(kAsRead), src, QString::number(to.type), QString::number(to.size),
                                    SqlText(from.name));
    switch (to.type) {
    case Dao::Text:
        if (from.type == Dao::Text && from.size <= to.size)
            return src;
        if (from.type == Dao::Date)
            return QStringLiteral("substr(CAST(%1 AS TEXT), 1, %2)").arg(src).arg(to.size);
        return asRead;
    case Dao::Long:
        if (from.type == Dao::Long)
            return src;
        if (from.type == Dao::Date)
            return QStringLiteral("CAST(strftime('%s', %1, 'utc') AS INTEGER)").arg(src);
        return asRead;
    case Dao::Double:
        if (from.type == Dao::Double)
            return src;
        if (from.type == Dao::Date)
            return QStringLiteral("CAST(strftime('%s', %1, 'utc') AS REAL)").arg(src);
        return asRead;
    case Dao::Date:
        if (from.type == Dao::Date)
            return src;
        if (from.type == Dao::Long || from.type == Dao::Double)
            return QStringLiteral("datetime(%1, 'unixepoch', 'localtime')").arg(src);
        return QStringLiteral("datetime(%1)").arg(src);
    default:
        return src;
    }
}

// The file is in WAL mode (another tool put it there): its last records may lie in its -wal.
bool InWal(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        wal = sqlite3_column_text(s, 0) && sqlite3_strnicmp(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal", 4) == 0;
    sqlite3_finalize(s);
    return wal;
}

class Statement {
public:
    Statement(sqlite3* db, const QString& sql) : db_(db)
    {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &stmt_, nullptr);
        if (rc != SQLITE_OK)
            Throw(rc);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* operator*() const { return stmt_; }
    // true with a row, false when done.
    bool Step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            Throw(rc);
        return false;
    }
    void BindText(int i, const QString& text) { sqlite3_bind_text16(stmt_, i, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT); }
    void BindInt(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
    QString Text(int i) const
    {
        const void* data = sqlite3_column_text16(stmt_, i);
        return data ? QString(static_cast<const QChar*>(data), sqlite3_column_bytes16(stmt_, i) / 2) : QString();
    }
    [[noreturn]] void Throw(int rc) const { throw SqliteError(db_, rc); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

// A write transaction that is rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3* db) : db_(db) { Run("BEGIN IMMEDIATE"); }
    ~Transaction()
    {
        if (!done_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit()
    {
        Run("COMMIT");
        done_ = true;
    }

private:
    sqlite3* db_;
    bool done_ = false;
    void Run(const char* sql)
    {
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw SqliteError(db_, rc);
    }
};

// The names of the file's tables, its own and SQLite's, as an authorizer is told them.
std::vector<QByteArray> FileTables(sqlite3* db)
{
    std::vector<QByteArray> names{"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"};
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM main.sqlite_master WHERE type = 'table'", -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    return names;
}

int FindColumn(const std::vector<DaoColumn>& columns, const QString& name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

}   // namespace

// ---- Helpers ----

int Dao::PolishCompare(const QString& a, const QString& b)
{
    const auto* pa = reinterpret_cast<const char16_t*>(a.constData());
    const auto* pb = reinterpret_cast<const char16_t*>(b.constData());
    Utf16Characters left{pa, pa + a.size()};
    Utf16Characters right{pb, pb + b.size()};
    return ComparePolish(left, right);
}

QString Dao::IdOutOfRange(const QString& table, int64_t id)
{
    if (id > kMaxRecordId)
        return QStringLiteral("Numer rekordu %1 w tabelce %2 przekracza %3")
            .arg(QString::number(id), table, QString::number(kMaxRecordId));
    return QStringLiteral("Numer rekordu %1 w tabelce %2 jest mniejszy niż %3")
        .arg(QString::number(id), table, QString::number(kMinRecordId));
}

std::chrono::milliseconds Dao::TimeLimit() { return g_timeLimit; }

std::chrono::milliseconds Dao::SetTimeLimit(std::chrono::milliseconds limit) { return std::exchange(g_timeLimit, limit); }

bool Dao::IsPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// ---- Database ----

DaoDatabase::DaoDatabase() = default;

DaoDatabase::~DaoDatabase() { Close(); }

bool DaoDatabase::Open(const QString& path, QString* damage, bool readOnly)
{
    if (damage)
        damage->clear();
    if (!QFileInfo(path).isFile())
        return false;
    QString why;
    if (!Start(path, readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE, &why)
        || !(why = Cut()).isEmpty()) {
        Close();
        if (damage)
            *damage = why.contains(path) ? why : why + QStringLiteral(": ") + path;
        return false;
    }
    if (readOnly)
        return true;
    try {
        PlainCollations();
    } catch (const DaoError&) {
        // A file that cannot be written now is read as it is: the program knows its collation.
    }
    return true;
}

bool DaoDatabase::Create(const QString& path)
{
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        return false;
    if (!Start(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE))
        return false;
    try {
        EnsureKeys();
    } catch (const DaoError&) {
        Close();
        QFile::remove(path);
        return false;
    }
    return true;
}

void DaoDatabase::WriteBackWal() const
{
    if (!db_ || !InWal(db_))
        return;
    // A walk of the program's own would keep the write-back waiting for its read.
    EndAllReads();
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    // Another program's reads or writes keep records in the log: WholeInFile tells it. Any other
    // failure that leaves records there is the reason (a full disk, a file that may not be written).
    if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED
        && QFileInfo(path_ + QStringLiteral("-wal")).size() > 0)
        throw SqliteError(db_, rc);
}

bool DaoDatabase::WholeInFile() const
{
    // An empty -wal seen inside a read transaction: another tool's writes since go to the -wal
    // alone, and none is written back into the file while the read lasts.
    return db_ && (!InWal(db_) || QFileInfo(path_ + QStringLiteral("-wal")).size() == 0);
}

QString DaoDatabase::Cut() const
{
    // SQLite reads only the pages a statement needs: a file cut short inside its last page would
    // be used, its end read as zeros, and one cut earlier fails only where a query reaches. The
    // header's page count against the file's size tells either at once, whatever the file's
    // size. Inside a read transaction: no writer changes the two meanwhile.
    int64_t pages = 0, pageSize = 0;
    sqlite3_int64 size = -1;
    if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        return SqliteError(db_, sqlite3_errcode(db_)).Description();
    try {
        Statement schema(db_, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        schema.Step();
        Statement count(db_, QStringLiteral("PRAGMA page_count"));
        if (count.Step())
            pages = sqlite3_column_int64(*count, 0);
        Statement page(db_, QStringLiteral("PRAGMA page_size"));
        if (page.Step())
            pageSize = sqlite3_column_int64(*page, 0);
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file && file->pMethods)
            file->pMethods->xFileSize(file, &size);
    } catch (const DaoError& e) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return e.Description();
    }
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    // In WAL mode the pages last written may be in the -wal alone.
    if (size >= 0 && size < pages * pageSize && !InWal(db_))
        return QStringLiteral("Plik bazy jest ucięty: %1 (%2 bajtów z %3)").arg(path_).arg(size).arg(pages * pageSize);
    // Every file the program makes holds its tables' keys: an empty one was cut to nothing.
    if (pages == 0)
        return QStringLiteral("Plik bazy jest pusty: %1").arg(path_);
    return QString();
}

bool DaoDatabase::Start(const QString& path, int flags, QString* why)
{
    Close();
    if (turning_)
        return false;
    // One bound for all connections of the program: a query that would need more fails.
    static std::once_flag heap;
    std::call_once(heap, [] {
        sqlite3_hard_heap_limit64(Dao::kHeapLimit);
        DaoFileLayer::Register();
    });
    sqlite3* db = nullptr;
    QByteArray name = QFile::encodeName(path);
    // A file only read is read as it stands, without locks or the files beside it, none made.
    if (flags & SQLITE_OPEN_URI)
        name = (name.startsWith('/') ? "file://" : "file:") + name.toPercentEncoding("/") + "?immutable=1";
    if (const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOFOLLOW, DaoFileLayer::kName); rc != SQLITE_OK) {
        if (why)
            *why = QStringLiteral("Nie mogę otworzyć pliku bazy: %1 (%2)")
                       .arg(path, db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close(db);
        return false;
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db, 2000);
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF8, this, &DaoDatabase::Collate8, nullptr);
    sqlite3_create_collation_v2(db, kCollation, SQLITE_UTF16_ALIGNED, this, &DaoDatabase::Collate16, nullptr);
    if (!DaoFunctions::Register(db, this)
        || sqlite3_create_function_v2(db, kAsRead, 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, this, AsRead,
                                      nullptr, nullptr, nullptr)
            != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    // A value, a LIKE pattern and a statement have bounds; within them a call of a function is
    // short or tells its work as it goes (DaoFunctions).
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, Dao::kMaxLength);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 1024 * 1024);
    sqlite3_limit(db, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 1000);
    // One file: a backup copies the database whole. A record written is on the disk before the
    // call returns. (Large sorts go on in temporary files, a part at a time: one sort of all in
    // memory would hold the thread without a call of the progress handler.) Checking the schema
    // also tells a file that is not a database. A file another tool put in WAL mode stays in it:
    // leaving it would need the file to itself, and that tool may have it open.
    if (sqlite3_exec(db, "PRAGMA synchronous=FULL; PRAGMA cache_size=-1024; SELECT count(*) FROM sqlite_master",
                     nullptr, nullptr, nullptr)
            != SQLITE_OK
        || (!InWal(db) && sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)) {
        if (why)
            *why = SqliteError(db, sqlite3_errcode(db)).Description();
        sqlite3_close(db);
        return false;
    }
    db_ = db;
    path_ = path;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        device_ = uint64_t(st.st_dev);
        inode_ = uint64_t(st.st_ino);
    }
    const std::lock_guard<std::mutex> lock(g_openMutex);
    g_open.push_back(this);
    return true;
}

void DaoDatabase::Close()
{
    if (turning_ && db_) {
        // The query under way stops; the connection goes when it has ended.
        closeLater_ = true;
        sqlite3_interrupt(db_);
        return;
    }
    if (db_) {
        Finalize();
        sqlite3_progress_handler(db_, 0, nullptr, nullptr);
        sqlite3_close_v2(db_);
        const std::lock_guard<std::mutex> lock(g_openMutex);
        g_open.erase(std::remove(g_open.begin(), g_open.end(), this), g_open.end());
    }
    db_ = nullptr;
    closeLater_ = false;
    path_.clear();
    device_ = inode_ = 0;
}

bool DaoDatabase::AnyBusy() { return g_turning > 0; }

const DaoDatabase* DaoDatabase::OpenOn(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock(g_openMutex);
    for (const DaoDatabase* db : g_open)
        if (db->device_ == uint64_t(st.st_dev) && db->inode_ == uint64_t(st.st_ino))
            return db;
    return nullptr;
}

void DaoDatabase::CheckIdle() const
{
    if (turning_)
        throw DaoError(QStringLiteral("Baza jest zajęta innym zapytaniem"), QString(), DaoError::Busy);
}

void DaoDatabase::PlainCollations()
{
    std::vector<QString> tables;
    {
        Statement s(db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND sql LIKE '% COLLATE PL%'"));
        while (s.Step())
            tables.push_back(s.Text(0));
    }
    for (const QString& table : tables) {
        if (!HasTable(table))
            continue;
        std::vector<DaoColumn> columns = Columns(table);
        columns.erase(std::remove_if(columns.begin(), columns.end(),
                                     [](const DaoColumn& c) { return c.name == Dao::kIdColumn; }),
                      columns.end());
        Rebuild(table, columns, true);
    }
}

void DaoDatabase::Fail(const QString& what) const
{
    throw DaoError(what);
}

void DaoDatabase::Exec(const QString& sql) const
{
    if (!db_)
        Fail(QStringLiteral("Baza nie jest otwarta"));
    CheckIdle();
    Statement s(db_, sql);
    while (s.Step()) {
    }
}

std::vector<QString> DaoDatabase::TableNames() const
{
    std::vector<QString> names;
    if (!db_)
        return names;
    CheckIdle();
    Statement s(db_, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                                    "ESCAPE '\\' AND name <> ?1 AND name <> ?2 ORDER BY rowid"));
    s.BindText(1, kKeysTable);
    s.BindText(2, kRebuildTable);
    while (s.Step())
        names.push_back(s.Text(0));
    return names;
}

bool DaoDatabase::HasTable(const QString& table) const
{
    if (!db_ || table.isEmpty())
        return false;
    if (table.compare(kKeysTable, Qt::CaseInsensitive) == 0 || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
        return false;
    CheckIdle();
    Prepared& p = Prepare(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    const ResetAtEnd reset{p.stmt};
    sqlite3_bind_text16(p.stmt, 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(p.stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw SqliteError(db_, rc);
    return rc == SQLITE_ROW;
}

std::vector<DaoColumn> DaoDatabase::Columns(const QString& table) const
{
    std::vector<DaoColumn> columns = PlainColumns(table);
    if (columns.empty())
        return columns;
    Statement exists(db_, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
    exists.BindText(1, kKeysTable);
    if (exists.Step()) {
        Statement s(db_, QStringLiteral("SELECT kolumna, pole FROM %1 WHERE tabela = ?1").arg(Quote(kKeysTable)));
        s.BindText(1, table);
        while (s.Step()) {
            const int at = FindColumn(columns, s.Text(0));
            if (at >= 0)
                columns[size_t(at)].key = int32_t(sqlite3_column_int64(*s, 1));
        }
    }
    return columns;
}

std::vector<DaoColumn> DaoDatabase::PlainColumns(const QString& table) const
{
    std::vector<DaoColumn> columns;
    if (!HasTable(table))
        return columns;
    Prepared& p = Prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    const ResetAtEnd reset{p.stmt};
    sqlite3_bind_text16(p.stmt, 1, table.utf16(), int(table.size() * 2), SQLITE_TRANSIENT);
    const auto text = [&](int i) {
        const void* data = sqlite3_column_text16(p.stmt, i);
        return data ? QString(static_cast<const QChar*>(data), sqlite3_column_bytes16(p.stmt, i) / 2) : QString();
    };
    int rc;
    while ((rc = sqlite3_step(p.stmt)) == SQLITE_ROW) {
        DaoColumn c;
        c.name = text(0);
        ParseDecl(text(1), c.type, c.size);
        columns.push_back(c);
    }
    if (rc != SQLITE_DONE)
        throw SqliteError(db_, rc);
    return columns;
}

int64_t DaoDatabase::RecordCount(const QString& table) const
{
    if (!HasTable(table))
        Fail(QStringLiteral("Nie ma tabelki: %1").arg(table));
    Work work(const_cast<DaoDatabase&>(*this), QStringLiteral("Trwa zapytanie do bazy danych..."));
    try {
        Statement s(db_, QStringLiteral("SELECT count(*) FROM %1").arg(Quote(table)));
        return s.Step() ? sqlite3_column_int64(*s, 0) : 0;
    } catch (const DaoError&) {
        work.Poll();
        throw;
    }
}

void DaoDatabase::EnsureKeys()
{
    Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (tabela TEXT, kolumna TEXT, pole INTEGER)").arg(Quote(kKeysTable)));
}

void DaoDatabase::WriteKeys(const QString& table, const std::vector<DaoColumn>& columns)
{
    EnsureKeys();
    {
        Statement s(db_, QStringLiteral("DELETE FROM %1 WHERE tabela = ?1").arg(Quote(kKeysTable)));
        s.BindText(1, table);
        s.Step();
    }
    for (const DaoColumn& c : columns) {
        if (c.key == 0)
            continue;
        Statement s(db_, QStringLiteral("INSERT INTO %1 (tabela, kolumna, pole) VALUES (?1, ?2, ?3)").arg(Quote(kKeysTable)));
        s.BindText(1, table);
        s.BindText(2, c.name);
        s.BindInt(3, c.key);
        s.Step();
    }
}

void DaoDatabase::CreateTable(const QString& table, const std::vector<DaoColumn>& columns)
{
    if (!db_)
        Fail(QStringLiteral("Baza nie jest otwarta"));
    if (table.isEmpty() || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive)
        || table.compare(kKeysTable, Qt::CaseInsensitive) == 0 || table.compare(kRebuildTable, Qt::CaseInsensitive) == 0)
        Fail(QStringLiteral("Nieprawidłowa nazwa tabelki: %1").arg(table));
    if (HasTable(table))
        Fail(QStringLiteral("Tabelka %1 już istnieje").arg(table));
    QStringList parts;
    for (const DaoColumn& c : columns)
        parts << ColumnSql(c);
    parts << IdColumnSql();
    Changing();
    Transaction t(db_);
    Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(table), parts.join(QStringLiteral(", "))));
    WriteKeys(table, columns);
    t.Commit();
}

void DaoDatabase::SyncTable(const QString& table, const std::vector<DaoColumn>& wanted)
{
    Rebuild(table, wanted, false);
}

void DaoDatabase::Rebuild(const QString& table, const std::vector<DaoColumn>& wanted, bool always)
{
    std::vector<DaoColumn> present = Columns(table);
    if (present.empty())
        Fail(QStringLiteral("Nie ma tabelki: %1").arg(table));
    const int idAt = FindColumn(present, Dao::kIdColumn);

    // Which present column feeds each wanted one: by key first, then by name among the rest.
    std::vector<int> source(wanted.size(), -1);
    std::vector<bool> taken(present.size(), false);
    if (idAt >= 0)
        taken[size_t(idAt)] = true;
    for (size_t w = 0; w < wanted.size(); ++w) {
        if (wanted[w].key == 0)
            continue;
        for (size_t p = 0; p < present.size(); ++p)
            if (!taken[p] && present[p].key == wanted[w].key) {
                source[w] = int(p);
                taken[p] = true;
                break;
            }
    }
    for (size_t w = 0; w < wanted.size(); ++w) {
        if (source[w] >= 0)
            continue;
        for (size_t p = 0; p < present.size(); ++p)
            if (!taken[p] && present[p].name.compare(wanted[w].name, Qt::CaseInsensitive) == 0) {
                source[w] = int(p);
                taken[p] = true;
                break;
            }
    }

    // In line already: the same columns in the same order, the id column last, the same keys.
    bool same = idAt == int(wanted.size()) && present.size() == wanted.size() + 1;
    for (size_t w = 0; same && w < wanted.size(); ++w) {
        const DaoColumn& p = present[w];
        same = source[w] == int(w) && p.name == wanted[w].name && p.type == wanted[w].type && p.size == wanted[w].size
            && p.key == wanted[w].key;
    }
    if (same && !always)
        return;

    QStringList parts;
    // A table with no id of its own is numbered anew (a null id is the next number).
    const QString id = idAt >= 0 ? Quote(present[size_t(idAt)].name) : RecordIdOf(table, present);
    QStringList targets{Quote(Dao::kIdColumn)};
    QStringList values{id.isEmpty() ? QStringLiteral("NULL") : id};
    for (size_t w = 0; w < wanted.size(); ++w) {
        parts << ColumnSql(wanted[w]);
        if (source[w] >= 0) {
            targets << Quote(wanted[w].name);
            values << Converted(present[size_t(source[w])], wanted[w]);
        }
    }
    parts << IdColumnSql();

    Changing();
    Transaction t(db_);
    if (!id.isEmpty()) {
        Statement s(db_, QStringLiteral("SELECT min(%1), max(%1) FROM %2").arg(id, Quote(table)));
        if (s.Step() && sqlite3_column_type(*s, 0) != SQLITE_NULL) {
            for (const int64_t end : {sqlite3_column_int64(*s, 0), sqlite3_column_int64(*s, 1)})
                if (end < Dao::kMinRecordId || end > Dao::kMaxRecordId)
                    throw DaoError(Dao::IdOutOfRange(table, end));
        }
    }
    // What the table holds besides its columns, made again over the new ones: its UNIQUE and
    // PRIMARY KEY constraints in the new table, its indexes and triggers after it.
    parts << Constraints(table, wanted);
    const std::vector<OwnItem> own = OwnIndexesAndTriggers(table);
    Exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quote(kRebuildTable)));
    Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quote(kRebuildTable), parts.join(QStringLiteral(", "))));
    // Read once the new table is made: a file of another tool may have had no numbering table
    // before, and the first AUTOINCREMENT makes it.
    int64_t sequence = 0;
    {
        Statement s(db_, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"));
        s.BindText(1, table);
        if (s.Step())
            sequence = sqlite3_column_int64(*s, 0);
    }
    refusal_.clear();
    try {
        Exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                 .arg(Quote(kRebuildTable), targets.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                      Quote(table)));
    } catch (const DaoError&) {
        if (!refusal_.isEmpty())
            throw DaoError(std::exchange(refusal_, QString()));
        // Values that the conversion made alike, where a constraint wants them apart.
        if ((sqlite3_errcode(db_) & 0xff) == SQLITE_CONSTRAINT)
            throw DaoError(QStringLiteral("Zamienione wartości naruszyłyby ograniczenie tabelki (%1)")
                               .arg(QString::fromUtf8(sqlite3_errmsg(db_)).replace(kRebuildTable, table)));
        throw;
    }
    Exec(QStringLiteral("DROP TABLE %1").arg(Quote(table)));
    Exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(Quote(kRebuildTable), Quote(table)));
    MakeAgain(table, own, wanted);
    {
        // Ids of records deleted at the end are not given again.
        Statement s(db_, QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?1) WHERE name = ?2"));
        s.BindInt(1, sequence);
        s.BindText(2, table);
        s.Step();
    }
    WriteKeys(table, wanted);
    t.Commit();
}

QStringList DaoDatabase::Constraints(const QString& table, const std::vector<DaoColumn>& wanted) const
{
    // The indexes that SQLite made for them, in the order of the table's text.
    std::vector<std::pair<QString, QString>> indexes;
    {
        Statement s(db_, QStringLiteral("SELECT name, origin FROM pragma_index_list(?1) WHERE origin IN ('u', 'pk') "
                                        "ORDER BY seq DESC"));
        s.BindText(1, table);
        while (s.Step())
            indexes.emplace_back(s.Text(0), s.Text(1) == QLatin1String("pk") ? QStringLiteral("PRIMARY KEY")
                                                                               : QStringLiteral("UNIQUE"));
    }
    QStringList constraints;
    for (const auto& [index, kind] : indexes) {
        QStringList names, keys;
        bool whole = true;
        QString missing;
        Statement s(db_, QStringLiteral("SELECT name, coll, \"desc\" FROM pragma_index_xinfo(?1) WHERE key = 1 "
                                        "ORDER BY seqno"));
        s.BindText(1, index);
        while (s.Step()) {
            if (sqlite3_column_type(*s, 0) == SQLITE_NULL) {
                whole = false;
                continue;
            }
            const QString name = s.Text(0);
            names << name;
            if (missing.isEmpty() && FindColumn(wanted, name) < 0)
                missing = name;
            QString key = Quote(name);
            if (s.Text(1).compare(QLatin1String("BINARY"), Qt::CaseInsensitive) != 0)
                key += QStringLiteral(" COLLATE ") + Quote(s.Text(1));
            if (sqlite3_column_int(*s, 2))
                key += QStringLiteral(" DESC");
            keys << key;
        }
        const QString what = QStringLiteral("%1 (%2)").arg(kind, names.join(QStringLiteral(", ")));
        if (!whole)
            throw DaoError(QStringLiteral("Nie można zachować ograniczenia %1 tabelki").arg(what));
        if (!missing.isEmpty())
            throw DaoError(QStringLiteral("Nie można zachować ograniczenia %1: tabelka nie będzie miała kolumny %2")
                               .arg(what, missing));
        // One PRIMARY KEY is the record's id: another one keeps its records apart as UNIQUE does.
        constraints << QStringLiteral("UNIQUE (%1)").arg(keys.join(QStringLiteral(", ")));
    }
    return constraints;
}

std::vector<DaoDatabase::OwnItem> DaoDatabase::OwnIndexesAndTriggers(const QString& table) const
{
    std::vector<OwnItem> own;
    // A trigger keeps the table's name as its text gave it.
    Statement s(db_, QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                    "AND tbl_name = ?1 COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid"));
    s.BindText(1, table);
    while (s.Step())
        own.push_back({s.Text(0) == QLatin1String("trigger"), s.Text(1), s.Text(2)});
    return own;
}

void DaoDatabase::MakeAgain(const QString& table, const std::vector<OwnItem>& own, const std::vector<DaoColumn>& columns) const
{
    // A statement prepared, not run: what SQLite refuses in it, or nothing.
    const auto refused = [this](const QString& sql) -> QString {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (rc == SQLITE_OK)
            return QString();
        if ((rc & 0xff) != SQLITE_ERROR && (rc & 0xff) != SQLITE_CONSTRAINT)
            throw SqliteError(db_, rc);
        return QString::fromUtf8(sqlite3_errmsg(db_));
    };
    const auto made = [this](const QString& sql) -> QString {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_exec(db_, text.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            return QString();
        if ((rc & 0xff) != SQLITE_ERROR && (rc & 0xff) != SQLITE_CONSTRAINT)
            throw SqliteError(db_, rc);
        return QString::fromUtf8(sqlite3_errmsg(db_));
    };
    // A trigger is made whatever columns it names; only the statements that fire it find out. Its
    // writes are checked as the program's and another tool's writes would meet it.
    QStringList sets;
    for (const DaoColumn& c : columns)
        sets << QStringLiteral("%1 = %1").arg(Quote(c.name));
    sets << QStringLiteral("%1 = %1").arg(Quote(Dao::kIdColumn));
    const QStringList writes{QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quote(table)),
                             QStringLiteral("UPDATE %1 SET %2").arg(Quote(table), sets.join(QStringLiteral(", "))),
                             QStringLiteral("DELETE FROM %1").arg(Quote(table))};
    for (const OwnItem& item : own) {
        const QString what = (item.trigger ? QStringLiteral("wyzwalacza ") : QStringLiteral("indeksu ")) + item.name;
        QString why = made(item.sql);
        if (!why.isEmpty())
            throw DaoError(QStringLiteral("Nie można utworzyć na nowo %1 (%2)").arg(what, why));
        if (!item.trigger)
            continue;
        for (const QString& write : writes)
            if (!(why = refused(write)).isEmpty())
                throw DaoError(QStringLiteral("Nie można utworzyć na nowo %1: nie działałby z nowymi kolumnami (%2)")
                                   .arg(what, why));
    }
}

QString DaoDatabase::RecordIdOf(const QString& table, const std::vector<DaoColumn>& columns) const
{
    for (const QLatin1String name : {QLatin1String("rowid"), QLatin1String("oid"), QLatin1String("_rowid_")}) {
        if (FindColumn(columns, name) >= 0)
            continue;
        // A table made WITHOUT ROWID has no such id under any name.
        sqlite3_stmt* probe = nullptr;
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2").arg(name, Quote(table)).toUtf8();
        const int rc = sqlite3_prepare_v2(db_, sql.constData(), int(sql.size()), &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc == SQLITE_OK)
            return QString(name);
        if (rc != SQLITE_ERROR)   // the file, not the name: nothing is numbered anew for it
            throw SqliteError(db_, rc);
        return QString();
    }
    return QString();
}

void DaoDatabase::DeleteTable(const QString& table)
{
    if (!HasTable(table))
        Fail(QStringLiteral("Nie ma tabelki: %1").arg(table));
    CheckIdle();
    Changing();
    // The commit too writes and syncs much (every page of the table is overwritten): in the work.
    Work work(*this, QStringLiteral("Trwa usuwanie tabelki %1...").arg(table), false);
    Transaction t(db_);
    Exec(QStringLiteral("DROP TABLE %1").arg(Quote(table)));
    WriteKeys(table, {});
    t.Commit();
}

DaoValue DaoDatabase::Read(sqlite3_stmt* stmt, int column, int type) const
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return DaoValue{};
    case SQLITE_INTEGER: {
        const int64_t v = sqlite3_column_int64(stmt, column);
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
            return DaoValue::Int(v);
        return DaoValue::Real(double(v));
    }
    case SQLITE_FLOAT:
        return DaoValue::Real(sqlite3_column_double(stmt, column));
    case SQLITE_BLOB: {
        DaoValue v;
        v.vt = DaoValue::ArrayBit | DaoValue::UI1;
        return v;
    }
    default: {
        if (type == Dao::Date) {
            const QDateTime when = ParseDate(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                             sqlite3_column_bytes(stmt, column));
            if (when.isValid())
                return DaoValue::When(when);
        }
        const void* data = sqlite3_column_text16(stmt, column);
        const QString text = data ? QString(static_cast<const QChar*>(data), sqlite3_column_bytes16(stmt, column) / 2)
                                  : QString();
        return DaoValue::String(text);
    }
    }
}

void DaoDatabase::Bind(sqlite3_stmt* stmt, int index, const DaoValue& value, const DaoColumn* column) const
{
    switch (value.vt) {
    case DaoValue::I2:
    case DaoValue::I4:
    case DaoValue::Bool:
    case DaoValue::UI1:
        sqlite3_bind_int64(stmt, index, value.integer);
        return;
    case DaoValue::R4:
    case DaoValue::R8:
        sqlite3_bind_double(stmt, index, value.real);
        return;
    case DaoValue::DateTime: {
        if (!value.date.isValid()) {
            sqlite3_bind_null(stmt, index);
            return;
        }
        const QString text = value.date.toString(QLatin1String(kDateFormat));
        sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * 2), SQLITE_TRANSIENT);
        return;
    }
    case DaoValue::Text:
        if (column && column->type == Dao::Text && value.text.size() > column->size)
            throw DaoError(QStringLiteral("Pole jest za małe, aby pomieścić dane (%1 znaków, mieści %2)")
                               .arg(value.text.size())
                               .arg(column->size),
                           column->name);
        sqlite3_bind_text16(stmt, index, value.text.utf16(), int(value.text.size() * 2), SQLITE_TRANSIENT);
        return;
    default:
        sqlite3_bind_null(stmt, index);
    }
}

bool DaoDatabase::Reserved(const QString& table)
{
    return table.isEmpty() || table.compare(kKeysTable, Qt::CaseInsensitive) == 0
        || table.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive);
}

void DaoDatabase::FailOn(const QString& table, int rc) const
{
    DaoError error = SqliteError(db_, rc);
    // A statement kept from before meets a table dropped meanwhile only when it runs.
    bool present = true;
    try {
        Statement s(db_, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1"));
        s.BindText(1, table);
        present = s.Step();
    } catch (const DaoError&) {
    }
    if (!present || Reserved(table))
        error = DaoError(QStringLiteral("Nie ma tabelki: %1").arg(table));
    throw error;
}

DaoDatabase::Prepared& DaoDatabase::Prepare(const QString& sql) const
{
    if (!db_)
        Fail(QStringLiteral("Baza nie jest otwarta"));
    const auto found = prepared_.find(sql);
    if (found != prepared_.end()) {
        sqlite3_reset(found->stmt);
        sqlite3_clear_bindings(found->stmt);
        return *found;
    }
    if (prepared_.size() >= kMaxPrepared) {
        // Tables and field lists of many shapes: what is not in use (nothing is between two uses)
        // is prepared again when asked.
        for (Prepared& p : prepared_)
            sqlite3_finalize(p.stmt);
        prepared_.clear();
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throw SqliteError(db_, rc);
    }
    Prepared& p = prepared_[sql];
    p.stmt = stmt;
    return p;
}

const DaoDatabase::Prepared& DaoDatabase::Shape(Prepared& p) const
{
    // A change of the table's columns (another program's) prepares the statement again.
    const int prepares = sqlite3_stmt_status(p.stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (prepares == p.prepares && int(p.names.size()) == sqlite3_column_count(p.stmt))
        return p;
    p.prepares = prepares;
    p.names.clear();
    p.types.clear();
    const int n = sqlite3_column_count(p.stmt);
    for (int i = 0; i < n; ++i) {
        p.names.push_back(QString::fromUtf8(sqlite3_column_name(p.stmt, i)));
        int type = 0, size = 0;
        ParseDecl(QString::fromUtf8(sqlite3_column_decltype(p.stmt, i)), type, size);
        p.types.push_back(type);
    }
    return p;
}

void DaoDatabase::Finalize()
{
    EndReads();
    for (Prepared& p : prepared_)
        sqlite3_finalize(p.stmt);
    prepared_.clear();
    sqlite3_finalize(pin_);
    pin_ = nullptr;
}

void DaoDatabase::HoldReads() const
{
    if (holding_ || !db_ || turning_ || closeLater_ || !TurnsEndReads())
        return;
    if (!pin_
        && sqlite3_prepare_v3(db_, "SELECT name FROM main.sqlite_master", -1, SQLITE_PREPARE_PERSISTENT, &pin_, nullptr)
            != SQLITE_OK) {
        sqlite3_finalize(pin_);
        pin_ = nullptr;
        return;
    }
    // A statement left in the middle of its rows keeps the transaction it began.
    if (sqlite3_step(pin_) != SQLITE_ROW) {
        sqlite3_reset(pin_);
        return;
    }
    holding_ = true;
    g_holding.push_back(this);
}

void DaoDatabase::EndReads() const
{
    // A connection in the middle of a step is left alone; its query holds the file meanwhile.
    if (!holding_ || turning_)
        return;
    holding_ = false;
    sqlite3_reset(pin_);
    g_holding.erase(std::remove(g_holding.begin(), g_holding.end(), this), g_holding.end());
}

void DaoDatabase::EndAllReads()
{
    const std::vector<const DaoDatabase*> all = g_holding;
    for (const DaoDatabase* db : all)
        db->EndReads();
}

void DaoDatabase::Changing()
{
    // A table dropped or made waits for no statement left pending, and no reader of another
    // connection; the pin made before would find itself out of date at its next step, once its
    // transaction had begun, and begin it again.
    EndAllReads();
    sqlite3_finalize(pin_);
    pin_ = nullptr;
}

void DaoDatabase::Writing() const
{
    // Its own too: SQLite does not wait for a lock another program holds when the connection
    // asking already reads, so the write would fail at once; without a read of its own it waits
    // (the busy timeout), and that program's commit gets through meanwhile.
    EndAllReads();
}

bool DaoDatabase::LoadRecord(const QString& table, int64_t id, std::vector<QString>& names,
                             std::vector<DaoValue>& values) const
{
    return ReadRecord(table, id, names, values);
}

bool DaoDatabase::ReadRecord(const QString& table, int64_t id, std::vector<QString>& names,
                             std::vector<DaoValue>& values) const
{
    if (!db_ || Reserved(table))
        Fail(QStringLiteral("Nie ma tabelki: %1").arg(table));
    CheckIdle();
    Prepared* p = nullptr;
    try {
        p = &Prepare(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?1").arg(Quote(table), Quote(Dao::kIdColumn)));
    } catch (const DaoError&) {
        FailOn(table, sqlite3_errcode(db_));
    }
    const ResetAtEnd reset{p->stmt};
    sqlite3_bind_int64(p->stmt, 1, id);
    const int rc = sqlite3_step(p->stmt);
    if (rc == SQLITE_DONE)
        return false;
    if (rc != SQLITE_ROW)
        FailOn(table, rc);
    const Prepared& shape = Shape(*p);
    names = shape.names;
    values.clear();
    values.reserve(shape.names.size());
    for (size_t i = 0; i < shape.names.size(); ++i)
        values.push_back(Read(p->stmt, int(i), shape.types[i]));
    return true;
}

int64_t DaoDatabase::AddRecord(const QString& table, const std::vector<QString>& names,
                               const std::vector<DaoValue>& values)
{
    const std::vector<DaoColumn> columns = PlainColumns(table);
    if (columns.empty())
        Fail(QStringLiteral("Nie ma tabelki: %1").arg(table));
    QStringList targets, marks;
    std::vector<const DaoColumn*> of;
    for (const QString& name : names) {
        const int at = FindColumn(columns, name);
        if (at < 0)
            throw DaoError(QStringLiteral("Nie ma takiej kolumny w tabelce"), name);
        of.push_back(&columns[size_t(at)]);
        targets << Quote(name);
        marks << QStringLiteral("?");
    }
    const QString sql = names.empty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(Quote(table))
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(Quote(table), targets.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    Writing();
    Prepared& p = Prepare(sql);
    // The id is known once the record is in: one past what is handed on is taken back.
    Transaction t(db_);
    {
        const ResetAtEnd reset{p.stmt};
        for (size_t i = 0; i < names.size(); ++i)
            Bind(p.stmt, int(i) + 1, values[i], of[i]);
        if (const int rc = sqlite3_step(p.stmt); rc != SQLITE_DONE)
            FailOn(table, rc);
    }
    const int64_t id = sqlite3_last_insert_rowid(db_);
    if (id > Dao::kMaxRecordId)
        throw DaoError(QStringLiteral("Numer nowego rekordu w tabelce %1 przekroczyłby %2").arg(table, QString::number(Dao::kMaxRecordId)),
                       QString(), DaoError::TooBig);
    t.Commit();
    return id;
}

void DaoDatabase::UpdateRecord(const QString& table, int64_t id, const std::vector<QString>& names,
                               const std::vector<DaoValue>& values)
{
    const std::vector<DaoColumn> columns = PlainColumns(table);
    if (columns.empty())
        Fail(QStringLiteral("Nie ma tabelki: %1").arg(table));
    Update(table, columns, id, names, values);
}

void DaoDatabase::Update(const QString& table, const std::vector<DaoColumn>& columns, int64_t id,
                         const std::vector<QString>& names, const std::vector<DaoValue>& values)
{
    if (!db_)
        Fail(QStringLiteral("Baza nie jest otwarta"));
    CheckIdle();
    if (names.empty())
        return;
    QStringList sets;
    std::vector<const DaoColumn*> of;
    for (const QString& name : names) {
        const int at = FindColumn(columns, name);
        if (at < 0)
            throw DaoError(QStringLiteral("Nie ma takiej kolumny w tabelce"), name);
        of.push_back(&columns[size_t(at)]);
        sets << Quote(name) + QStringLiteral(" = ?");
    }
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                            .arg(Quote(table), sets.join(QStringLiteral(", ")), Quote(Dao::kIdColumn));
    Writing();
    Prepared* p = nullptr;
    try {
        p = &Prepare(sql);
    } catch (const DaoError&) {
        FailOn(table, sqlite3_errcode(db_));
    }
    const ResetAtEnd reset{p->stmt};
    for (size_t i = 0; i < names.size(); ++i)
        Bind(p->stmt, int(i) + 1, values[i], of[i]);
    sqlite3_bind_int64(p->stmt, int(names.size()) + 1, id);
    if (const int rc = sqlite3_step(p->stmt); rc != SQLITE_DONE)
        FailOn(table, rc);
    if (sqlite3_changes(db_) == 0)
        Fail(QStringLiteral("Rekord został usunięty"));
}

void DaoDatabase::DeleteRecord(const QString& table, int64_t id)
{
    if (!db_ || Reserved(table))
        Fail(QStringLiteral("Nie ma tabelki: %1").arg(table));
    CheckIdle();
    Writing();
    Prepared* p = nullptr;
    try {
        p = &Prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?1").arg(Quote(table), Quote(Dao::kIdColumn)));
    } catch (const DaoError&) {
        FailOn(table, sqlite3_errcode(db_));
    }
    const ResetAtEnd reset{p->stmt};
    sqlite3_bind_int64(p->stmt, 1, id);
    if (const int rc = sqlite3_step(p->stmt); rc != SQLITE_DONE)
        FailOn(table, rc);
    if (sqlite3_changes(db_) == 0)
        Fail(QStringLiteral("Rekord został usunięty"));
}

// ---- Query ----

// The bounds of one query from its start to its end: SQLite calls the connection's progress
// handler every few thousand steps of its programs (and the collation every few hundred
// comparisons), which asks each query under way. The newest one keeps the window turning
// (EventWaits), with the stop box once the operator's input has waited; past its time limit a
// query stops. Its time is its own: what the window does in its turns (a box that a script opens,
// the other scripts, their queries) is left out, and so is the time other programs had the
// processor (OwnTime), which a busy machine gives them.
class DaoDatabase::Query::Watch {
public:
    // A long work (DaoDatabase::Work) has no time limit, and one that may not stop goes on turning
    // the window after "Przerwij", under a hold of its own.
    explicit Watch(DaoDatabase& db, const QString& boxText = QStringLiteral("Trwa zapytanie do bazy danych..."),
                   bool limited = true, bool stoppable = true)
        : db_(db), start_(Clock::now()), ownStart_(limited ? OwnTime::Now() : std::chrono::nanoseconds(0)), text_(boxText),
          hold_(std::in_place, QStringLiteral("Baza danych"), boxText), limited_(limited), stoppable_(stoppable)
    {
        if (db_.watches_.empty())
            sqlite3_progress_handler(db_.db_, kSteps, &Watch::Progress, &db_);
        db_.watches_.push_back(this);
    }
    ~Watch()
    {
        auto& all = db_.watches_;
        all.erase(std::remove(all.begin(), all.end(), this), all.end());
        if (all.empty() && db_.db_)
            sqlite3_progress_handler(db_.db_, 0, nullptr, nullptr);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // Why the query was interrupted.
    DaoError Reason() const
    {
        if (timedOut_)
            return DaoError(QStringLiteral("Zapytanie trwało dłużej niż %1 s i zostało przerwane")
                                .arg(double(limit_.count()) / 1000.0),
                            QString(), DaoError::TimedOut);
        return DaoError(QStringLiteral("Zapytanie przerwane"), QString(), DaoError::Stopped);
    }
    bool Ended() const { return stopped_ || timedOut_; }
    // Also between the rows the caller reads.
    void Check()
    {
        if (Poll(true))
            throw Reason();
    }

    static int Progress(void* database)
    {
        auto& db = *static_cast<DaoDatabase*>(database);
        ++db.asked_;
        const std::vector<Watch*> all = db.watches_;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i]->Poll(i + 1 == all.size()))
                return 1;
        return 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kSteps = 1000;

    DaoDatabase& db_;
    Clock::time_point start_;
    Clock::duration turned_{0};   // the turns' time, not the query's
    // The same in the thread's own time, read only when the plain clock says that the limit may
    // be reached (the own time never runs faster); waited_ is what the plain clock had counted
    // past it at the last reading.
    std::chrono::nanoseconds ownStart_;
    std::chrono::nanoseconds ownTurned_{0};
    Clock::duration waited_{0};
    std::chrono::milliseconds limit_ = Dao::TimeLimit();
    QString text_;
    std::optional<EventWaits::Hold> hold_;
    bool limited_;
    bool stoppable_;
    bool timedOut_ = false;
    bool stopped_ = false;

    bool Poll(bool mayTurn)
    {
        if (stopped_ || timedOut_)
            return true;
        // Stopped by "Przerwij" in a turn of a step that holds the window with this one.
        if (hold_->Stopped()) {
            if (stoppable_) {
                stopped_ = true;
                return true;
            }
            hold_.reset();
            hold_.emplace(QStringLiteral("Baza danych"), text_);
        }
        const Clock::time_point now = Clock::now();
        if (limited_ && now - start_ - turned_ - waited_ >= limit_) {
            const Clock::duration plain = now - start_ - turned_;
            const auto own = OwnTime::Now() - ownStart_ - ownTurned_;
            if (own >= limit_) {
                timedOut_ = true;
                return true;
            }
            waited_ = std::max(Clock::duration::zero(), plain - std::chrono::duration_cast<Clock::duration>(own));
        }
        if (!mayTurn || db_.turning_ || !EventWaits::Due(now))
            return false;
        // Meanwhile the connection serves nobody else: a close waits for the query's end.
        ++db_.turning_;
        ++g_turning;
        const std::chrono::nanoseconds ownBefore = limited_ ? OwnTime::Now() : std::chrono::nanoseconds(0);
        stopped_ = hold_->Turn() && stoppable_;
        if (limited_)
            ownTurned_ += OwnTime::Now() - ownBefore;
        --g_turning;
        --db_.turning_;
        turned_ += Clock::now() - now;
        return stopped_;
    }
};

int DaoDatabase::Collate8(void* db, int lengthA, const void* a, int lengthB, const void* b)
{
    size_t read = 0;
    const int result = CollatePolishUtf8(lengthA, a, lengthB, b, read);
    static_cast<DaoDatabase*>(db)->Worked(read + 1);
    return result;
}

int DaoDatabase::Collate16(void* db, int lengthA, const void* a, int lengthB, const void* b)
{
    const int result = CollatePolish(lengthA, a, lengthB, b);
    static_cast<DaoDatabase*>(db)->Worked(size_t(std::min(lengthA, lengthB)) + 1);
    return result;
}

bool DaoDatabase::Worked(size_t units)
{
    if (watches_.empty())
        return false;
    // The clock is read once in a while: after some thousands of bytes compared or searched.
    work_ += units;
    if (work_ < kWorkBetweenPolls)
        return false;
    work_ = 0;
    if (!Query::Watch::Progress(this))
        return false;
    sqlite3_interrupt(db_);
    return true;
}

void DaoDatabase::Refuse(const QString& why)
{
    if (refusal_.isEmpty())
        refusal_ = why;
}

DaoDatabase::Query::Query(const DaoDatabase& db, const QString& table, const QString& tail, int64_t id,
                          const QString& sortColumn, Bound bound)
    : db_(const_cast<DaoDatabase&>(db)), table_(table)
{
    if (!db.db_ || db.closeLater_)
        throw DaoError(QStringLiteral("Baza nie jest otwarta"));
    if (!db.HasTable(table))
        throw DaoError(QStringLiteral("Nie ma tabelki: %1").arg(table));
    // The query's statement holds the file itself from its first step to its end.
    db.EndReads();
    // The table as its text columns compare in Polish order, under its own name for the tail.
    const std::vector<DaoColumn> columns = db.PlainColumns(table);
    QStringList inner, outer;
    for (const DaoColumn& c : columns) {
        inner << (c.type == Dao::Text ? QStringLiteral("%1 COLLATE %2 AS %1").arg(Quote(c.name), QLatin1String(kCollation))
                                      : Quote(c.name));
        outer << QStringLiteral("%1.%2 AS %2").arg(Quote(table), Quote(c.name));
    }
    // A sub-query has no rowid of its own: the tail's rowid, oid and _rowid_ are the record's id,
    // as in the table itself, unless a column bears that name. The rows are the table's columns
    // alone, as SELECT * of the table gives them.
    if (FindColumn(columns, Dao::kIdColumn) >= 0)
        for (const QLatin1String alias : {QLatin1String("rowid"), QLatin1String("oid"), QLatin1String("_rowid_")})
            if (FindColumn(columns, alias) < 0)
                inner << QStringLiteral("%1 AS %2").arg(Quote(Dao::kIdColumn), alias);
    QString sql = QStringLiteral("SELECT %1 FROM (SELECT %2 FROM main.%3) AS %3")
                      .arg(outer.join(QStringLiteral(", ")), inner.join(QStringLiteral(", ")), Quote(table));
    if (!tail.isEmpty())
        sql += QLatin1Char(' ') + tail;
    if (id != 0)
        sql += QStringLiteral(" WHERE %1 = %2").arg(Quote(Dao::kIdColumn)).arg(id);
    if (!sortColumn.isEmpty())
        sql += QStringLiteral(" ORDER BY %1 ASC").arg(Quote(sortColumn));
    const QByteArray text = sql.toUtf8();
    const char* rest = nullptr;
    TailCheck check;
    check.tables = FileTables(db.db_);
    sqlite3_set_authorizer(db.db_, TailAuthorizer, &check);
    const int rc = sqlite3_prepare_v2(db.db_, text.constData(), int(text.size()), &stmt_, &rest);
    // The check is made in the preparing: the program's own statements meanwhile are not the tail's.
    sqlite3_set_authorizer(db.db_, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        if (!check.function.isEmpty())
            throw DaoError(QStringLiteral("Zapytanie nie może wywoływać funkcji %1").arg(QString::fromUtf8(check.function)),
                           QString(), DaoError::Refused);
        if (check.refused)
            throw DaoError(QStringLiteral("Zapytanie może tylko czytać tabelki bazy"), QString(), DaoError::Refused);
        throw SqliteError(db.db_, rc);
    }
    for (; rest && *rest; ++rest)
        if (*rest != ';' && !QChar::isSpace(uchar(*rest))) {
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw DaoError(QStringLiteral("Zapytanie może mieć tylko jedno polecenie"), QString(), DaoError::Refused);
        }
    if (!stmt_ || !sqlite3_stmt_readonly(stmt_)) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw DaoError(QStringLiteral("Zapytanie może tylko czytać"), QString(), DaoError::Refused);
    }
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
        names_.push_back(QString::fromUtf8(sqlite3_column_name(stmt_, i)));
        // The declared type of the table's column of that name (the query's own columns have none).
        int type = 0, size = 0;
        ParseDecl(QString::fromUtf8(sqlite3_column_decltype(stmt_, i)), type, size);
        if (type == 0) {
            const int at = FindColumn(columns, names_.back());
            if (at >= 0)
                type = columns[size_t(at)].type;
        }
        types_.push_back(type);
        if (idColumn_ < 0 && names_.back() == Dao::kIdColumn)
            idColumn_ = i;
    }
    watch_ = std::make_unique<Watch>(db_, QStringLiteral("Trwa zapytanie do bazy danych..."), bound == TimeLimited);
}

DaoDatabase::Query::~Query()
{
    watch_.reset();
    sqlite3_finalize(stmt_);
    if (db_.closeLater_ && !db_.turning_)
        db_.Close();
}

bool DaoDatabase::Query::Next()
{
    watch_->Check();
    db_.refusal_.clear();
    DaoDatabase* const outer = std::exchange(DaoFileLayer::Stepping(), &db_);
    const int rc = sqlite3_step(stmt_);
    DaoFileLayer::Stepping() = outer;
    if (rc == SQLITE_ROW) {
        // A row made by a call that the stop cut short is no answer.
        watch_->Check();
        return true;
    }
    if (rc == SQLITE_INTERRUPT) {
        if (db_.closeLater_)
            throw DaoError(QStringLiteral("Baza została zamknięta"), QString(), DaoError::Stopped);
        throw watch_->Reason();
    }
    if (!db_.refusal_.isEmpty())
        throw DaoError(std::exchange(db_.refusal_, QString()), QString(), DaoError::Refused);
    if (rc != SQLITE_DONE)
        throw SqliteError(db_.db_, rc);
    return false;
}

int DaoDatabase::Query::ColumnIndex(const QString& name) const
{
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

DaoValue DaoDatabase::Query::Value(int column) const
{
    if (column < 0 || column >= int(names_.size()))
        throw DaoError(QStringLiteral("Nie ma takiej kolumny w tabelce"));
    return db_.Read(stmt_, column, types_[size_t(column)]);
}

int64_t DaoDatabase::Query::Id() const
{
    if (idColumn_ < 0)
        throw DaoError(QStringLiteral("Brak kolumny %1").arg(Dao::kIdColumn));
    const int64_t id = sqlite3_column_int64(stmt_, idColumn_);
    if (id < Dao::kMinRecordId || id > Dao::kMaxRecordId)
        throw DaoError(Dao::IdOutOfRange(table_, id), QString(), DaoError::TooBig);
    return id;
}

// ---- Long work ----

DaoDatabase::Work::Work(DaoDatabase& db, const QString& boxText, bool stoppable) : db_(db)
{
    if (db.longWork_)
        return;
    if (!db.db_ || db.closeLater_)
        throw DaoError(QStringLiteral("Baza nie jest otwarta"));
    db.CheckIdle();
    watch_ = std::make_unique<Query::Watch>(db, boxText, false, stoppable);
    outer_ = std::exchange(DaoFileLayer::Working(), &db);
    db.longWork_ = this;
}

DaoDatabase::Work::~Work()
{
    if (!watch_)
        return;
    DaoFileLayer::Working() = outer_;
    db_.longWork_ = nullptr;
    watch_.reset();
    if (db_.closeLater_ && !db_.turning_)
        db_.Close();
}

void DaoDatabase::Work::Poll()
{
    if (!watch_) {
        if (db_.longWork_)
            db_.longWork_->Poll();
        return;
    }
    watch_->Check();
    if (db_.closeLater_)
        throw DaoError(QStringLiteral("Baza została zamknięta"), QString(), DaoError::Stopped);
}

bool DaoDatabase::Work::Stopped() const
{
    if (!watch_)
        return db_.longWork_ && db_.longWork_->Stopped();
    return watch_->Ended() || db_.closeLater_;
}

QString DaoDatabase::CheckWhole()
{
    if (!db_)
        Fail(QStringLiteral("Baza nie jest otwarta"));
    Work work(*this, QStringLiteral("Trwa sprawdzanie pliku bazy..."));
    QStringList faults;
    int rc = SQLITE_OK;
    {
        sqlite3_stmt* stmt = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA main.integrity_check(20)", -1, &stmt, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(stmt)) != SQLITE_ROW)
                break;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const QString line = text ? QString::fromUtf8(text) : QString();
            if (line != QLatin1String("ok"))
                faults << line;
        }
        // Its error is read before the statement goes.
        const DaoError error = SqliteError(db_, rc);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            work.Poll();   // stopped: said as such
            const int code = rc & 0xff;
            // Damage met on the way (a page that is no page) ends the check: that is its answer.
            if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
                return error.Description().contains(path_) ? error.Description()
                                                           : error.Description() + QStringLiteral(": ") + path_;
            throw error;
        }
    }
    if (faults.isEmpty())
        return QString();
    constexpr int kShown = 3;
    QStringList shown = faults.mid(0, kShown);
    if (faults.size() > kShown)
        shown << QStringLiteral("...");
    return QStringLiteral("Plik bazy jest uszkodzony: %1\n%2").arg(path_, shown.join(QLatin1Char('\n')));
}

// ---- Record set ----

DaoRecordset::DaoRecordset(DaoDatabase& db, const QString& table, const QString& tail, int64_t id)
    : db_(db), table_(table)
{
    // The table's size alone sets how long a whole table's ids take: the count's bound, not a query's.
    DaoDatabase::Query query(db, table, tail, id, QString(),
                             tail.isEmpty() ? DaoDatabase::Query::Unlimited : DaoDatabase::Query::TimeLimited);
    columns_ = db.PlainColumns(table);
    const DaoError tooBig(QStringLiteral("Za mało pamięci na wynik zapytania"), QString(), DaoError::TooBig);
    try {
        while (query.Next()) {
            if (int64_t(ids_.size()) >= Dao::kKeysetLimit / int64_t(sizeof(int64_t)))
                throw tooBig;
            ids_.push_back(query.Id());
        }
    } catch (const std::bad_alloc&) {
        throw tooBig;
    }
}

DaoRecordset::~DaoRecordset() { db_.EndReads(); }

void DaoRecordset::MoveNext()
{
    if (pos_ < ids_.size())
        ++pos_;
    if (IsEOF())
        db_.EndReads();
}

void DaoRecordset::Move(int64_t n)
{
    const int64_t to = int64_t(pos_) + n;
    pos_ = to < 0 ? ids_.size() : size_t(std::min<int64_t>(to, int64_t(ids_.size())));
    if (IsEOF())
        db_.EndReads();
}

int64_t DaoRecordset::CurrentId() const
{
    if (IsEOF())
        throw DaoError(QStringLiteral("Brak bieżącego rekordu"));
    return ids_[pos_];
}

void DaoRecordset::Current(std::vector<QString>& names, std::vector<DaoValue>& values) const
{
    const int64_t id = CurrentId();
    db_.HoldReads();
    if (!db_.ReadRecord(table_, id, names, values))
        throw DaoError(QStringLiteral("Rekord został usunięty"));
}

void DaoRecordset::Update(const std::vector<QString>& names, const std::vector<DaoValue>& values)
{
    db_.Update(table_, columns_, CurrentId(), names, values);
}

void DaoRecordset::Delete()
{
    db_.DeleteRecord(table_, CurrentId());
    ids_.erase(ids_.begin() + std::ptrdiff_t(pos_));
}
