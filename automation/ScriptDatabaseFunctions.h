#pragma once

struct ScriptCall;

// The functions of the category "Baza Danych": thin bridges from a statement's references to the
// databases section's operations by address (30000 + id). Each does nothing when the host has no
// databases section. A failure of the store that the section does not answer itself ends the
// script's run (the interpreter writes it to the journal); the program goes on.
namespace ScriptDatabaseFunctions {

int OpenDatabase(ScriptCall& call);          // 10 "Otwórz bazę danych"
int CloseDatabase(ScriptCall& call);         // 11 "Zamknij bazę danych"
int WriteField(ScriptCall& call);            // 12 "Zapisz pole tabelki"
int AddRecord(ScriptCall& call);             // 13 "Dodaj rekord"
int ReadField(ScriptCall& call);             // 14 "Czytaj pole tabelki"
int OpenTable(ScriptCall& call);             // 15 "Otwórz tabelkę"
int UpdateRecord(ScriptCall& call);          // 16 "Aktualizuj rekord"
int NextRecord(ScriptCall& call);            // 17 "Kolejny rekord"
int DeleteRecord(ScriptCall& call);          // 18 "Kasuj rekord"
int CloseTable(ScriptCall& call);            // 19 "Zamknij tabelkę"
int CloneTable(ScriptCall& call);            // 20 "Klonuj tabelkę"
int SelectRecord(ScriptCall& call);          // 21 "Wybierz rekord"
int MoveToRecord(ScriptCall& call);          // 26 "Otwórz rekord"
int OpenTableById(ScriptCall& call);         // 29 "Wybierz ID rekord"
int OpenTableByQuery(ScriptCall& call);      // 30 "Wybierz SQL rekord"
int BackupDatabase(ScriptCall& call);        // 38 "Kopia zapasowa bazy"
int RestoreDatabase(ScriptCall& call);       // 39 "Odtwórz bazę z kopii"
int CloneDatabase(ScriptCall& call);         // 46 "Klonuj bazę"
int OpenDatabaseByName(ScriptCall& call);    // 47 "Otwórz bazę przez nazwę"
int DeleteTable(ScriptCall& call);           // 49 "Kasuj tabelkę"
int GetRecordId(ScriptCall& call);           // 52 "Pobierz ID rekordu"

}   // namespace ScriptDatabaseFunctions
