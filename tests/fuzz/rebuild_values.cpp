// Values of another tool's table, from the input (texts, floats, whole numbers, bytes, nothing),
// brought by the rebuild into a float, a number and a text column. The rebuild either refuses,
// leaving the table as it was, or each value reads afterwards in its field, at every format of a
// float, as the field read it before.
#include "FuzzSupport.h"
#include "automation/TagBDPole.h"
#include "platform/Dao.h"
#include <QDir>
#include <QFile>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kRows = 8;
constexpr int kTextSize = 20;

// Every value of the table, in the order of its records, as SQLite quotes it.
QString Quoted(sqlite3* db)
{
    sqlite3_stmt* s = nullptr;
    QString all;
    if (sqlite3_prepare_v2(db, "SELECT quote(a) || ' ' || quote(b) || ' ' || quote(c) FROM T ORDER BY rowid", -1, &s,
                           nullptr)
        == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            all += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + u'\n';
    sqlite3_finalize(s);
    return all;
}

void Bind(sqlite3_stmt* s, int i, ByteReader& in)
{
    switch (in.Pick(6)) {
    case 0: sqlite3_bind_null(s, i); break;
    case 1: sqlite3_bind_int64(s, i, in.Take<int64_t>()); break;
    case 2: sqlite3_bind_double(s, i, in.Take<double>()); break;
    case 3: {
        const QByteArray bytes = in.Bytes(24);
        sqlite3_bind_blob(s, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // Texts as another tool writes them: valid UTF-8 only.
        const QByteArray text = QString::fromUtf8(in.Bytes(48)).toUtf8();
        sqlite3_bind_text(s, i, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

TagBDPole Field(int32_t type, int32_t size, int32_t format)
{
    TagBDPole f;
    f.SetType(type);
    f.SetSize(size);
    f.SetFormat(format);
    return f;
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    const QString path = Fuzz::ScratchDir() + QStringLiteral("/rebuild_values.db");
    QFile::remove(path);

    ByteReader in(data, size);
    QString before;
    {
        sqlite3* tool = nullptr;
        Fuzz::Check(sqlite3_open(QFile::encodeName(path).constData(), &tool) == SQLITE_OK, "the tool's file");
        sqlite3_exec(tool, "CREATE TABLE T (a, b, c)", nullptr, nullptr, nullptr);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(tool, "INSERT INTO T VALUES (?1, ?2, ?3)", -1, &s, nullptr);
        for (int row = 0; row < kRows && !in.Empty(); ++row) {
            for (int i = 1; i <= 3; ++i)
                Bind(s, i, in);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        before = Quoted(tool);
        sqlite3_close(tool);
    }

    // How the program reads each value before, in the field of its new column.
    DaoDatabase db;
    Fuzz::Check(db.Open(path), "the tool's file does not open");
    std::vector<std::vector<DaoValue>> read;
    {
        DaoDatabase::Query q(db, QStringLiteral("T"), QString());
        while (q.Next())
            read.push_back({q.Value(0), q.Value(1), q.Value(2)});
    }
    bool rebuilt = true;
    try {
        db.SyncTable(QStringLiteral("T"), {{QStringLiteral("a"), Dao::Double, 8, 1},
                                           {QStringLiteral("b"), Dao::Long, 4, 2},
                                           {QStringLiteral("c"), Dao::Text, kTextSize, 3}});
    } catch (const DaoError&) {
        rebuilt = false;
    }
    if (!rebuilt) {
        db.Close();
        sqlite3* tool = nullptr;
        sqlite3_open(QFile::encodeName(path).constData(), &tool);
        Fuzz::Check(Quoted(tool) == before, "a refused rebuild changed the table");
        sqlite3_close(tool);
        return 0;
    }
    for (size_t row = 0; row < read.size(); ++row) {
        std::vector<QString> names;
        std::vector<DaoValue> values;
        Fuzz::Check(db.LoadRecord(QStringLiteral("T"), int64_t(row + 1), names, values) && values.size() == 4,
                    "a record lost in the rebuild");
        for (int format = 0; format <= 3; ++format) {
            TagBDPole was = Field(POLE_FLOAT, 8, format), is = Field(POLE_FLOAT, 8, format);
            was.SetFromRecord(read[row][0]);
            is.SetFromRecord(values[0]);
            Fuzz::Check(was.IsEmpty() == is.IsEmpty() && was.GetValue() == is.GetValue(), "a float reads otherwise");
        }
        TagBDPole was = Field(POLE_LICZBA, 4, 0), is = Field(POLE_LICZBA, 4, 0);
        was.SetFromRecord(read[row][1]);
        is.SetFromRecord(values[1]);
        Fuzz::Check(was.IsEmpty() == is.IsEmpty() && was.GetValue() == is.GetValue(), "a number reads otherwise");
        // A text is cut to the column's size; a whole number past 32 bits keeps all its digits,
        // where the program reads the nearest double's.
        TagBDPole wasText = Field(POLE_TEKST, kTextSize, 0), isText = Field(POLE_TEKST, kTextSize, 0);
        wasText.SetFromRecord(read[row][2]);
        isText.SetFromRecord(values[2]);
        const int32_t kind = read[row][2].vt;
        if (wasText.GetText().size() <= kTextSize && kind != DaoValue::R8)
            Fuzz::Check(wasText.GetText() == isText.GetText(), "a text reads otherwise");
    }
    return 0;
}
