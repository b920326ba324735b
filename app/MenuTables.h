#pragma once
#include <QString>
#include <map>
#include <vector>

// The main frame's menus, toolbars and command prompts as data: what the frame builds its bars
// from.
namespace MenuTables {

// One entry of a menu: a command (id > 0), a separator (id 0) or a pop-up (id kPopup with entries).
struct Entry {
    int id;
    const char* text;
    std::vector<Entry> sub = {};
};
constexpr int kPopup = -1;

// Menu bars 128 (the editor's) and 131 (the run time's).
const std::vector<Entry>& EditorMenu();
const std::vector<Entry>& RunTimeMenu();
// Command ids of the toolbars' buttons in order, 0 for a separator.
const std::vector<int>& MainButtons();
const std::vector<int>& RunTimeButtons();
const std::vector<int>& AlignButtons();

// Status-bar prompt and tool tip of a command.
struct Prompts {
    const char* prompt;
    const char* tip;
};
const std::map<int, Prompts>& CommandPrompts();

// A menu text without its accelerator and its mnemonic marks.
QString PlainText(const QString& menuText);
// The text of the entry with that id among the entries and their pop-ups; empty when none has it.
QString MenuTextOf(int id, const std::vector<Entry>& entries);

}   // namespace MenuTables
