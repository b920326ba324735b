/*
 * Turns a script statement into a call on the host's databases section and stores the answer in
 * the statement's first output. Handlers check the lists, the section and often the kind of
 * address first; when a check does not hold they mostly return kGoOn and leave the output as it
 * was. Only the handlers that open a table and SelectRecord can answer kFailed. The three opening
 * handlers meet in OpenTableOf, and the operations on a table's current records go through
 * OnTable.
 */
#include "automation/ScriptDatabaseFunctions.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptHost.h"
#include "automation/TagBD.h"
#include "automation/TagBDTbl.h"
#include "automation/TagProgFun.h"
#include "automation/TpBD.h"
#include "automation/ui/XSelBD.h"
#include "core/Adres.h"
#include "platform/Dao.h"
#include "platform/EventWaits.h"
#include "platform/UiServices.h"
#include "platform/WaitCursor.h"
#include "platform/WindowParents.h"
#include <QApplication>
#include <QFileInfo>

namespace ScriptDatabaseFunctions {
namespace {

// The value and the text of the input at that position; the text is empty when there is none.
int32_t ValueOf(const ScriptCall& call, int i) { return call.Value(call.In(i)); }
// The null check is what makes trailing inputs optional: SelectRecord asks for two inputs but
// reads positions 2 and 3 as well. ValueOf has no such check and calls through the pointer, so use
// it only for a position known to exist.
QString TextOf(const ScriptCall& call, int i)
{
    const TagFunArg* arg = call.In(i);
    return arg ? call.Text(arg) : QString();
}

// Needs an output at position 0, because Store calls through the pointer. Handlers therefore check
// the output list before they come here.
void StoreY(const ScriptCall& call, int32_t v) { call.Store(call.Out(0), v); }

// The table of a table address as the section finds it, and the database that holds it.
TagBDTbl* TableOf(TpBD& section, int32_t address, TagBD** database)
{
    *database = nullptr;
    // A table's address is ADR_BAZA plus its id, so ADR_BAZA + 12 looks up id 12. A smaller number
    // would give a negative id and is turned away here.
    if (address < ADR_BAZA)
        return nullptr;
    TagBDTbl* table = section.FindTable(address - ADR_BAZA);
    if (!table)
        return nullptr;
    // FindTable gives the table but not its owner, so the databases are searched for the one that
    // lists this same object. A table that none of them lists counts as not found, and the
    // caller's database pointer stays null.
    for (Tav_Element* item : *section.GetDatabases()) {
        auto* db = static_cast<TagBD*>(item);
        for (Tav_Element* t : *db->GetTables())
            if (t == table) {
                *database = db;
                return table;
            }
    }
    return nullptr;
}

// The record set of a table opened as the section's OpenTable does, except that a failure of the
// store is the script's: it ends the run rather than leaving it to go on with fields not loaded.
int OpenTableOf(ScriptCall& call, TpBD& section, int32_t address, const QString& table, int recordId,
                const QString& tail)
{
    TagBD* database = nullptr;
    TagBDTbl* t = TableOf(section, address, &database);
    // An unknown table or a closed database is an ordinary answer: Y becomes 0 and the script goes
    // on. Only an error thrown while opening ends the run.
    if (!t || !database->IsOpen()) {
        StoreY(call, 0);
        return ScriptCall::kGoOn;
    }
    int count = 0;
    try {
        // Declared inside the try block, so the wait cursor is gone before the failure is handled.
        WaitCursor wait;
        count = t->OpenTable(database->Connection(), table, recordId, tail);
    } catch (const DaoError& e) {
        // A query stopped (by its time limit, its memory bound or the operator) is told in the
        // window too: the operator seldom opens the journal.
        const bool stopped = e.GetKind() == DaoError::Stopped || e.GetKind() == DaoError::TimedOut
            || e.GetKind() == DaoError::TooBig;
        return call.Fail(QStringLiteral("Błąd obsługi bazy: %1").arg(e.Description()), stopped);
    }
    StoreY(call, count);
    return ScriptCall::kGoOn;
}

// Y <- the operation's answer for the table of the first input, when it is a table.
template <class Operation>
int OnTable(ScriptCall& call, int inputs, Operation operation)
{
    // Y is written only when the first input is the address of a table. Otherwise it keeps its
    // earlier value, so a script cannot tell a wrong address from Y alone.
    if (!call.statement.HasArgs(inputs, 1))
        return ScriptCall::kGoOn;
    TpBD* section = call.host.Databases();
    const int32_t table = ValueOf(call, 0);
    if (section && section->IsTable(table))
        StoreY(call, operation(*section, table));
    return ScriptCall::kGoOn;
}

}   // namespace

int OpenDatabase(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (call.HasLists() && section)
        StoreY(call, section->OpenDatabase(ValueOf(call, 0)));
    return ScriptCall::kGoOn;
}

int OpenDatabaseByName(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (call.statement.HasArgs(2, 1) && section)
        StoreY(call, section->OpenDatabase(ValueOf(call, 0), TextOf(call, 1)));
    return ScriptCall::kGoOn;
}

int CloseDatabase(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    // This statement has no output, so one input is enough and the script gets no answer about the
    // closing.
    if (call.InCount() > 0 && section)
        section->CloseDatabase(ValueOf(call, 0));
    return ScriptCall::kGoOn;
}

int BackupDatabase(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (call.statement.HasArgs(1, 0) && section)
        section->BackupDatabase(ValueOf(call, 0));
    return ScriptCall::kGoOn;
}

int RestoreDatabase(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (call.statement.HasArgs(1, 0) && section)
        section->RestoreDatabase(ValueOf(call, 0));
    return ScriptCall::kGoOn;
}

int CloneDatabase(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (call.statement.HasArgs(2, 1) && section)
        StoreY(call, section->CloneDatabase(ValueOf(call, 0), TextOf(call, 1)));
    return ScriptCall::kGoOn;
}

int DeleteTable(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.statement.HasArgs(2, 1) || !section)
        return ScriptCall::kGoOn;
    const int32_t database = ValueOf(call, 0);
    // The first input is the address of a database and the table is given by name, unlike
    // CloseTable, which takes the address of the table itself.
    if (section->IsDatabase(database))
        StoreY(call, section->DeleteTable(database, TextOf(call, 1)));
    return ScriptCall::kGoOn;
}

int WriteField(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.statement.HasArgs(2, 0) || !section)
        return ScriptCall::kGoOn;
    const int32_t field = ValueOf(call, 0);
    if (!section->IsField(field))
        return ScriptCall::kGoOn;
    // The field's own type decides how the second input is read, as text or as a number. The kind
    // of reference the script gave plays no part in the choice.
    if (section->IsTextField(field))
        section->SetFieldText(field, TextOf(call, 1));
    else
        section->SetFieldValue(field, ValueOf(call, 1));
    return ScriptCall::kGoOn;
}

int ReadField(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.HasLists() || !section)
        return ScriptCall::kGoOn;
    const int32_t field = ValueOf(call, 0);
    if (!section->IsField(field))
        return ScriptCall::kGoOn;
    if (section->IsTextField(field)) {
        QString text;
        section->GetFieldText(field, text);
        call.Out(0)->SetPointText(call.project, text);
    } else {
        // Starts at 0 so that Y gets a defined value even if the section leaves the variable
        // alone; the text above starts empty for the same reason.
        int32_t value = 0;
        section->GetFieldValue(field, value);
        StoreY(call, value);
    }
    return ScriptCall::kGoOn;
}

int AddRecord(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.HasLists() || call.InCount() < 2 || !section)
        return ScriptCall::kGoOn;
    const int32_t table = ValueOf(call, 0);
    if (section->IsTable(table))
        StoreY(call, section->AddRecord(table, TextOf(call, 1)));
    return ScriptCall::kGoOn;
}

int OpenTable(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.HasLists() || call.InCount() < 2 || !section)
        return ScriptCall::kGoOn;
    const int32_t table = ValueOf(call, 0);
    if (!section->IsTable(table))
        return ScriptCall::kGoOn;
    // Id 0 and an empty tail stand for no particular record and no query condition. OpenTableById
    // replaces the first and OpenTableByQuery the second.
    return OpenTableOf(call, *section, table, TextOf(call, 1), 0, QString());
}

int OpenTableById(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.statement.HasArgs(3, 1) || !section)
        return ScriptCall::kGoOn;
    const int32_t table = ValueOf(call, 0);
    const int32_t id = ValueOf(call, 2);
    // Ids start at 1 here because 0 is what the other opening handlers pass when they mean no
    // particular id. An id of 0 let through would open the table as OpenTable does. Y keeps its
    // old value when the id is refused.
    if (!section->IsTable(table) || id < 1)
        return ScriptCall::kGoOn;
    return OpenTableOf(call, *section, table, TextOf(call, 1), id, QString());
}

int OpenTableByQuery(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.statement.HasArgs(3, 1) || !section)
        return ScriptCall::kGoOn;
    const int32_t table = ValueOf(call, 0);
    if (!section->IsTable(table))
        return ScriptCall::kGoOn;
    return OpenTableOf(call, *section, table, TextOf(call, 1), 0, TextOf(call, 2));
}

int CloneTable(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.HasLists() || call.InCount() < 2 || !section)
        return ScriptCall::kGoOn;
    const int32_t table = ValueOf(call, 0);
    if (section->IsTable(table))
        StoreY(call, section->CloneTable(table, TextOf(call, 1)));
    return ScriptCall::kGoOn;
}

int SelectRecord(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.HasLists() || call.InCount() < 2 || !section)
        return ScriptCall::kGoOn;
    const int32_t address = ValueOf(call, 0);
    // Before the table is looked up: the cycle goes on meanwhile.
    EventWaits::WaitWhileMenuOpen();
    TagBD* database = nullptr;
    TagBDTbl* table = TableOf(*section, address, &database);
    if (!table)
        return ScriptCall::kGoOn;
    const QString name = TextOf(call, 1);
    const QString tail = TextOf(call, 2);
    const QString caption = TextOf(call, 3);
    if (!database->IsOpen()) {
        // The section says why ("Błąd danych") and gives 0.
        StoreY(call, section->SelectRecord(address, name, tail, caption));
        return ScriptCall::kGoOn;
    }
    // The table id and the full file path are taken before the picker opens. They are what the
    // state after the dialog is compared with, and the path cannot be asked for later if the
    // connection has changed.
    const int tableId = table->GetId();
    const QString file = QFileInfo(database->Connection()->Path()).absoluteFilePath();

    // The picker is modal: the cycle goes on and runs the other scripts, which may close this
    // database, or open another file under it, before the operator has chosen.
    XSelBD picker(WindowParents::ForModal());
    picker.SetDatabase(database);
    picker.SetTable(tableId, name);
    picker.SetQueryTail(tail);
    picker.SetCaption(caption);
    // Accepting the dialog is not enough: a negative id means no record was picked. Both that and
    // a cancel give Y = 0, and the script goes on.
    const bool chosen = UiServices::Get().RunModal(picker) == QDialog::Accepted && picker.GetChosenId() >= 0;
    if (!chosen) {
        StoreY(call, 0);
        return ScriptCall::kGoOn;
    }
    // The record is read only from the file it was chosen in, over a connection open now.
    TagBD* now = nullptr;
    // The address is looked up afresh and must lead to the same table and database objects; then
    // the database must be open, and last its file must match. The path check catches a database
    // that was closed and opened on another file while its objects stayed the same.
    if (TableOf(*section, address, &now) != table || now != database || !database->IsOpen()
        || QFileInfo(database->Connection()->Path()).absoluteFilePath() != file)
        return call.Fail(QStringLiteral("baza danych %1 została zamknięta w czasie wyboru rekordu")
                             .arg(section->GetItemName(database->GetId())));
    WaitCursor wait;
    StoreY(call, database->LoadRecord(tableId, name, picker.GetChosenId()));
    return ScriptCall::kGoOn;
}

int UpdateRecord(ScriptCall& call)
{
    return OnTable(call, 1, [](TpBD& s, int32_t t) { return s.UpdateRecord(t); });
}

int NextRecord(ScriptCall& call)
{
    return OnTable(call, 1, [](TpBD& s, int32_t t) { return s.NextRecord(t); });
}

int DeleteRecord(ScriptCall& call)
{
    return OnTable(call, 1, [](TpBD& s, int32_t t) { return s.DeleteRecord(t); });
}

int MoveToRecord(ScriptCall& call)
{
    // Read before OnTable has checked the lists, hence the count test: ValueOf on a missing second
    // input would call through a null pointer.
    const int32_t n = call.InCount() > 1 ? ValueOf(call, 1) : 0;
    return OnTable(call, 2, [n](TpBD& s, int32_t t) { return s.MoveToRecord(t, n); });
}

int CloseTable(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    if (!call.statement.HasArgs(1, 0) || !section)
        return ScriptCall::kGoOn;
    const int32_t table = ValueOf(call, 0);
    if (section->IsTable(table))
        section->CloseTable(table);
    return ScriptCall::kGoOn;
}

int GetRecordId(ScriptCall& call)
{
    TpBD* section = call.host.Databases();
    // Both inputs go to the section as plain numbers. Neither is tested here with IsDatabase or
    // IsTable, so the section has to judge them.
    if (call.statement.HasArgs(2, 1) && section)
        StoreY(call, section->GetRecordId(ValueOf(call, 0), ValueOf(call, 1)));
    return ScriptCall::kGoOn;
}

}   // namespace ScriptDatabaseFunctions
