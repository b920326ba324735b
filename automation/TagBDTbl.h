#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class Archive;
class DaoDatabase;
class DaoError;
class DaoRecordset;
class TagBDPole;
class TpBD;
struct DaoColumn;
struct DaoValue;

// A table of a project database: its fields (kept in "bd.arc") and, while a script has it open,
// its record set and the record last loaded into the fields.
class TagBDTbl : public Tav_Element {
public:
    TagBDTbl();
    explicit TagBDTbl(TpBD* section);
    TagBDTbl(const TagBDTbl& other);
    TagBDTbl& operator=(const TagBDTbl&) = delete;
    ~TagBDTbl() override;

    int GetId() override { return id_; }
    // Id, name and a copy of every field's definition; no record set, nothing loaded.
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new TagBDTbl(section_); }
    void SetId(int id) override { id_ = id; }
    void GetDescription(QString& text) override { text = name_; }
    // The name prompt when the table has none, then the list of its fields; 1 on OK.
    int Edit() override;

    // The fields, created empty on first use.
    ElementList* GetFields();
    // Why the table cannot be made in a database file as it is defined (fields of an older
    // "bd.arc" that the field list would refuse): a field with the name of the record number's
    // column, or two fields of one name; empty when it can be made.
    QString CannotBeMade();
    bool HasFields() const { return fields_ != nullptr; }

    // Opens the record set on "SELECT * FROM table [tail][ WHERE id = n]" and loads its first
    // record: the record count (the count of matching records after a tail or an id), 0 when the
    // table is empty or nothing matches (the set then stays open). DaoError passes to the caller.
    int OpenTable(DaoDatabase* db, const QString& table, int recordId, const QString& tail);
    void CloseTable();
    // 1 done, 0 not; failures other than the end of the set show "Błąd obsługi bazy".
    int NextRecord();
    int DeleteRecord();
    int MoveToRecord(int n);
    int UpdateRecord();
    // The table (under the given name, else its own) made in the file with its fields and the id
    // column; 1 made, 0 not (no message).
    int CreateTable(DaoDatabase* db, const QString& name = QString());
    int CloneTable(DaoDatabase* db, const QString& name) { return CreateTable(db, name); }
    // The file's table of this name brought into line with the fields, its data kept. DaoError
    // passes to the caller; the table then stays as it was.
    void SyncDefinition(DaoDatabase* db);

    // The record's values into the fields, then its id as the current record. DaoError when a
    // field has no column.
    void LoadFields(const std::vector<QString>& names, const std::vector<DaoValue>& values);
    // The fields as the columns of the store (sizes set as their types have them).
    std::vector<DaoColumn> Columns();
    // The fields' values for writing, by column name.
    void FieldValues(std::vector<QString>& names, std::vector<DaoValue>& values) const;

    // Name, id, field count, fields, 0. FileError passes to the caller.
    void Write(Archive& ar) const;
    void Read(Archive& ar);

    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    int32_t GetRecordCount() const { return recordCount_; }
    int32_t GetCurrentRecord() const { return currentRecord_; }
    void SetCurrentRecord(int32_t id) { currentRecord_ = id; }
    bool IsOpen() const { return recordSet_ != nullptr; }
    void SetSection(TpBD* section) { section_ = section; }

private:
    int32_t recordCount_ = 0;
    ElementList* fields_ = nullptr;
    QString name_;
    int32_t id_ = -1;
    int32_t currentRecord_ = 0;
    std::unique_ptr<DaoRecordset> recordSet_;
    TpBD* section_ = nullptr;

    // "Błąd obsługi bazy" and the description, told through the section (a file that refuses
    // writes once while the fault lasts).
    void ShowDaoFailure(const DaoError& e) const;
    // A write of the record set went through.
    void WriteWorked() const;

    void LoadCurrent();
};
