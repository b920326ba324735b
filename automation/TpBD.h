#pragma once
#include "core/BazaDocument.h"
#include "core/ElementList.h"
#include <QSet>
#include "platform/DamagedFile.h"
#include <QString>
#include <cstdint>
#include <vector>

class Archive;
class DaoError;
class QWidget;
class RunTimeServices;
class TagBD;
class TagBDPole;
class TagBDTbl;

// The databases section: the project's databases with their tables and fields in one id space
// (addresses 30000 + id), their definitions in "bd.arc" of the project's "BAZA" folder, backups of
// the database files, and the operations the script functions call by address.
class TpBD {
public:
    static constexpr int kFirstTableId = 50;
    static constexpr int kFirstFieldId = 150;
    // Databases take the ids below the first table id.
    static constexpr int kMaxDatabases = kFirstTableId;

    explicit TpBD(RunTimeServices& services);
    virtual ~TpBD();
    TpBD(const TpBD&) = delete;
    TpBD& operator=(const TpBD&) = delete;

    // folder := the project's folder + "BAZA".
    void SetPath(const QString& projectPath);
    // The folder set, the databases emptied and "bd.arc" read when it is there.
    void Load(const QString& projectPath);
    // Makes the folder and writes "bd.arc" (through a temporary file); 1 written, 0 not. A file
    // read damaged is not written over while its copy cannot be made.
    int Save();
    // No databases; next table id 50, next field id 150. The folder and the language stay.
    void Reset();
    // Every database file brought into line with its definition.
    void RefreshAll();
    // What reading the file left to say (a database skipped); empty afterwards.
    QString TakeLoadNotice();
    // "bd.arc" in the folder.
    QString FilePath() const;
    // What a failed Save names: the file, and why when it was left as it is for want of its copy.
    QString SaveFailure() const { return damaged_.SaveFailure(FilePath()); }

    ElementList* GetDatabases();
    // The databases with their tables and fields for the points tree.
    std::vector<DatabaseNode> Tree() const;
    // The name of the first database, table or field of that id; "??Baza??" when none.
    QString GetItemName(int id) const;
    TagBDPole* FindField(int id) const;
    TagBDTbl* FindTable(int id) const;
    TagBD* FindDatabase(int id) const;
    // A copy of the database appended with the section's language: 1; 0 when the list holds its
    // name already.
    int AddDatabase(const TagBD& database);
    // The list of databases ("Zdefiniowane Bazy Danych"), then every file brought into line.
    bool EditDatabases(QWidget* parent = nullptr);

    // Version, the two counters, the databases, the language. A database whose name is taken is
    // skipped; a damaged file keeps what was read before the damage. 1 read whole, 0 not.
    int Read(Archive& ar);
    int Write(Archive& ar) const;

    int32_t GetNextTableId() const { return nextTableId_; }
    void SetNextTableId(int32_t id) { nextTableId_ = id; }
    int32_t GetNextFieldId() const { return nextFieldId_; }
    void SetNextFieldId(int32_t id) { nextFieldId_ = id; }
    // Language code of the database files: 0 "polski", 1 "czeski", 2 "angielski".
    int32_t GetLanguage() const { return language_; }
    void SetLanguage(int32_t code) { language_ = code; }
    QString GetDir() const { return folder_; }

    // ---- What scripts call, by address; 0 or nothing for an address below 30000 or of no item
    // of the kind ----
    int OpenDatabase(int32_t address, const QString& fileName = QString());
    void CloseDatabase(int32_t address);
    int IsTextField(int32_t address) const;
    void SetFieldValue(int32_t address, int32_t value);
    void SetFieldText(int32_t address, const QString& text);
    void GetFieldValue(int32_t address, int32_t& value) const;
    void GetFieldText(int32_t address, QString& text) const;
    int AddRecord(int32_t address, const QString& table);
    int SelectRecord(int32_t address, const QString& table, const QString& tail = QString(),
                     const QString& caption = QString());
    // A failure of the store shows "Błąd obsługi bazy" and gives 0.
    int OpenTable(int32_t address, const QString& table, int recordId = 0, const QString& tail = QString());
    int CloneTable(int32_t address, const QString& table);
    int UpdateRecord(int32_t address);
    int NextRecord(int32_t address);
    int DeleteRecord(int32_t address);
    int MoveToRecord(int32_t address, int n);
    void CloseTable(int32_t address);
    void BackupDatabase(int32_t address);
    void RestoreDatabase(int32_t address);
    int CloneDatabase(int32_t address, const QString& fileName);
    int DeleteTable(int32_t address, const QString& table);
    int GetRecordId(int32_t databaseAddress, int32_t tableAddress) const;
    int IsDatabase(int32_t address) const;
    int IsTable(int32_t address) const;
    int IsField(int32_t address) const;

    // A failure of a database file told to the operator in a box of that text. A file that refuses
    // writes (read-only, full) is told once while the fault lasts, with a line in the journal; any
    // other failure every time.
    void TellFailure(const QString& file, const DaoError& error, const QString& text);
    // A database file that is there but could not be opened (damaged, cut short, not a database):
    // `damage` names it. A box and a journal line at every opening.
    void TellDamage(const QString& damage);
    // The journal line of a query of the file that was stopped (by the operator or its time limit).
    void TellQueryEnd(const QString& file, const DaoError& error);
    // A write to the file went through: a fault told before is over.
    void WriteWorked(const QString& file);

    // The check of a database edited in the list: a free plain name and, for a new one, a free id.
    QString CheckDatabase(const TagBD& database, const TagBD* replaced) const;
    // A table's or field's name as its list takes it: not empty, and not the name of another
    // item of the list (the file's names do not tell case apart); the refusal's text, or empty.
    // noun: "Tabelka" or "Pole".
    template <class Item>
    static QString CheckItemName(ElementList* list, const Item& item, const Tav_Element* replaced, const QString& noun)
    {
        if (item.GetName().trimmed().isEmpty())
            return QStringLiteral("Nazwa nie może być pusta.");
        if (list)
            for (Tav_Element* e : *list)
                if (e != replaced && e != &item
                    && static_cast<const Item*>(e)->GetName().compare(item.GetName(), Qt::CaseInsensitive) == 0)
                    return QStringLiteral("%1 o nazwie %2 już istnieje.").arg(noun, item.GetName());
        return QString();
    }

private:
    struct Hit {
        TagBD* database = nullptr;
        TagBDTbl* table = nullptr;
        TagBDPole* field = nullptr;
    };
    RunTimeServices& services_;
    QString folder_;
    ElementList* databases_ = nullptr;
    int32_t nextTableId_ = kFirstTableId;
    int32_t nextFieldId_ = kFirstFieldId;
    int32_t language_ = 0;
    QString loadNotice_;
    QSet<QString> faulty_;   // files whose write fault has been told
    DamagedFile damaged_;
    bool readBroke_ = false;

    Hit Find(int id) const;
    // The table of a table address and its database; none when a database has the id.
    TagBDTbl* TableOf(int32_t address, TagBD** database) const;
};
