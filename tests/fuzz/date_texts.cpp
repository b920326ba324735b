// A date column's text and a date field's text, as another tool may write them, read in zones of
// every kind of change. The input picks the zone (its first byte); the rest is the text. A text
// read as a date reads back from the date's own text as the same instant, and a field's value
// shown reads back as itself: one instant for each local time, whatever its hour.
#include "FuzzSupport.h"
#include "common/ScriptedPrompt.h"
#include "automation/TagBDPole.h"
#include "platform/Dao.h"
#include <QFile>
#include <sqlite3.h>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace {

const char* const kZones[] = {"Europe/Warsaw", "Asia/Almaty", "Europe/Moscow", "America/Sao_Paulo",
                              "Australia/Lord_Howe", "UTC"};

DaoDatabase& Table()
{
    static DaoDatabase* db = [] {
        auto* d = new DaoDatabase;
        const QString path = Fuzz::ScratchDir() + QStringLiteral("/daty.db");
        QFile::remove(path);
        Fuzz::Check(d->Create(path), "the database was not made");
        d->CreateTable(QStringLiteral("T"), {{QStringLiteral("kiedy"), Dao::Date, 8, 0}});
        return d;
    }();
    return *db;
}

// The date column of a record holding the text, as a read gives it.
DaoValue ReadBack(const QByteArray& text)
{
    DaoDatabase& db = Table();
    sqlite3_exec(db.Handle(), "DELETE FROM T", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db.Handle(), "INSERT INTO T (kiedy) VALUES (?1)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    Fuzz::Check(sqlite3_step(insert) == SQLITE_DONE, "the record was not written");
    sqlite3_finalize(insert);
    std::vector<QString> names;
    std::vector<DaoValue> values;
    Fuzz::Check(db.LoadRecord(QStringLiteral("T"), sqlite3_last_insert_rowid(db.Handle()), names, values)
                    && values.size() == 2,
                "the record was not read");
    return values[0];
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    ByteReader in(data, size);
    setenv("TZ", kZones[in.Byte() % std::size(kZones)], 1);
    tzset();
    const QByteArray text = in.Rest();

    const DaoValue read = ReadBack(text);
    if (read.vt == DaoValue::DateTime) {
        Fuzz::Check(read.date.isValid(), "an invalid date was read");
        const DaoValue again = ReadBack(read.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8());
        Fuzz::Check(again.vt == DaoValue::DateTime && again.date.toSecsSinceEpoch() == read.date.toSecsSinceEpoch(),
                    "a date's own text reads as another instant");
    }

    TagBDPole field;
    field.SetType(POLE_DATA_CZAS);
    if (field.SetValueText(QString::fromUtf8(text))) {
        const int32_t value = field.GetValue();
        Fuzz::Check(field.SetValueText(field.GetValueText()) && field.GetValue() == value,
                    "a field's value shown reads as another");
    }
    return 0;
}
