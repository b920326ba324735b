#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include "core/TagFunArg.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;
class ScriptHost;
class QWidget;

// Function codes that the run itself looks at.
enum ScriptFnCode : int32_t {
    FN_NOP = 0,
    FN_URUCHOM_SKRYPT = 25,
    FN_WHILE = 34,
    FN_END = 35,
};

// One statement of a script: a call of one of the 79 functions (its code), an optional condition
// on a point, and the lists of its input and output references.
class TagProgFun : public Tav_Element {
public:
    // The statement's record: the flags, the condition, the code, the inputs and outputs with
    // their counts, an end mark.
    TagProgFun() = default;
    TagProgFun(const TagProgFun& other);
    TagProgFun& operator=(const TagProgFun& other) { Assign(other); return *this; }
    ~TagProgFun() override;

    Tav_Element* NewInstance() override { return new TagProgFun; }
    void CopyFrom(const Tav_Element& other) override;
    // Every field; the lists as deep copies (a list that the source lacks stays empty).
    void Assign(const TagProgFun& source);

    // Both lists are made or emptied first. A damaged or short record throws FileError; what was
    // read stays. 1 when read.
    int Load(Archive& ar);
    int Save(Archive& ar) const;

    // A code above 78 changes nothing; else the lists are made anew with the function's default
    // references (points without address, ids by position).
    void SetCode(int code);
    int GetCode() const { return code_; }
    bool IsVariadic() const { return variadic_ != 0; }
    bool IsWhile() const { return code_ == FN_WHILE; }
    bool IsEnd() const { return code_ == FN_END; }
    // The function takes a moment only (ScriptFunctions::Quick); kept with the code, as the run
    // asks at every statement.
    bool IsQuick() const { return quick_; }
    int GetListNumber() const { return listNumber_; }
    void SetListNumber(int n) { listNumber_ = n; }
    int GetVariableOutputs() const { return variableOutputs_; }
    void SetVariableOutputs(int flag) { variableOutputs_ = flag; }

    void GetCondition(Adres& point, int& operator1, int& operator2, int& combine, int32_t& value1,
                      int32_t& value2) const;
    void SetCondition(Adres point, int operator1, int operator2, int combine, int32_t value1, int32_t value2);

    // Appends a reference (owned from then on), making the list when needed.
    void AddInput(TagFunArg* arg);
    void AddOutput(TagFunArg* arg);
    ElementList* Inputs() const { return inputs_; }
    ElementList* Outputs() const { return outputs_; }
    TagFunArg* Input(int i) const;
    TagFunArg* Output(int i) const;
    int InputCount() const { return inputs_ ? inputs_->Count() : 0; }
    int OutputCount() const { return outputs_ ? outputs_->Count() : 0; }
    // At least that many inputs and outputs (0 asks for nothing).
    bool HasArgs(int inputs, int outputs) const;

    // The label of the reference at that position and its description; 0 for an unknown code or
    // a position without reference. host gives the names (null: none).
    int GetInputLabel(int index, QString& text, ScriptHost* host) const;
    int GetOutputLabel(int index, QString& text, ScriptHost* host) const;
    // The label alone (the argument dialog's caption): empty for a position without label.
    QString LabelOnly(bool input, int index) const;
    // The argument dialog on that reference, its label as caption; 0 without the reference or
    // when cancelled. The script of "Uruchom skrypt" is chosen in the host's script list instead
    // (nothing without one). (The dialog's own file carries these.)
    int EditInput(int index, QWidget* parent = nullptr, ScriptHost* host = nullptr);
    int EditOutput(int index, QWidget* parent = nullptr);
    // The editor's row: "Y = A - B [IF: a>5] ... (Y : wynik )(A : a, B : 2 )".
    void Describe(QString& text, ScriptHost* host) const;

    // A hit (kind 0) for every input, then output, that is a point reference to the address.
    void FindPointRefs(ElementList* hits, Adres address, int scriptIndex, int statementIndex) const;

    static int GetCategoryCount();
    static int GetFunctionCount();
    static int GetCategoryName(int index, QString& text);
    static int GetCategory(int code);
    static int GetFunctionName(int code, QString& text);

    // The value from one decimal count to another: counts outside 0 to 3 as 0; values at or below
    // the no-value mark unchanged; up by 10 per decimal (wrapping), down by truncating divisions.
    static int32_t Rescale(int32_t value, int from, int to);
    // The Polish words of 1 to 999, each followed by a blank; nothing for other numbers.
    static void SpellNumber(QString& text, int number);

    // Checks the condition and carries out the function: ScriptCall::kGoOn, kStop ("Koniec
    // skryptu", a "#while" whose condition is false), or kFailed with the reason in failure and
    // in tell whether the operator is to see it in the window (a query stopped).
    int Execute(ScriptHost& host, QString* failure = nullptr, bool* tell = nullptr);

private:
    int32_t listNumber_ = 0;
    int32_t value2_ = 0;
    int32_t value1_ = 0;
    ElementList* outputs_ = nullptr;
    ElementList* inputs_ = nullptr;
    int32_t variableOutputs_ = 0;
    int32_t variadic_ = 0;
    int32_t code_ = -1;
    bool quick_ = false;
    Adres point_ = -1;
    int32_t combine_ = 0;
    int32_t operator1_ = 0;
    int32_t operator2_ = 0;

    bool ConditionHolds(ScriptHost& host) const;
    int Label(bool input, int index, QString& text, ScriptHost* host) const;
};
