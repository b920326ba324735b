/*
 * Holds the fixed texts and orders of the two menu bars, the three toolbars and the command
 * prompts, plus two helpers that look a menu text up and strip it for display. Each table is a
 * function-local static, built on the first call and returned by const reference, so callers share
 * one copy and may keep the reference. Command ids tie the tables together: the same id names a
 * menu row, a button and a prompt. Nothing here carries a command out or enables it; that belongs
 * to the handlers registered for the id.
 */
#include "app/MenuTables.h"
#include "app/MenuIds.h"

using namespace Cmd;

namespace MenuTables {

namespace {
// Copied into the menus wherever a dividing line is wanted; its id 0 marks a gap in the button
// lists too.
const Entry kSep { 0, "" };
}

// Rows appear in the order written, and a kPopup row carries its submenu as a nested list, to any
// depth. Reports and alarms sit on the bar as direct commands with no submenu.
const std::vector<Entry>& EditorMenu()
{
    // The part after a tab is label text only: changing "Ctrl+N" here does not change the
    // accelerator. The recent projects have a single row, with the first id of the range 57616 to
    // 57625, so a text lookup for 57617 finds nothing.
    static const std::vector<Entry> menu = {
        { kPopup, "&Projekt", {
            { ID_FILE_NEW, "&Nowy Projekt\tCtrl+N" },
            { ID_FILE_OPEN, "&Otwórz Projekt...\tCtrl+O" },
            { ID_FILE_SAVE, "&Zapisz Projekt\tCtrl+S" },
            { ID_FILE_SAVE_AS, "Zapisz Projekt &Jako..." },
            kSep,
            { ID_FILE_PRINT, "&Drukuj...\tCtrl+P" },
            { ID_FILE_PRINT_PREVIEW, "Podgląd w&ydruku" },
            { ID_FILE_PRINT_SETUP, "&Ustawienia wydruku..." },
            kSep,
            { ID_FILE_MRU_FIRST, "Ostatnie projekty" },
            kSep,
            { ID_RUNTIME, "Run &Time\tCtrl+R" },
            kSep,
            { ID_APP_EXIT, "&Koniec" },
        } },
        { kPopup, "&Edycja", {
            { ID_UNDO, "Cofnij\tCtrl+Z" },
            { ID_REDO, "Przywróć\tCtrl+Y" },
            kSep,
            { ID_EDIT_CUT, "Wytnij\tCtrl+X" },
            { ID_EDIT_COPY, "Kopiuj\tCtrl+C" },
            { ID_EDIT_PASTE, "Wstaw\tCtrl+V" },
            { ID_EDIT_DELETE, "Usuń\tDel" },
            kSep,
            { ID_COPY_ANIM, "Kopiuj animacje\tF7" },
            { ID_PASTE_ANIM, "Wklej animacje\tF8" },
            kSep,
            { ID_SELECT_OFF, "Wyłącz wybór\tCtrl+W" },
            { ID_SELECT_ON, "Przywróc wybór\tCtrl+A" },
            kSep,
            { ID_FIND_POINT, "Szukaj .." },
        } },
        { kPopup, "&Narzędzia", {
            { ID_BAZA, "&Punkty" },
            { ID_SIEC, "&Sieć" },
            { ID_LINKS, "P&ołączenia" },
            { ID_SCRIPTS, "S&krypty" },
            { ID_TEXT_LISTS, "&Listy tekstowe" },
            { ID_DATABASES, "Bazy &Danych" },
            { ID_MENU_EXT, "&Rozszerzenia menu ..." },
            kSep,
            { ID_OPTIONS, "Opcje ..." },
        } },
        { kPopup, "&Obiekty", {
            { ID_INS_TEXT, "&Tekst" },
            { ID_INS_RECT, "&Prostokąt" },
            { ID_INS_LINE, "&Linia" },
            { ID_INS_BITMAP, "&Bitmapa" },
            { ID_INS_ACTION, "&Akcja" },
            { ID_INS_TREND, "Tren&d" },
            { ID_INS_DISP, "&Wyświetlacz" },
            { ID_INS_EDIT, "Pole &Edycji" },
            { ID_INS_LIBOBJ, "Obiekt ..." },
        } },
        { kPopup, "&Format", {
            { ID_FONT, "Czcionka" },
            { ID_LINE_COLOR, "Kolor linii" },
            { ID_PEN, "Pióro" },
            { ID_FILL_COLOR, "Kolor wypełnienia" },
            kSep,
            { kPopup, "Wyrównaj do ...", {
                { ID_ALIGN_TOP, "górnego" },
                { ID_ALIGN_BOTTOM, "dolnego" },
                { ID_ALIGN_LEFT, "lewego" },
                { ID_ALIGN_RIGHT, "prawego" },
            } },
            { kPopup, "Rozmiar do ...", {
                { ID_SIZE_TALLEST, "najwyższego" },
                { ID_SIZE_SHORTEST, "najniższego" },
                { ID_SIZE_WIDEST, "najszerszego" },
                { ID_SIZE_NARROWEST, "najwęższego" },
            } },
            { kPopup, "Równe odstępy", {
                { ID_SPACE_VERT, "pionowo" },
                { ID_SPACE_HORZ, "poziomo" },
            } },
            { kPopup, "Do wspólnej osi ...", {
                { ID_AXIS_VERT, "pionowej" },
                { ID_AXIS_HORZ, "poziomej" },
            } },
        } },
        { kPopup, "Pl&ansze", {
            { ID_SCREEN_NEW, "&Nowa Plansza" },
            { ID_SCREEN_OPEN, "&Otwórz Planszę" },
            { ID_SCREEN_SAVE, "&Zapisz Planszę" },
            { ID_SCREEN_SAVE_AS, "Zapisz Planszę &Jako" },
            kSep,
            { kPopup, "&Właściwości", {
                { ID_SCREEN_BACKGROUND, "&Kolor tła" },
                { ID_SCREEN_RENAME, "Z&miana nazwy" },
            } },
            kSep,
            { ID_SCREEN_EXPORT, "&Eksport planszy" },
            { ID_SCREEN_IMPORT, "&Import planszy" },
        } },
        { ID_REPORTS_EDIT, "&Raporty" },
        { kPopup, "&Archiwum", {
            { ID_ARCHIVE_STRUCT, "&Struktura" },
            { ID_ARCHIVE_CTRL, "&Ze sterowników ..." },
        } },
        { ID_ALARMS_EDIT, "A&larmy" },
        { kPopup, "&Widok", {
            { ID_VIEW_TOOLBAR, "Pasek &Narzędzi" },
            { ID_VIEW_STATUS_BAR, "Pasek &Statusu" },
            { ID_VIEW_ALIGNBAR, "Pasek &Wyrównywania" },
        } },
        { kPopup, "&Pomoc", {
            { ID_HELP_FINDER, "&Tematy Pomocy" },
            kSep,
            { ID_APP_ABOUT, "&O programie..." },
        } },
    };
    return menu;
}

// Some ids also occur in the editor's menu with another text, for example ID_FILE_PRINT, which is
// "&Drukuj" here and "&Drukuj...\tCtrl+P" there, so a lookup has to be given the table of the
// current mode. The two rows reading "&Raporty" are different commands: the one on the bar is
// ID_RT_REPORTS, the one under "Kon&figuracje" is the editor's ID_REPORTS_EDIT.
const std::vector<Entry>& RunTimeMenu()
{
    static const std::vector<Entry> menu = {
        { kPopup, "&Pliki", {
            { ID_EDYTOR, "&Edytor" },
            kSep,
            { ID_FILE_PRINT, "&Drukuj" },
            { ID_FILE_PRINT_PREVIEW, "&Podgląd wydruku" },
            { ID_FILE_PRINT_SETUP, "&Ustawienia wydruku" },
            { ID_PRINT_NO_BACKGROUND, "Druk bez &tła" },
            kSep,
            { ID_ACCESS_OPEN, "Otwórz dostęp" },
            { ID_ACCESS_CLOSE, "Zamknij dostęp" },
            { ID_JOURNAL, "Dziennik ..." },
            kSep,
            { ID_APP_EXIT, "&Koniec" },
        } },
        { ID_RT_REPORTS, "&Raporty" },
        { ID_RT_ARCHIVE, "Arc&hiwum" },
        { ID_RT_ALARMS, "A&larmy" },
        { kPopup, "Po&łącz", {
            { ID_CONNECT_DEVICE, "z urządzeniem" },
            { ID_CONNECT_SERVER, "z serwerem" },
            { ID_MODEM_PARAMS, "parametry modemu" },
        } },
        { kPopup, "Kon&figuracje", {
            { ID_REPORTS_EDIT, "&Raporty" },
        } },
    };
    return menu;
}

// A 0 separates groups and is no button: the 20 numbers make 13 buttons in 8 groups. Code that
// counts buttons must skip the zeros, since ID_SCREEN_NEW is the third number but the second
// button.
const std::vector<int>& MainButtons()
{
    // ID_CONTEXT_HELP has a button here but no row in either menu, so a search of the menus gives
    // no text for it; its words come from CommandPrompts.
    static const std::vector<int> ids = { ID_FILE_SAVE, 0, ID_SCREEN_NEW, ID_SCREEN_OPEN, 0, ID_SCREEN_SAVE, 0,
                                          ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, 0, ID_UNDO, ID_REDO, 0,
                                          ID_FILE_PRINT, 0, ID_RUNTIME, 0, ID_APP_ABOUT, ID_CONTEXT_HELP };
    return ids;
}

// One group without gaps. Alarms come before the archive here, the other way round than on the
// run-time menu bar, so positions in the two cannot be matched; only the ids can.
const std::vector<int>& RunTimeButtons()
{
    static const std::vector<int> ids = { ID_FILE_PRINT, ID_RT_REPORTS, ID_RT_ALARMS, ID_RT_ARCHIVE, ID_CONNECT_DEVICE };
    return ids;
}

// The same twelve commands, in the same order, as the four submenus of "&Format". EditCommands
// enables each of them only in the editor and with two or more elements selected.
const std::vector<int>& AlignButtons()
{
    static const std::vector<int> ids = { ID_ALIGN_TOP, ID_ALIGN_BOTTOM, ID_ALIGN_LEFT, ID_ALIGN_RIGHT,
                                          ID_SIZE_TALLEST, ID_SIZE_SHORTEST, ID_SIZE_WIDEST, ID_SIZE_NARROWEST,
                                          ID_SPACE_VERT, ID_SPACE_HORZ, ID_AXIS_VERT, ID_AXIS_HORZ };
    return ids;
}

// Each row gives a full sentence first and a short caption second, as "Uruchamia projekt" and "Run
// Time" for ID_RUNTIME. Each button in the three lists above has a row, and a new button needs one
// as well to have its texts.
const std::map<int, Prompts>& CommandPrompts()
{
    // Not every menu command is here, ID_OPTIONS for one, so a reader has to allow for a missing
    // id. The three view toggles have an empty caption and no button. If an id were entered twice,
    // the map would keep the first row and drop the second without a word.
    static const std::map<int, Prompts> prompts = {
        { ID_FILE_NEW, { "Tworzy nowy projekt", "Nowy projekt" } },
        { ID_FILE_OPEN, { "Otwiera istniejący projekt", "Otwórz projekt" } },
        { ID_FILE_SAVE, { "Zapisuje projekt", "Zapisz projekt" } },
        { ID_FILE_SAVE_AS, { "Zapisuje projekt pod nową nazwą", "Zapisz projekt jako" } },
        { ID_FILE_PRINT, { "Drukuje planszę", "Drukuj" } },
        { ID_FILE_PRINT_PREVIEW, { "Pokazuje wygląd wydruku", "Podgląd wydruku" } },
        { ID_FILE_PRINT_SETUP, { "Zmienia drukarkę i ustawienia wydruku", "Ustawienia wydruku" } },
        { ID_RUNTIME, { "Uruchamia projekt", "Run Time" } },
        { ID_EDYTOR, { "Wraca do edycji projektu", "Edytor" } },
        { ID_APP_EXIT, { "Kończy pracę programu", "Koniec" } },
        { ID_APP_ABOUT, { "Informacje o programie", "O programie" } },
        { ID_CONTEXT_HELP, { "Pomoc dla wskazanego elementu", "Pomoc" } },
        { ID_HELP_FINDER, { "Tematy pomocy", "Tematy pomocy" } },
        { ID_UNDO, { "Cofa ostatnią zmianę", "Cofnij" } },
        { ID_REDO, { "Przywraca cofniętą zmianę", "Przywróć" } },
        { ID_EDIT_CUT, { "Wycina zaznaczenie do schowka", "Wytnij" } },
        { ID_EDIT_COPY, { "Kopiuje zaznaczenie do schowka", "Kopiuj" } },
        { ID_EDIT_PASTE, { "Wstawia zawartość schowka", "Wstaw" } },
        { ID_EDIT_DELETE, { "Usuwa zaznaczenie", "Usuń" } },
        { ID_SCREEN_NEW, { "Tworzy nową planszę", "Nowa plansza" } },
        { ID_SCREEN_OPEN, { "Otwiera planszę", "Otwórz planszę" } },
        { ID_SCREEN_SAVE, { "Zapisuje planszę", "Zapisz planszę" } },
        { ID_SCREEN_SAVE_AS, { "Zapisuje planszę pod nową nazwą", "Zapisz planszę jako" } },
        { ID_INS_LIBOBJ, { "Wstaw obiekt z biblioteki", "Obiekt" } },
        { ID_RT_REPORTS, { "Raporty", "Raporty" } },
        { ID_RT_ARCHIVE, { "Archiwum", "Archiwum" } },
        { ID_RT_ALARMS, { "Alarmy", "Alarmy" } },
        { ID_CONNECT_DEVICE, { "Połączenie z urządzeniem", "Połącz z urządzeniem" } },
        { ID_ALIGN_TOP, { "Wyrównuje do górnego", "Wyrównaj do górnego" } },
        { ID_ALIGN_BOTTOM, { "Wyrównuje do dolnego", "Wyrównaj do dolnego" } },
        { ID_ALIGN_LEFT, { "Wyrównuje do lewego", "Wyrównaj do lewego" } },
        { ID_ALIGN_RIGHT, { "Wyrównuje do prawego", "Wyrównaj do prawego" } },
        { ID_SIZE_TALLEST, { "Rozmiar do najwyższego", "Rozmiar do najwyższego" } },
        { ID_SIZE_SHORTEST, { "Rozmiar do najniższego", "Rozmiar do najniższego" } },
        { ID_SIZE_WIDEST, { "Rozmiar do najszerszego", "Rozmiar do najszerszego" } },
        { ID_SIZE_NARROWEST, { "Rozmiar do najwęższego", "Rozmiar do najwęższego" } },
        { ID_SPACE_VERT, { "Równe odstępy w pionie", "Równe odstępy pionowo" } },
        { ID_SPACE_HORZ, { "Równe odstępy w poziomie", "Równe odstępy poziomo" } },
        { ID_AXIS_VERT, { "Do wspólnej osi pionowej", "Oś pionowa" } },
        { ID_AXIS_HORZ, { "Do wspólnej osi poziomej", "Oś pozioma" } },
        { ID_VIEW_TOOLBAR, { "Pokazuje lub ukrywa pasek narzędzi", "" } },
        { ID_VIEW_STATUS_BAR, { "Pokazuje lub ukrywa pasek statusu", "" } },
        { ID_VIEW_ALIGNBAR, { "Pokazuje lub ukrywa pasek wyrównywania", "" } },
    };
    return prompts;
}

// Makes a menu text fit for use outside a menu: "&Zapisz Projekt\tCtrl+S" becomes "Zapisz
// Projekt".
QString PlainText(const QString& menuText)
{
    // Field 0 is what precedes the first tab; a text without a tab comes through whole.
    QString t = menuText.section(QLatin1Char('\t'), 0, 0);
    // Every ampersand goes, wherever it stands, so "Podgląd w&ydruku" gives "Podgląd wydruku"; a
    // doubled "&&" would vanish too and not leave one behind.
    t.remove(QLatin1Char('&'));
    return t;
}

// Searches depth first and returns the first match with its ampersand and tab part still in place,
// ready for PlainText. ID_ALIGN_LEFT is found two levels down, under "&Format" and then "Wyrównaj
// do ...", and gives "lewego" without the titles above it. Asking for kPopup is of no use, as all
// submenus share it and the first one's title comes back.
QString MenuTextOf(int id, const std::vector<Entry>& entries)
{
    for (const Entry& e : entries) {
        // The row itself is tested before its submenu. Its text is decoded as UTF-8, so the Polish
        // letters in the tables must be stored in that encoding.
        if (e.id == id)
            return QString::fromUtf8(e.text);
        if (!e.sub.empty()) {
            QString t = MenuTextOf(id, e.sub);
            // An empty answer means that this branch lacks the id, and the search goes on with the
            // next row.
            if (!t.isEmpty())
                return t;
        }
    }
    // Empty stands for not found; id 0 gives the same answer, because a separator's text is empty.
    return QString();
}

}   // namespace MenuTables
