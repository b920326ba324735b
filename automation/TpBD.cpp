/*
 * Keeps the project's databases with their tables and fields in one owned list, stores their
 * definitions in one archive file, and serves scripts that name them by integer address. IdOf
 * turns an address into an id, a find method turns the id into an object, and that object does the
 * work. Load or SetPath has to set folder_ first, since opening, syncing, backup and restore all
 * use it. Notices about a damaged file, repeated names or tables that cannot be made gather during
 * Load and wait for TakeLoadNotice. The faulty_ set limits how often a failing database file is
 * reported.
 */
#include "automation/TpBD.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "core/Adres.h"
#include "core/SectionCalls.h"
#include "core/SectionRoles.h"
#include "core/ui/XLista.h"
#include "platform/Archive.h"
#include "platform/Dao.h"
#include "platform/DaoCopy.h"
#include "platform/EndNote.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "platform/WaitCursor.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <memory>

namespace {

const QString kDatabaseFolder = QStringLiteral("BAZA");
// This file holds the definitions of all the databases; the databases themselves are files of
// their own, found through TagBD::FilePath.
const QString kFileName = QStringLiteral("bd.arc");

// ADR_BAZA + 7 gives id 7. A lower address gives -1, which the find methods refuse, so the script
// calls need no range check of their own.
int IdOf(int32_t address) { return address >= ADR_BAZA ? address - ADR_BAZA : -1; }

}   // namespace

TpBD::TpBD(RunTimeServices& services) : services_(services) {}

TpBD::~TpBD() { delete databases_; }

void TpBD::SetPath(const QString& projectPath)
{
    SectionCalls::Record("databases.SetPath");
    const QString projectFolder = QFileInfo(Paths::FromStored(projectPath)).path();
    // Only the folder changes. The definitions in memory stay, so a Save after this writes them
    // into the new project's folder.
    folder_ = Paths::Resolve(Paths::Join(projectFolder, kDatabaseFolder));
}

void TpBD::Load(const QString& projectPath)
{
    SectionCalls::Record("databases.Load");
    const QString projectFolder = QFileInfo(Paths::FromStored(projectPath)).path();
    folder_ = Paths::Resolve(Paths::Join(projectFolder, kDatabaseFolder));
    // The old definitions go before the file is tried, so a project without a definitions file
    // ends with no databases instead of the previous project's.
    GetDatabases()->Clear();
    loadNotice_.clear();
    damaged_.Clear();
    QFile file(Paths::Resolve(Paths::Join(folder_, kFileName)));
    // A file that does not open is taken as a project without databases, and no notice is left.
    if (!file.open(QIODevice::ReadOnly))
        return;
    Archive ar(&file, Archive::Load);
    Read(ar);
    // Databases read before the break stay in use, and the note gives their number. Save later
    // asks damaged_ before it writes over this file.
    if (readBroke_) {
        file.close();
        damaged_.Note(file.fileName(),
                      QStringLiteral("Liczba wczytanych baz danych: %1.").arg(GetDatabases()->Count()));
    }
    // A table whose fields the list would refuse never gets made in its file; it is told here,
    // and its definition stays as it was read.
    QStringList unmade;
    for (Tav_Element* d : *GetDatabases()) {
        auto* database = static_cast<TagBD*>(d);
        for (Tav_Element* t : *database->GetTables()) {
            auto* table = static_cast<TagBDTbl*>(t);
            const QString why = table->CannotBeMade();
            if (!why.isEmpty())
                unmade << QStringLiteral("%1 / %2: %3").arg(database->GetName(), table->GetName(), why);
        }
    }
    if (!unmade.isEmpty()) {
        const QString text = QStringLiteral("Tych tabelek nie można utworzyć w pliku bazy (definicje pozostały bez zmian):\n")
            + unmade.join(QLatin1Char('\n'));
        // Read may already have left a notice about repeated names, so this text goes below it
        // instead of replacing it.
        loadNotice_ = loadNotice_.isEmpty() ? text : loadNotice_ + QStringLiteral("\n\n") + text;
    }
}

QString TpBD::FilePath() const { return Paths::Resolve(Paths::Join(folder_, kFileName)); }

int TpBD::Save()
{
    SectionCalls::Record("databases.Save");
    // Before Load or SetPath there is no folder to write to, and the save is refused without a
    // message.
    if (folder_.isEmpty())
        return 0;
    if (!Paths::MakeFolder(folder_)) {
        Prompt::Show(QStringLiteral("Nie mogę utworzyć katalogu: ") + folder_);
        return 0;
    }
    const QString path = FilePath();
    // A file read damaged stays as it is while its copy cannot be made.
    if (!damaged_.MayWrite(path))
        return 0;
    // Write catches FileError itself, so a failure reaches WriteAtomically as false, not as an
    // exception through the lambda.
    const bool written = Paths::WriteAtomically(path, [this](QIODevice& device) {
        Archive ar(&device, Archive::Store);
        return Write(ar) == 1;
    });
    if (!written)
        return 0;
    // Reached only after a complete write; a failed save leaves the damage note as it stood for
    // the next try.
    damaged_.Written(path);
    return 1;
}

void TpBD::Reset()
{
    SectionCalls::Record("databases.Reset");
    if (databases_)
        databases_->Clear();
    // With the list empty no table or field holds an id any more, so the counters can start over
    // without giving one out twice. The folder is kept.
    nextTableId_ = kFirstTableId;
    nextFieldId_ = kFirstFieldId;
    loadNotice_.clear();
    damaged_.Clear();
}

void TpBD::RefreshAll()
{
    if (!databases_)
        return;
    WaitCursor wait;
    // The results are not looked at: a database that answers failure does not keep the later ones
    // from being synced.
    for (Tav_Element* item : *databases_)
        static_cast<TagBD*>(item)->SyncStructure(folder_);
}

QString TpBD::TakeLoadNotice()
{
    QStringList parts;
    if (damaged_.IsNoted())
        parts << damaged_.Take();
    // The exchange empties the notice as it hands it over, so a second call does not repeat this
    // part.
    if (!loadNotice_.isEmpty())
        parts << std::exchange(loadNotice_, {});
    return parts.join(QStringLiteral("\n\n"));
}

ElementList* TpBD::GetDatabases()
{
    // The list is made on first use, so this never gives null, while the const methods have to
    // test databases_ themselves. Load and Reset empty the list but keep the object, so the
    // pointer stays valid.
    if (!databases_)
        databases_ = new ElementList;
    return databases_;
}

// Builds a tree of three levels from names and ids alone, without pointers to the elements, so it
// can outlive a change of the definitions.
std::vector<DatabaseNode> TpBD::Tree() const
{
    std::vector<DatabaseNode> nodes;
    if (!databases_)
        return nodes;
    for (Tav_Element* d : *databases_) {
        auto* database = static_cast<TagBD*>(d);
        DatabaseNode node{database->GetName(), database->GetId(), {}};
        for (Tav_Element* t : *database->GetTables()) {
            auto* table = static_cast<TagBDTbl*>(t);
            DatabaseNode tableNode{table->GetName(), table->GetId(), {}};
            for (Tav_Element* f : *table->GetFields()) {
                QString text;
                // Fields show their description here, where databases and tables show the bare
                // name.
                f->GetDescription(text);
                tableNode.children.push_back({text, f->GetId(), {}});
            }
            node.children.push_back(std::move(tableNode));
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// Databases, tables and fields are searched as one range of ids, and the first match wins. A hit
// also carries its owners: a database fills one pointer, a table two, a field all three. The kind
// is therefore told by the deepest pointer set; a set table pointer alone does not mean that the
// id is a table's.
TpBD::Hit TpBD::Find(int id) const
{
    Hit hit;
    if (!databases_ || id < 0)
        return hit;
    for (Tav_Element* d : *databases_) {
        auto* database = static_cast<TagBD*>(d);
        if (database->GetId() == id) {
            hit.database = database;
            return hit;
        }
        for (Tav_Element* t : *database->GetTables()) {
            auto* table = static_cast<TagBDTbl*>(t);
            if (table->GetId() == id) {
                hit.database = database;
                hit.table = table;
                return hit;
            }
            for (Tav_Element* f : *table->GetFields())
                if (f->GetId() == id) {
                    hit.database = database;
                    hit.table = table;
                    hit.field = static_cast<TagBDPole*>(f);
                    return hit;
                }
        }
    }
    return hit;
}

QString TpBD::GetItemName(int id) const
{
    const Hit hit = Find(id);
    // The deepest pointer is tested first, because a field's hit also has its table and database
    // set and would otherwise give the wrong name.
    if (hit.field)
        return hit.field->GetName();
    if (hit.table)
        return hit.table->GetName();
    if (hit.database)
        return hit.database->GetName();
    return QStringLiteral("??Baza??");
}

TagBDPole* TpBD::FindField(int id) const { return Find(id).field; }

TagBDTbl* TpBD::FindTable(int id) const
{
    const Hit hit = Find(id);
    // The id of a field also fills hit.table. Without this test a field's address would pass for
    // its table and the record calls would act on it.
    return hit.field ? nullptr : hit.table;
}

TagBD* TpBD::FindDatabase(int id) const
{
    // Only the databases' own ids are compared, so the id of a table or field gives null here, not
    // the database that owns it.
    if (databases_ && id >= 0)
        for (Tav_Element* d : *databases_)
            if (d->GetId() == id)
                return static_cast<TagBD*>(d);
    return nullptr;
}

TagBDTbl* TpBD::TableOf(int32_t address, TagBD** database) const
{
    const Hit hit = Find(IdOf(address));
    if (!hit.table || hit.field)
        return nullptr;
    // The caller's pointer is written only when a table is found, so callers must test the
    // returned table before they use the database.
    if (database)
        *database = hit.database;
    return hit.table;
}

int TpBD::AddDatabase(const TagBD& database)
{
    // Names are compared without regard to case, as they become file names: "Dane" and "DANE"
    // count as the same. The call to GetDatabases also makes the list, which AddTail below relies
    // on.
    for (Tav_Element* d : *GetDatabases())
        if (static_cast<TagBD*>(d)->GetName().compare(database.GetName(), Qt::CaseInsensitive) == 0)
            return 0;
    // The list gets a copy of its own, so the caller keeps its object; Read passes a local one.
    auto* copy = new TagBD(database);
    copy->SetSection(this);
    copy->SetLanguage(language_);
    databases_->AddTail(copy);
    return 1;
}

// Gives the reason for refusing a database, or an empty text when it may be added or may take the
// place of replaced.
QString TpBD::CheckDatabase(const TagBD& database, const TagBD* replaced) const
{
    const QString& name = database.GetName();
    if (name.trimmed().isEmpty())
        return QStringLiteral("Nazwa nie może być pusta.");
    if (!Dao::IsPlainFileName(name))
        return QStringLiteral("Nazwa bazy danych musi być nazwą pliku: bez znaków \"/\" i \"\\\".");
    // The limit is on ids, not on the number of databases. With ids 0 and 4 the next one would be
    // 5, which has to be below kMaxDatabases even though only two exist. An empty list gives -1,
    // so the next id is 0.
    int highest = -1;
    if (databases_)
        for (Tav_Element* d : *databases_) {
            auto* other = static_cast<TagBD*>(d);
            highest = std::max(highest, other->GetId());
            // The database being edited is left out of the comparison, or it could not be saved
            // under its own unchanged name.
            if (other != replaced && other->GetName().compare(name, Qt::CaseInsensitive) == 0)
                return QStringLiteral("Baza danych o nazwie %1 już istnieje.").arg(name);
        }
    // A replacement adds no database, so the limit does not apply to it.
    if (!replaced && highest + 1 >= kMaxDatabases)
        return QStringLiteral("Nie można zdefiniować więcej niż %1 baz danych.").arg(kMaxDatabases);
    return QString();
}

bool TpBD::EditDatabases(QWidget* parent)
{
    TagBD factory(this);
    XLista dialog(parent);
    dialog.SetCaption(QStringLiteral("Zdefiniowane Bazy Danych"));
    dialog.SetList(GetDatabases());
    dialog.SetFactory(&factory);
    dialog.SetFirstId(0);
    dialog.HideCancel();
    dialog.SetCheck([this](const Tav_Element& item, const Tav_Element* replaced) {
        // The casts rely on the dialog's list and factory both holding TagBD objects only.
        return CheckDatabase(static_cast<const TagBD&>(item), static_cast<const TagBD*>(replaced));
    });
    UiServices::Get().RunModal(dialog);
    // The files are synced after every closing of the dialog, whether or not the list changed.
    RefreshAll();
    return dialog.ChangedList();
}

// Reads in the order of Write: version, both id counters, the count, the databases, the language.
// The answer is 0 for a broken file and for repeated names alike; Load tells the two apart by
// readBroke_.
int TpBD::Read(Archive& ar)
{
    int result = 1;
    QStringList skipped;
    readBroke_ = false;
    try {
        const int32_t version = ar.ReadInt32();
        nextTableId_ = ar.ReadInt32();
        nextFieldId_ = ar.ReadInt32();
        const int32_t count = ar.ReadInt32();
        // A negative count is treated as damage: the exception is caught below and sets readBroke_
        // like a short file.
        if (count < 0)
            throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba baz danych"));
        for (int32_t i = 0; i < count; ++i) {
            // Each database is read into a local object and added only afterwards, so one that
            // breaks off half read does not enter the list.
            TagBD database(this);
            database.Read(ar);
            // A name taken twice would name one file for two databases: the second is left out.
            if (!AddDatabase(database))
                skipped << database.GetName();
        }
        // Write leaves the language out when there are no databases, so the end of the file has to
        // be tested; language_ then keeps its value.
        if (version >= 1 && !ar.AtEnd())
            language_ = ar.ReadInt32();
    } catch (const FileError&) {
        result = 0;
        readBroke_ = true;
    }
    if (!skipped.isEmpty()) {
        // Names left out are told in a notice but do not set readBroke_, so such a file is not
        // noted as damaged.
        loadNotice_ = QStringLiteral("W pliku baz danych powtarza się nazwa bazy. Pominięto: %1")
                          .arg(skipped.join(QStringLiteral(", ")));
        result = 0;
    }
    return result;
}

int TpBD::Write(Archive& ar) const
{
    try {
        const int32_t count = databases_ ? databases_->Count() : 0;
        // The format version: Read looks for a language at the end only from version 1 up.
        ar.WriteInt32(1);
        ar.WriteInt32(nextTableId_);
        ar.WriteInt32(nextFieldId_);
        ar.WriteInt32(count);
        if (databases_)
            for (Tav_Element* d : *databases_)
                static_cast<TagBD*>(d)->Write(ar);
        // The condition must match the end-of-file test in Read, which takes a missing language as
        // normal.
        if (count > 0)
            ar.WriteInt32(language_);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

// ---- What scripts call ----

int TpBD::OpenDatabase(int32_t address, const QString& fileName)
{
    TagBD* database = FindDatabase(IdOf(address));
    if (!database)
        return 0;
    WaitCursor wait;
    return database->Open(folder_, fileName);
}

void TpBD::CloseDatabase(int32_t address)
{
    if (TagBD* database = FindDatabase(IdOf(address))) {
        WaitCursor wait;
        database->Close();
    }
}

int TpBD::IsTextField(int32_t address) const
{
    const TagBDPole* field = FindField(IdOf(address));
    // An unknown address also gives 0, so 0 alone does not prove a field that is not text.
    return field && field->IsText() ? 1 : 0;
}

void TpBD::SetFieldValue(int32_t address, int32_t value)
{
    if (TagBDPole* field = FindField(IdOf(address)))
        field->SetValue(value);
}

void TpBD::SetFieldText(int32_t address, const QString& text)
{
    if (TagBDPole* field = FindField(IdOf(address)))
        field->SetText(text);
}

void TpBD::GetFieldValue(int32_t address, int32_t& value) const
{
    const TagBDPole* field = FindField(IdOf(address));
    // For an unknown field the caller's value is left as it was, not set to 0.
    if (!field)
        return;
    // A date and time is handed over as its stored number and does not go through the text
    // conversion below.
    if (field->GetType() == POLE_DATA_CZAS) {
        value = field->GetValue();
        return;
    }
    // The whole part of the value's text: a float gives its whole number.
    TagBDPole whole;
    whole.SetType(POLE_LICZBA);
    // A text that the number field refuses gives 0.
    value = whole.SetValueText(field->GetValueText()) ? whole.GetValue() : 0;
}

void TpBD::GetFieldText(int32_t address, QString& text) const
{
    if (const TagBDPole* field = FindField(IdOf(address)))
        text = field->GetValueText();
}

int TpBD::AddRecord(int32_t address, const QString& table)
{
    TagBD* database = nullptr;
    TagBDTbl* t = TableOf(address, &database);
    // TableOf has set database whenever it gives a table, so one test covers both pointers.
    if (!t)
        return 0;
    WaitCursor wait;
    return database->AddRecord(t->GetId(), table);
}

int TpBD::SelectRecord(int32_t address, const QString& table, const QString& tail, const QString& caption)
{
    TagBD* database = nullptr;
    TagBDTbl* t = TableOf(address, &database);
    if (!t)
        return 0;
    WaitCursor wait;
    return database->SelectRecord(t->GetId(), table, tail, caption);
}

int TpBD::OpenTable(int32_t address, const QString& table, int recordId, const QString& tail)
{
    TagBD* database = nullptr;
    TagBDTbl* t = TableOf(address, &database);
    // The table is tested first because database is null without it. The database must be open, as
    // the table works through its connection.
    if (!t || !database->IsOpen())
        return 0;
    WaitCursor wait;
    try {
        return t->OpenTable(database->Connection(), table, recordId, tail);
    } catch (const DaoError& e) {
        // A query that fails or is refused ends here, not in the script's cycle.
        TellFailure(database->Connection() ? database->Connection()->Path() : QString(), e,
                    QStringLiteral("Błąd obsługi bazy\n") + e.Description());
        return 0;
    }
}

int TpBD::CloneTable(int32_t address, const QString& table)
{
    TagBD* database = nullptr;
    TagBDTbl* t = TableOf(address, &database);
    // As with OpenTable, a closed database gives 0 without a message.
    if (!t || !database->IsOpen())
        return 0;
    WaitCursor wait;
    return t->CloneTable(database->Connection(), table);
}

int TpBD::UpdateRecord(int32_t address)
{
    // This and the record calls down to CloseTable pass no connection: they work with what the
    // table object itself holds. The address of a database or a field gives 0.
    TagBDTbl* t = FindTable(IdOf(address));
    if (!t)
        return 0;
    WaitCursor wait;
    return t->UpdateRecord();
}

int TpBD::NextRecord(int32_t address)
{
    TagBDTbl* t = FindTable(IdOf(address));
    if (!t)
        return 0;
    WaitCursor wait;
    return t->NextRecord();
}

int TpBD::DeleteRecord(int32_t address)
{
    TagBDTbl* t = FindTable(IdOf(address));
    if (!t)
        return 0;
    WaitCursor wait;
    return t->DeleteRecord();
}

int TpBD::MoveToRecord(int32_t address, int n)
{
    TagBDTbl* t = FindTable(IdOf(address));
    if (!t)
        return 0;
    WaitCursor wait;
    return t->MoveToRecord(n);
}

void TpBD::CloseTable(int32_t address)
{
    if (TagBDTbl* t = FindTable(IdOf(address))) {
        WaitCursor wait;
        t->CloseTable();
    }
}

// Shows a failure, but a store fault of a known file only once: the first is written to the
// journal and shown, later ones are silent until WriteWorked clears the file. Other errors, and
// those without a file path, are shown each time and not written to the journal.
void TpBD::TellFailure(const QString& file, const DaoError& error, const QString& text)
{
    if (error.IsStoreFault() && !file.isEmpty()) {
        // Without this a cyclic script writing to a failing file would bring up the same box again
        // and again.
        if (faulty_.contains(file))
            return;
        faulty_.insert(file);
        services_.WriteJournal(QStringLiteral("Baza danych %1: %2").arg(QFileInfo(file).fileName(), error.Description()));
    }
    Prompt::Show(text, Prompt::Ok | Prompt::IconWarning);
}

void TpBD::TellDamage(const QString& damage)
{
    // Told each time, with no memory of earlier reports, in both the journal and a box.
    services_.WriteJournal(QStringLiteral("Baza danych nie została otwarta. ") + damage);
    Prompt::Show(QStringLiteral("Baza danych nie została otwarta.\n") + damage, Prompt::Ok | Prompt::IconWarning);
}

void TpBD::TellQueryEnd(const QString& file, const DaoError& error)
{
    // Goes to the journal only, without a box.
    services_.WriteJournal(QStringLiteral("Baza danych %1: %2").arg(QFileInfo(file).fileName(), error.Description()));
}

// After a write that worked, the next store fault of this file is told again. The path must be
// spelled as in TellFailure, since the set compares text.
void TpBD::WriteWorked(const QString& file) { faulty_.remove(file); }

void TpBD::BackupDatabase(int32_t address)
{
    TagBD* database = FindDatabase(IdOf(address));
    if (!database)
        return;
    WaitCursor wait;
    // Closed before the copy so that this database does not hold the file meanwhile. It is not
    // opened again here; a script has to do that itself.
    database->Close();
    const QString path = database->FilePath(folder_);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The extension is cut off by its length, so the path has to end with kExtension: the file of
    // a database "dane" gets the copy "dane.bck" beside it.
    const QString backup = path.left(path.size() - int(qstrlen(TagBD::kExtension))) + QStringLiteral(".bck");
    // The program ending in the middle of the copy leaves the last copy as it was, and says so.
    // A damaged file is not copied over the last good copy, which is what a restore needs then.
    QString why;
    DaoCopy::Result result;
    {
        // The note covers the copying alone: the inner braces end it before the outcome is told,
        // so closing the program while a box is up is not journaled as a broken copy.
        const EndNote ending([this, backup] {
            services_.WriteJournal(
                QStringLiteral("Kopiowanie bazy przerwane zamknięciem programu, poprzednia kopia pozostała: ") + backup);
        });
        result = DaoCopy::Copy(path, backup, QStringLiteral("Trwa kopiowanie bazy danych..."), true, &why);
    }
    switch (result) {
    case DaoCopy::Result::Copied:
        Prompt::Show(QStringLiteral("Kopiowanie bazy zakończone pomyślnie"), Prompt::Ok | Prompt::IconInformation);
        break;
    // A source that is gone by now is passed over silently, as in the check before the copy.
    case DaoCopy::Result::Missing:
        break;
    case DaoCopy::Result::Damaged:
    case DaoCopy::Result::NotWritten:
        services_.WriteJournal(QStringLiteral("Błąd przy tworzeniu kopii bazy. ") + why);
        Prompt::Show(QStringLiteral("Błąd przy tworzeniu kopii bazy !!!\n") + why, Prompt::Ok | Prompt::IconInformation);
        break;
    // A stopped copy is only journaled, without a box.
    case DaoCopy::Result::Stopped:
        services_.WriteJournal(QStringLiteral("Kopiowanie bazy przerwane, poprzednia kopia pozostała: ") + backup);
        break;
    }
}

void TpBD::RestoreDatabase(int32_t address)
{
    TagBD* database = FindDatabase(IdOf(address));
    if (!database)
        return;
    WaitCursor wait;
    // Closing comes before the search for a copy, so the database is closed afterwards even when
    // there is nothing to restore.
    database->Close();
    const QString path = database->FilePath(folder_);
    if (path.isEmpty())
        return;
    // Another database of the project that a script opened on this file (under this one's name)
    // closes too: it would go on in the file replaced.
    if (const QString file = QFileInfo(path).canonicalFilePath(); !file.isEmpty())
        for (Tav_Element* item : *databases_) {
            auto* other = static_cast<TagBD*>(item);
            // Canonical paths resolve links and relative parts, so two spellings of one file
            // match. When the database file does not exist its canonical path is empty and the
            // whole loop is skipped.
            if (other->IsOpen() && QFileInfo(other->Connection()->Path()).canonicalFilePath() == file)
                other->Close();
        }
    // The name is built as in BackupDatabase; both must change together, or the restore would not
    // find the copies made.
    const QString backup =
        Paths::Resolve(path.left(path.size() - int(qstrlen(TagBD::kExtension))) + QStringLiteral(".bck"));
    if (!QFileInfo(backup).isFile()) {
        Prompt::Show(QStringLiteral("Nie ma kopii bazy. Baza nie może być odtworzona !!!"), Prompt::Ok | Prompt::IconError);
        return;
    }
    // A damaged or cut copy is not put in the place of the database, which stays as it is; nor is
    // one while another program holds the database.
    QString why;
    DaoCopy::Result result;
    {
        // As in the backup, the note lasts for the copying only; its text can promise an unchanged
        // database only while the restore has not finished.
        const EndNote ending([this, path] {
            services_.WriteJournal(
                QStringLiteral("Odtwarzanie bazy przerwane zamknięciem programu, baza pozostała bez zmian: ") + path);
        });
        result = DaoCopy::Restore(backup, path, QStringLiteral("Trwa odtwarzanie bazy danych..."), &why);
    }
    switch (result) {
    case DaoCopy::Result::Copied:
        Prompt::Show(QStringLiteral("Odtwarzanie bazy zakończone pomyślnie"), Prompt::Ok | Prompt::IconInformation);
        break;
    // The copy was there a moment ago but can vanish before the restore reads it, so the same
    // message is needed here too.
    case DaoCopy::Result::Missing:
        Prompt::Show(QStringLiteral("Nie ma kopii bazy. Baza nie może być odtworzona !!!"), Prompt::Ok | Prompt::IconError);
        break;
    case DaoCopy::Result::Damaged:
    case DaoCopy::Result::NotWritten:
        services_.WriteJournal(QStringLiteral("Błąd przy odtwarzaniu bazy. ") + why);
        Prompt::Show(QStringLiteral("Błąd przy odtwarzaniu bazy !!!\n") + why, Prompt::Ok | Prompt::IconInformation);
        break;
    case DaoCopy::Result::Stopped:
        services_.WriteJournal(QStringLiteral("Odtwarzanie bazy przerwane, baza pozostała bez zmian: ") + path);
        break;
    }
}

int TpBD::CloneDatabase(int32_t address, const QString& fileName)
{
    TagBD* database = FindDatabase(IdOf(address));
    // A plain name keeps the new file inside folder_; one with a path separator could lead out of
    // it.
    if (!database || !Dao::IsPlainFileName(fileName))
        return 0;
    WaitCursor wait;
    // With a file name given, the structure defined for this database is applied to that file
    // instead of its usual one.
    return database->SyncStructure(folder_, fileName);
}

int TpBD::DeleteTable(int32_t address, const QString& table)
{
    // The address names the database here, not a table; the table is given by its name.
    TagBD* database = FindDatabase(IdOf(address));
    if (!database)
        return 0;
    WaitCursor wait;
    return database->DeleteTable(table);
}

int TpBD::GetRecordId(int32_t databaseAddress, int32_t tableAddress) const
{
    const TagBD* database = FindDatabase(IdOf(databaseAddress));
    // The lower bound keeps the subtraction below from giving a negative id. The table is then
    // sought in this one database only.
    if (!database || tableAddress < ADR_BAZA)
        return 0;
    return database->GetTableRecordId(tableAddress - ADR_BAZA);
}

int TpBD::IsDatabase(int32_t address) const { return FindDatabase(IdOf(address)) ? 1 : 0; }

// The address of a field gives 0 here, although Find also reports the table that owns it.
int TpBD::IsTable(int32_t address) const { return FindTable(IdOf(address)) ? 1 : 0; }

int TpBD::IsField(int32_t address) const { return FindField(IdOf(address)) ? 1 : 0; }
