/*
 * Keeps the table of script functions and answers questions about a function from its numeric
 * code. A row joins the code to a name, a category, the input and output labels and the handler
 * that executes the statement. Find is the common way in: Category, Quick and FunctionName go
 * through it and give a neutral answer for an unknown code. The category number in a row is an
 * index into kCategories, so the two tables must be changed together. The tables are constant, so
 * lookups share no changing state.
 */
#include "automation/ScriptFunctions.h"
#include "automation/LibraryHandlers.h"
#include "automation/ScriptDatabaseFunctions.h"
#include "automation/ScriptHandlers.h"

namespace ScriptFunctions {
namespace {

// The position of a name is its category number, used by the rows of kRows and by the case labels
// in Quick. Row 45 has category 7, which is "Archiwum" when counted from 0. Moving or inserting a
// name would therefore rename the category of existing functions, so a new one belongs at the end.
// If kCategoryCount grew without a new name, the last entry would be null; a name too many does
// not compile.
const char* const kCategories[kCategoryCount] = {
    "Arytmetyczne", "Logiczne", "Sterujące", "Baza Danych", "Czas", "Komunikacja",
    "Drukowanie", "Archiwum", "Teksty", "Fokus", "Konwersje",
};

// The name of code 6 has two blanks before "Xn", as the program has always shown it. Rows without
// a handler belong to functions this build does not carry: executing one fails the statement.
const Row kRows[kFunctionCount] = {
    {0, "NOP", 2, 0, false, 1, {}, {" // "}, &ScriptHandlers::Nop},
    {1, "Y = X1 + .. + Xn", 0, 1, true, 1, {"X%d : "}, {"Y : "}, &ScriptHandlers::Sum},
    {2, "Y = A - B", 0, 2, false, 1, {"A : ", "B : "}, {"Y : "}, &ScriptHandlers::Difference},
    {3, "Y = X1 * .. * Xn", 0, 1, true, 1, {"X%d : "}, {"Y : "}, &ScriptHandlers::Product},
    {4, "Y = A / B", 0, 2, false, 1, {"A : ", "B : "}, {"Y : "}, &ScriptHandlers::Quotient},
    {5, "Y = X1 and Xn", 1, 1, true, 1, {"X%d : "}, {"Y : "}, &ScriptHandlers::And},
    {6, "Y = X1 or  Xn", 1, 1, true, 1, {"X%d : "}, {"Y : "}, &ScriptHandlers::Or},
    {7, "Plansza", 2, 1, false, 0, {"Plansza : "}, {}, &ScriptHandlers::Screen},
    {8, "Koniec skryptu", 2, 0, false, 0, {}, {}, &ScriptHandlers::EndScript},
    {9, "A ? B", 1, 2, false, 3, {"A : ", "B : "}, {"A > B : ", "A = B : ", "A < B : "}, &ScriptHandlers::Compare},
    {10, "Otwórz bazę danych", 3, 1, false, 1, {"Baza : "}, {"Y : "}, &ScriptDatabaseFunctions::OpenDatabase},
    {11, "Zamknij bazę danych", 3, 1, false, 0, {"Baza : "}, {}, &ScriptDatabaseFunctions::CloseDatabase},
    {12, "Zapisz pole tabelki", 3, 2, false, 0, {"Pole : ", "X : "}, {}, &ScriptDatabaseFunctions::WriteField},
    {13, "Dodaj rekord", 3, 2, false, 1, {"Typ : ", "Nazwa : "}, {"Y : "}, &ScriptDatabaseFunctions::AddRecord},
    {14, "Czytaj pole tabelki", 3, 1, false, 1, {"Pole : "}, {"Y : "}, &ScriptDatabaseFunctions::ReadField},
    {15, "Otwórz tabelkę", 3, 2, false, 1, {"Typ : ", "Nazwa : "}, {"Y : "}, &ScriptDatabaseFunctions::OpenTable},
    {16, "Aktualizuj rekord", 3, 1, false, 1, {"Tabelka : "}, {"Y : "}, &ScriptDatabaseFunctions::UpdateRecord},
    {17, "Kolejny rekord", 3, 1, false, 1, {"Tabelka : "}, {"Y : "}, &ScriptDatabaseFunctions::NextRecord},
    {18, "Kasuj rekord", 3, 1, false, 1, {"Tabelka : "}, {"Y : "}, &ScriptDatabaseFunctions::DeleteRecord},
    {19, "Zamknij tabelkę", 3, 1, false, 0, {"Tabelka : "}, {}, &ScriptDatabaseFunctions::CloseTable},
    {20, "Klonuj tabelkę", 3, 2, false, 1, {"Typ : ", "Nazwa : "}, {"Y : "}, &ScriptDatabaseFunctions::CloneTable},
    {21, "Wybierz rekord", 3, 4, false, 1, {"Typ : ", "Nazwa : ", "SQL : ", "Opis : "}, {"Y : "}, &ScriptDatabaseFunctions::SelectRecord},
    {22, "Wiadomość", 2, 1, false, 0, {"Tekst : "}, {}, &ScriptHandlers::Message},
    {23, "Zapytanie", 2, 1, false, 1, {"Tekst : "}, {"Y : "}, &ScriptHandlers::Question},
    {24, "Połącz teksty", 8, 1, true, 1, {"X%d : "}, {"Y : "}, &LibraryHandlers::JoinTexts},
    {25, "Uruchom skrypt", 2, 1, false, 0, {"Skrypt : "}, {}, &ScriptHandlers::RunScript},
    {26, "Otwórz rekord", 3, 2, false, 1, {"Tabelka : ", "Rekord : "}, {"Y : "}, &ScriptDatabaseFunctions::MoveToRecord},
    {27, "Pobierz [idx]", 2, 2, false, 1, {"adres : ", "indeks : "}, {"Y : "}, &ScriptHandlers::GetIndexed},
    {28, "Ustaw [idx]", 2, 3, false, 0, {"adres : ", "indeks : ", "w : "}, {}, &ScriptHandlers::SetIndexed},
    {29, "Wybierz ID rekord", 3, 3, false, 1, {"Typ : ", "Nazwa : ", "ID : "}, {"Y : "}, &ScriptDatabaseFunctions::OpenTableById},
    {30, "Wybierz SQL rekord", 3, 3, false, 1, {"Typ : ", "Nazwa : ", "SQL : "}, {"Y : "}, &ScriptDatabaseFunctions::OpenTableByQuery},
    {31, "Pobierz planszę do druku", 6, 1, false, 0, {"Plansza : "}, {}, &LibraryHandlers::AddPrintPage},
    {32, "Drukuj pobrane plansze", 6, 0, false, 0, {}, {}, &LibraryHandlers::PrintPages},
    {33, "Beeper", 2, 1, false, 0, {"beep = "}, {}, &ScriptHandlers::Beeper},
    {34, "#while", 2, 0, false, 0, {}, {}, &ScriptHandlers::While},
    {35, "#end", 2, 0, false, 0, {}, {}, &ScriptHandlers::End},
    {36, "Przygotuj drukowanie", 6, 0, false, 0, {}, {}, &LibraryHandlers::ClearPrintPages},
    {37, "Blokuj dostęp", 2, 0, false, 0, {}, {}, &ScriptHandlers::LockAccess},
    {38, "Kopia zapasowa bazy", 3, 1, false, 0, {"Baza : "}, {}, &ScriptDatabaseFunctions::BackupDatabase},
    {39, "Odtwórz bazę z kopii", 3, 1, false, 0, {"Baza : "}, {}, &ScriptDatabaseFunctions::RestoreDatabase},
    {40, "Nazwa połączenia", 5, 1, false, 1, {"Indeks = "}, {"Nazwa = "}, &LibraryHandlers::LinkName},
    {41, "Pobranie archiwum", 5, 1, false, 0, {"Max. Idx = "}, {}, &LibraryHandlers::ArchiveDownload},
    {42, "Utwórz czas", 4, 6, false, 1, {"Rok : ", "Msc : ", "Dzn : ", "Godz : ", "Min : ", "Sek : "}, {"Y : "}, &LibraryHandlers::MakeTime},
    {43, "Rozbij czas", 4, 1, false, 6, {"X : "}, {"Rok : ", "Msc : ", "Dzn : ", "Godz : ", "Min : ", "Sek : "}, &LibraryHandlers::SplitTime},
    {44, "Rozłącz modem", 5, 0, false, 0, {}, {}, &LibraryHandlers::HangUp},
    {45, "Pobierz z archiwum", 7, 6, false, 1, {"Rok : ", "Msc : ", "Dzn : ", "Ile : ", "Pkt : ", "Idx : "}, {"Y : "}, &LibraryHandlers::ArchiveDay},
    {46, "Klonuj bazę", 3, 2, false, 1, {"Typ : ", "Nazwa : "}, {"Y : "}, &ScriptDatabaseFunctions::CloneDatabase},
    {47, "Otwórz bazę przez nazwę", 3, 2, false, 1, {"Typ : ", "Nazwa : "}, {"Y : "}, &ScriptDatabaseFunctions::OpenDatabaseByName},
    {48, "Połącz z urządzeniem", 5, 0, false, 0, {}, {}, &LibraryHandlers::DialDevice},
    {49, "Kasuj tabelkę", 3, 2, false, 1, {"Baza : ", "Tabelka : "}, {"Y : "}, &ScriptDatabaseFunctions::DeleteTable},
    {50, "Pobierz Fokus", 9, 0, false, 1, {}, {"Y : "}, &LibraryHandlers::GetFocus},
    {51, "Ustaw Fokus", 9, 1, false, 0, {"ID : "}, {}, &LibraryHandlers::SetFocus},
    {52, "Pobierz ID rekordu", 3, 2, false, 1, {"Baza : ", "Tabelka : "}, {"Y : "}, &ScriptDatabaseFunctions::GetRecordId},
    {53, "Zamień tekst na liczbę", 8, 1, false, 1, {"Tekst : "}, {"Y : "}, &LibraryHandlers::TextToNumber},
    {54, "Czy może przyjąć Fokus", 9, 1, false, 1, {"ID : "}, {"Y : "}, &LibraryHandlers::CanFocus},
    {55, "Rozmiar drukowania", 6, 2, false, 0, {"Rozmiar X: ", "Rozmiar Y: "}, {}, &LibraryHandlers::SetPageSize},
    {56, "Połącz plansze do druku", 6, 3, false, 0, {"Plansza: ", "Przesunięcie X: ", "Przesunięcie Y: "}, {}, &LibraryHandlers::AddScreenToPage},
    {57, "Długość tekstu", 8, 1, false, 1, {"tekst: "}, {"Y : "}, &LibraryHandlers::TextLength},
    {58, "Porównaj teksty", 8, 2, false, 1, {"tekst1: ", "tekst2: "}, {" = "}, &LibraryHandlers::CompareTexts},
    {59, "Równe ?", 1, 2, false, 1, {"A : ", "B : "}, {"A = B : "}, &ScriptHandlers::Equal},
    {60, "A ? B zmiennoprzecinkowo", 1, 2, false, 3, {"A : ", "B : "}, {"A > B : ", "A = B : ", "A < B : "}, &ScriptHandlers::CompareFloat},
    {61, "Czas z tekstu", 4, 1, false, 7, {"Tekst : "}, {"OK? : ", "Rok : ", "Msc : ", "Dzn : ", "Godz : ", "Min : ", "Sek : "}, &LibraryHandlers::TimeFromText},
    {62, "Podgląd pobranych plansz", 6, 0, false, 0, {}, {}, &LibraryHandlers::PreviewPages},
    {63, "Move", 2, 1, false, 1, {"X: "}, {"Y : "}, &ScriptHandlers::Move},
    {64, "Modulo", 0, 2, false, 1, {"A : ", "B : "}, {"Y : "}, &ScriptHandlers::Modulo},
    {65, "Wyraź słownie", 8, 1, false, 1, {"X: "}, {"słownie : "}, &LibraryHandlers::SpellOut},
    {66, "Blokuj kanał", 5, 1, false, 0, {"Kanał: "}, {}, &LibraryHandlers::SuspendChannel},
    {67, "Uaktywnij kanał", 5, 1, false, 0, {"Kanał: "}, {}, &LibraryHandlers::ResumeChannel},
    {68, "Czy aktywny kanał", 5, 1, false, 1, {"Kanał: "}, {"Y : "}, &LibraryHandlers::IsChannelActive},
    {69, "Pierwiastek kwadratowy", 0, 1, false, 1, {"X: "}, {"Y : "}, &ScriptHandlers::SquareRoot},
    {70, "Znajdź tekst", 8, 3, false, 1, {"tekst: ", "szukany tekst: ", "szukaj od: "}, {"pozycja: "}, &LibraryHandlers::FindText},
    {71, "Weź tekst do", 8, 2, false, 1, {"tekst: ", "ile: "}, {"wyjściowy tekst: "}, &LibraryHandlers::TextHead},
    {72, "Weź tekst od", 8, 2, false, 1, {"tekst: ", "ile: "}, {"wyjściowy tekst: "}, &LibraryHandlers::TextTail},
    {73, "Ilość błędnych transmisji", 5, 1, false, 1, {"kanał / blok: "}, {"Y : "}, &LibraryHandlers::FailedPolls},
    {74, "Ilość poprawnych transmisji", 5, 1, false, 1, {"kanał / blok: "}, {"Y : "}, &LibraryHandlers::GoodPolls},
    {75, "Zeruj statystyki transmisji", 5, 0, false, 0, {}, {}, &LibraryHandlers::ResetPollCounters},
    {76, "Czas ostatniego odczytu", 5, 1, false, 1, {"kanał / blok: "}, {"Y : "}, &LibraryHandlers::LastPollTime},
    {77, "float->int", 10, 2, false, 1, {"A : ", "B : "}, {"Y : "}, &ScriptHandlers::FloatToInt},
    {78, "Weź z archiwum", 7, 6, false, 1, {"Rok : ", "Msc : ", "Dzn : ", "Godz. : ", "Min. : ", "Pkt : "}, {"Y : "}, &LibraryHandlers::ArchiveValue},
};

}   // namespace

// Gives a view of the rows in code order, not a copy. The table lives as long as the program, so
// the span and pointers to its rows may be kept. In the rows whose flag is true (1, 3, 5, 6 and
// 24) the only input label is the pattern "X%d : ", with a place for a number, so one label serves
// a varying count of inputs.
std::span<const Row> Table() { return kRows; }

// The code is used directly as the index: code 24 gives kRows[24], "Połącz teksty". The code
// written in the row is not compared, so each row must stand at the position equal to its code. A
// row inserted in the middle or removed would make the later codes run other handlers. The last
// row is 78. Negative codes and codes from kFunctionCount up give null, which callers must test
// for.
const Row* Find(int code) { return code >= 0 && code < kFunctionCount ? &kRows[code] : nullptr; }

// The text is written in both cases. A bad index empties it, so a name left from an earlier call
// cannot be mistaken for the answer.
bool CategoryName(int index, QString& text)
{
    if (index < 0 || index >= kCategoryCount) {
        text.clear();
        return false;
    }
    // The names hold Polish letters as UTF-8 bytes; reading them as Latin-1 would garble names
    // such as "Sterujące".
    text = QString::fromUtf8(kCategories[index]);
    return true;
}

// The -1 for an unknown code lies outside the range CategoryName accepts, so the result can be
// handed on to it without a test: Category(45) is 7 and names "Archiwum", while -1 gives false and
// an empty text.
int Category(int code)
{
    const Row* row = Find(code);
    return row ? row->category : -1;
}

// Decides mostly by category, so a function added to category 0, 1 or 10 counts as quick at once.
// One added to category 2 counts only when its code is put in the list below, and functions of the
// remaining categories do not count. Code 2 is quick as arithmetic; code 45 is not, being in
// category 7.
bool Quick(int code)
{
    const Row* row = Find(code);
    // An unknown code is not quick. The test also has to come before the switch, which reads the
    // row.
    if (!row)
        return false;
    switch (row->category) {
    case 0:    // "Arytmetyczne"
    case 1:    // "Logiczne"
    case 10:   // "Konwersje"
        return true;
    case 2:    // "Sterujące": not the screen, the boxes, the sound or another script
        // The codes are NOP, the end of the script, reading and writing by index, the #while and
        // #end pair, and Move. Besides the functions named above, code 37, "Blokuj dostęp", is
        // also left out. The list repeats numbers from kRows, so a change of code there must be
        // made here too.
        return code == 0 || code == 8 || code == 27 || code == 28 || code == 34 || code == 35 || code == 63;
    default:
        // Databases, time, communication, printing, archive, texts and focus end here, whatever
        // the single function does: even "Długość tekstu", code 57, is not quick.
        return false;
    }
}

// Gives the name exactly as the row holds it, double blanks included. For an unknown code the text
// is replaced by an empty one and the answer is false, as in CategoryName.
bool FunctionName(int code, QString& text)
{
    const Row* row = Find(code);
    text = row ? QString::fromUtf8(row->name) : QString();
    return row != nullptr;
}

}   // namespace ScriptFunctions
