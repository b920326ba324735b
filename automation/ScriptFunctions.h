#pragma once
#include <QString>
#include <array>
#include <span>

struct ScriptCall;

// The script functions as a table: one row per function code, with what the editor shows (name,
// category, argument counts and labels) and the handler that the interpreter calls. A function is
// a row, never a case of a switch.
namespace ScriptFunctions {

constexpr int kCategoryCount = 11;
constexpr int kFunctionCount = 79;

// Runs one statement of the function; the interpreter's result code.
using Handler = int (*)(ScriptCall& call);

struct Row {
    int code;
    const char* name;        // UTF-8
    int category;            // index of the category names
    int inputs;              // references made when the code is chosen
    bool variadic;           // the inputs may grow beyond that ("X%d : " numbered from 1)
    int outputs;
    std::array<const char*, 7> inputLabels;    // null past the last
    std::array<const char*, 7> outputLabels;
    Handler handler;         // null: carried by ScriptDatabaseFunctions when it is a database
                             // function, else not carried (executing it fails the statement)
};

// Every row, in code order (row i has code i).
std::span<const Row> Table();
// The row of a code, null above 78 or below 0.
const Row* Find(int code);
// The category's name, false (and an empty text) above 10 or below 0.
bool CategoryName(int index, QString& text);
// The function's category, -1 for an unknown code.
int Category(int code);
// Whether the function takes a moment only: computation on values and texts held in memory, no
// file, window, box, screen or other script. False for an unknown code.
bool Quick(int code);
// The function's name, false (and an empty text) for an unknown code.
bool FunctionName(int code, QString& text);

}   // namespace ScriptFunctions
