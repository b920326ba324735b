#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class Archive;
class DaoDatabase;
class DaoError;
class TagBDTbl;
class TpBD;

// What the record picker shows: the shown fields as columns in order of their positions, and one
// row per record, carrying the record id.
struct RecordRows {
    QStringList titles;
    std::vector<int32_t> ids;
    std::vector<QString> cells;   // row after row, titles.size() cells each
    bool more = false;            // more records matched than the picker shows
    int ColumnCount() const { return int(titles.size()); }
    int RowCount() const { return int(ids.size()); }
    const QString& Cell(int row, int column) const { return cells[size_t(row) * size_t(titles.size()) + size_t(column)]; }
};

// A project database: its tables (kept in "bd.arc") and, while a script has it open, the
// connection to its file "<name>.db" in the project's database folder.
class TagBD : public Tav_Element {
public:
    static constexpr const char* kExtension = ".db";
    // The most records the picker shows.
    static constexpr int kMaxRows = 100000;

    TagBD();
    explicit TagBD(TpBD* section);
    TagBD(const TagBD& other);
    TagBD& operator=(const TagBD&) = delete;
    ~TagBD() override;

    int GetId() override { return id_; }
    // Id, name, language and a copy of every table; no connection.
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new TagBD(section_); }
    void SetId(int id) override { id_ = id; }
    void GetDescription(QString& text) override { text = name_; }
    // The name prompt when the database has no name or no tables, then the list of its tables; 1
    // on OK.
    int Edit() override;

    // The tables, created empty on first use.
    ElementList* GetTables();
    TagBDTbl* FindTable(int id) const;

    // The file of the given name (else the database's own) in the folder: 1 when it is open
    // afterwards. An open connection gives 1 for its own file and 0 for any other. A file that is
    // there but damaged is not opened and is told (TpBD::TellDamage), every time.
    int Open(const QString& folder, const QString& name = QString());
    // Closes every table and the connection.
    void Close();
    bool IsOpen() const;
    // The file of that name (else its own) opened, or made when missing, and brought into line with
    // the definition, keeping its data; closed afterwards. 1 done, 0 not (a damaged file is told
    // and left as it is).
    int SyncStructure(const QString& folder, const QString& name = QString());
    // 1 deleted, 0 not open or refused (no message).
    int DeleteTable(const QString& name);
    int GetTableRecordId(int tableId) const;
    // The picker's rows of the table under that name, at most kMaxRows (more: set when more
    // matched); "Błąd danych" on a failure, the rows read so far kept, with the reason when the
    // query was refused or passed a bound of its values. A query stopped by the operator or its
    // time limit says why, in the box and the journal, and gives false with no rows: the picker
    // does not open. A sort field id of 0 or below sorts nothing.
    bool FillListView(RecordRows& rows, int tableId, const QString& table, int sortFieldId, const QString& tail);
    // The record of that id into the table's fields: the id, 0 when there is none or on a failure
    // ("Błąd danych").
    int LoadRecord(int tableId, const QString& table, int recordId);
    // The record picker on the table, then LoadRecord of the chosen record; 0 when none.
    int SelectRecord(int tableId, const QString& table, const QString& tail, const QString& caption);
    // A new record of the fields' values: its id, made the table's current record; 0 on a failure
    // ("Niekompletne dane tabelki").
    int AddRecord(int tableId, const QString& table);

    // Name, id, table count, tables, 1, language. FileError passes to the caller.
    void Write(Archive& ar) const;
    void Read(Archive& ar);

    // The path of the file of that name (else its own) in the folder; empty for a name that is
    // not one plain file name.
    QString FilePath(const QString& folder, const QString& name = QString()) const;
    DaoDatabase* Connection() const { return connection_.get(); }

    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int32_t GetLanguage() const { return language_; }
    void SetLanguage(int32_t language) { language_ = language; }
    void SetSection(TpBD* section);

private:
    int32_t language_ = 0;
    int32_t id_ = -1;
    QString name_;
    ElementList* tables_ = nullptr;
    std::unique_ptr<DaoDatabase> connection_;
    TpBD* section_ = nullptr;

    void ShowQueryFailure(const DaoError& e) const;
    void TellDamage(const QString& damage) const;
};
