#pragma once

// Command ids of the menus, the accelerators and the toolbars, and the resource ids of the two menu
// bars and the three toolbars. The numbers are those stored nowhere but kept stable: user menu
// items and element pop-up menus rely on them.
namespace Cmd {

// Resources
constexpr int IDR_MAINFRAME = 128;   // editor menu bar, accelerators, main toolbar
constexpr int IDR_RUNTIME = 131;     // run-time menu bar and toolbar
constexpr int IDR_ALIGNBAR = 198;    // alignment bar
constexpr int ID_INDICATOR_ALARM = 101;
constexpr int ID_COMM_CTRL = 2001;
constexpr int ID_TIMER_CYCLE = 1;

// Project ("&Projekt" / "&Pliki")
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_MRU_FIRST = 57616;   // "Ostatnie projekty": 57616 .. 57625
constexpr int ID_FILE_MRU_LAST = 57625;
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;
constexpr int ID_HELP_FINDER = 57667;
constexpr int ID_CONTEXT_HELP = 57669;
constexpr int ID_HELP = 57670;
constexpr int ID_DEFAULT_HELP = 57671;
constexpr int ID_RUNTIME = 32779;
constexpr int ID_EDYTOR = 32771;

// Edit
constexpr int ID_EDIT_COPY_STD = 57634;   // accelerator only, no handler
constexpr int ID_EDIT_UNDO_STD = 57643;   // accelerator only, no handler
constexpr int ID_NEXT_PANE = 57680;       // accelerator only, no handler
constexpr int ID_PREV_PANE = 57681;       // accelerator only, no handler
constexpr int ID_UNDO = 33460;
constexpr int ID_REDO = 33461;
constexpr int ID_EDIT_COPY = 32865;
constexpr int ID_EDIT_CUT = 32866;
constexpr int ID_EDIT_PASTE = 32867;
constexpr int ID_EDIT_DELETE = 32868;
constexpr int ID_COPY_ANIM = 33488;
constexpr int ID_PASTE_ANIM = 33489;
constexpr int ID_SELECT_OFF = 33471;
constexpr int ID_SELECT_ON = 33472;
constexpr int ID_FIND_POINT = 33486;

// Tools ("&Narzędzia")
constexpr int ID_BAZA = 32853;
constexpr int ID_SIEC = 32871;
constexpr int ID_LINKS = 32879;
constexpr int ID_SCRIPTS = 32890;
constexpr int ID_TEXT_LISTS = 32901;
constexpr int ID_DATABASES = 33415;
constexpr int ID_MENU_EXT = 33421;
constexpr int ID_OPTIONS = 33466;

// Elements ("&Obiekty")
constexpr int ID_INS_TEXT = 32811;
constexpr int ID_INS_RECT = 32821;
constexpr int ID_INS_LINE = 32822;
constexpr int ID_INS_BITMAP = 32823;
constexpr int ID_INS_ACTION = 32832;
constexpr int ID_INS_TREND = 32824;
constexpr int ID_INS_DISP = 32825;
constexpr int ID_INS_EDIT = 33479;
constexpr int ID_INS_LIBOBJ = 33444;

// Format
constexpr int ID_FONT = 32816;
constexpr int ID_LINE_COLOR = 32817;
constexpr int ID_PEN = 32834;
constexpr int ID_FILL_COLOR = 32818;
constexpr int ID_ALIGN_TOP = 32857;
constexpr int ID_ALIGN_BOTTOM = 32858;
constexpr int ID_ALIGN_LEFT = 32859;
constexpr int ID_ALIGN_RIGHT = 32860;
constexpr int ID_SIZE_TALLEST = 33400;
constexpr int ID_SIZE_SHORTEST = 33401;
constexpr int ID_SIZE_WIDEST = 33402;
constexpr int ID_SIZE_NARROWEST = 33403;
constexpr int ID_SPACE_VERT = 33419;
constexpr int ID_SPACE_HORZ = 33420;
constexpr int ID_AXIS_VERT = 33464;
constexpr int ID_AXIS_HORZ = 33465;

// Screens
constexpr int ID_SCREEN_NEW = 32843;
constexpr int ID_SCREEN_OPEN = 32844;
constexpr int ID_SCREEN_SAVE = 32847;
constexpr int ID_SCREEN_SAVE_AS = 32846;
constexpr int ID_SCREEN_BACKGROUND = 32896;
constexpr int ID_SCREEN_RENAME = 32898;
constexpr int ID_SCREEN_EXPORT = 33475;
constexpr int ID_SCREEN_IMPORT = 33476;

// Editor sections
constexpr int ID_REPORTS_EDIT = 32854;
constexpr int ID_ARCHIVE_STRUCT = 32852;
constexpr int ID_ARCHIVE_CTRL = 33477;
constexpr int ID_ALARMS_EDIT = 32855;

// View
constexpr int ID_VIEW_TOOLBAR = 59392;
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_ALIGNBAR = 33409;

// Run time
constexpr int ID_PRINT_NO_BACKGROUND = 32894;
constexpr int ID_ACCESS_OPEN = 32884;
constexpr int ID_ACCESS_CLOSE = 32885;
constexpr int ID_JOURNAL = 32888;
constexpr int ID_RT_REPORTS = 32773;
constexpr int ID_RT_ARCHIVE = 32851;
constexpr int ID_RT_ALARMS = 32856;
constexpr int ID_CONNECT_DEVICE = 32886;
constexpr int ID_CONNECT_SERVER = 32887;
constexpr int ID_MODEM_PARAMS = 32892;
constexpr int ID_USER_MENU_FIRST = 33500;
constexpr int ID_USER_MENU_LAST = 33515;

// View keys
constexpr int ID_KEY_LEFT = 32872;
constexpr int ID_KEY_RIGHT = 32873;
constexpr int ID_KEY_UP = 32874;
constexpr int ID_KEY_DOWN = 32875;
constexpr int ID_KEY_ENTER = 32876;
constexpr int ID_KEY_ESC = 33459;
constexpr int ID_KEY_TAB = 33480;
constexpr int ID_KEY_BACKTAB = 33483;

// Ids the frame accepts and ignores (the element pop-up menus carry them out themselves).
constexpr bool IsIgnoredByFrame(int id)
{
    return (id >= 32799 && id <= 32806) || (id >= 32808 && id <= 32810) || (id >= 32827 && id <= 32831)
        || id == 32835 || id == 32837 || (id >= 32861 && id <= 32864) || id == 32869
        || (id >= 32902 && id <= 33399) || (id >= 33433 && id <= 33437);
}

}   // namespace Cmd
