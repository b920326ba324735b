/*
 * Holds, stores, describes and carries out one script statement: a function code, an optional
 * condition on a point, and two owned lists of references. SetCode or Load shapes the lists; the
 * label methods and Execute then look up the function's row in ScriptFunctions by the same code.
 * Execute tests the condition first and hands the row's handler a ScriptCall, which brings back
 * the failure text. Either list may be null until something fills it, so the helpers at the top
 * accept null. Load and Save must keep one field order, as the record carries no field names.
 */
#include "automation/TagProgFun.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptFunctions.h"
#include "automation/ScriptHost.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/ProjectValues.h"
#include "core/TagFind.h"
#include "platform/Archive.h"
#include "screens/Tav_Anim.h"
#include <exception>

namespace {

// Appends deep copies and does not empty the target, so Assign clears it first. With a null source
// no list is made: a null target stays null.
void CopyList(ElementList*& target, const ElementList* source)
{
    if (!source)
        return;
    if (!target)
        target = new ElementList;
    for (Tav_Element* item : *source)
        target->AddTail(new TagFunArg(*static_cast<TagFunArg*>(item)));
}

void SaveList(Archive& ar, const ElementList* list)
{
    // A null list is stored as count 0 and so comes back from Load as an empty list, not as null.
    ar.WriteInt32(list ? list->Count() : 0);
    if (list)
        for (Tav_Element* item : *list)
            static_cast<TagFunArg*>(item)->Save(ar);
}

// Reads n references into the list; a short record throws and keeps what was read.
void LoadList(Archive& ar, ElementList& list)
{
    const int32_t n = ar.ReadInt32();
    // A negative count runs the loop zero times and reads as an empty list.
    for (int32_t i = 0; i < n; ++i) {
        // The unique_ptr owns the reference until it is read whole: when its Load throws, it is
        // freed and the list holds complete entries only.
        auto arg = std::make_unique<TagFunArg>();
        arg->Load(ar);
        list.AddTail(arg.release());
    }
}

TagFunArg* At(const ElementList* list, int i)
{
    if (!list || i < 0 || i >= list->Count())
        return nullptr;
    // The list is walked from its head: for i = 2 the counter passes 0 and 1, and the third item
    // is returned.
    int n = 0;
    for (Tav_Element* item : *list)
        if (n++ == i)
            return static_cast<TagFunArg*>(item);
    return nullptr;
}

// The blank after each word belongs to it, so SpellNumber joins words without separators. The
// tables start at different numbers: hundreds at 100, teens at 10, tens at 20, units at 1, hence
// the different index offsets there.
const char* const kHundreds[] = {"sto ", "dwieście ", "trzysta ", "czterysta ", "pięćset ", "sześćset ",
                                 "siedemset ", "osiemset ", "dziewięćset "};
const char* const kTeens[] = {"dziesięć ", "jedenaście ", "dwanaście ", "trzynaście ", "czternaście ",
                              "piętnaście ", "szesnaście ", "siedemnaście ", "osiemnaście ", "dziewiętnaście "};
const char* const kTens[] = {"dwadzieścia ", "trzydzieści ", "czterdzieści ", "pięćdziesiąt ",
                             "sześćdziesiąt ", "siedemdziesiąt ", "osiemdziesiąt ", "dziewięćdziesiąt "};
const char* const kUnits[] = {"jeden ", "dwa ", "trzy ", "cztery ", "pięć ", "sześć ", "siedem ", "osiem ",
                              "dziewięć "};

}   // namespace

TagProgFun::TagProgFun(const TagProgFun& other) : Tav_Element(other)
{
    // Both lists are still null here from their initialisers, so Assign makes new ones and nothing
    // is shared with the source.
    Assign(other);
}

TagProgFun::~TagProgFun()
{
    delete inputs_;
    delete outputs_;
}

void TagProgFun::CopyFrom(const Tav_Element& other)
{
    // An element of another class is ignored and leaves this statement as it was.
    if (const auto* statement = dynamic_cast<const TagProgFun*>(&other))
        Assign(*statement);
}

void TagProgFun::Assign(const TagProgFun& source)
{
    // Without this test a self-assignment would clear the very lists it is about to copy.
    if (&source == this)
        return;
    listNumber_ = source.listNumber_;
    value2_ = source.value2_;
    value1_ = source.value1_;
    variableOutputs_ = source.variableOutputs_;
    variadic_ = source.variadic_;
    code_ = source.code_;
    quick_ = source.quick_;
    point_ = source.point_;
    combine_ = source.combine_;
    operator1_ = source.operator1_;
    operator2_ = source.operator2_;
    // The list objects are emptied and used again, so a pointer got earlier from Inputs or Outputs
    // still points to this statement's list.
    if (inputs_)
        inputs_->Clear();
    if (outputs_)
        outputs_->Clear();
    CopyList(inputs_, source.inputs_);
    CopyList(outputs_, source.outputs_);
}

int TagProgFun::Load(Archive& ar)
{
    if (!inputs_)
        inputs_ = new ElementList;
    if (!outputs_)
        outputs_ = new ElementList;
    inputs_->Clear();
    outputs_->Clear();
    // Each field is overwritten as it is read, so a record that breaks off leaves the statement
    // partly new and partly old.
    variadic_ = ar.ReadInt32();
    variableOutputs_ = ar.ReadInt32();
    listNumber_ = ar.ReadInt32();
    point_ = ar.ReadInt32();
    operator1_ = ar.ReadInt32();
    operator2_ = ar.ReadInt32();
    combine_ = ar.ReadInt32();
    value1_ = ar.ReadInt32();
    value2_ = ar.ReadInt32();
    code_ = ar.ReadInt32();
    // The flag is not in the record; it is worked out from the code and so follows the function
    // table, not the file.
    quick_ = ScriptFunctions::Quick(code_);
    LoadList(ar, *inputs_);
    LoadList(ar, *outputs_);
    ar.ReadInt32();   // end mark
    return 1;
}

int TagProgFun::Save(Archive& ar) const
{
    ar.WriteInt32(variadic_);
    ar.WriteInt32(variableOutputs_);
    ar.WriteInt32(listNumber_);
    ar.WriteInt32(point_);
    ar.WriteInt32(operator1_);
    ar.WriteInt32(operator2_);
    ar.WriteInt32(combine_);
    ar.WriteInt32(value1_);
    ar.WriteInt32(value2_);
    ar.WriteInt32(code_);
    SaveList(ar, inputs_);
    SaveList(ar, outputs_);
    // Load reads this number and drops it without a check. It must still be written, or everything
    // after the statement would be read shifted by one number.
    ar.WriteInt32(0);
    return 1;
}

void TagProgFun::SetCode(int code)
{
    // The row is looked up before anything is touched. With a known code the old references go
    // even when the code is the same as before, while the condition and the list number stay.
    const ScriptFunctions::Row* row = ScriptFunctions::Find(code);
    if (!row)
        return;
    code_ = code;
    quick_ = ScriptFunctions::Quick(code_);
    variableOutputs_ = 0;
    variadic_ = row->variadic ? 1 : 0;
    if (!inputs_)
        inputs_ = new ElementList;
    if (!outputs_)
        outputs_ = new ElementList;
    inputs_->Clear();
    outputs_->Clear();
    // Ids count from 0 in each list separately: a function with two inputs and one output gets
    // input ids 0 and 1 and output id 0.
    for (int i = 0; i < row->inputs; ++i) {
        auto* arg = new TagFunArg;
        arg->SetId(i);
        inputs_->AddTail(arg);
    }
    for (int i = 0; i < row->outputs; ++i) {
        auto* arg = new TagFunArg;
        arg->SetId(i);
        outputs_->AddTail(arg);
    }
}

void TagProgFun::GetCondition(Adres& point, int& operator1, int& operator2, int& combine, int32_t& value1,
                              int32_t& value2) const
{
    point = point_;
    operator1 = operator1_;
    operator2 = operator2_;
    combine = combine_;
    value1 = value1_;
    value2 = value2_;
}

void TagProgFun::SetCondition(Adres point, int operator1, int operator2, int combine, int32_t value1, int32_t value2)
{
    // A negative point means no condition, whatever the operators say. Operator codes are stored
    // unchecked; ConditionHolds deals with those out of range.
    point_ = point;
    operator1_ = operator1;
    operator2_ = operator2;
    combine_ = combine;
    value1_ = value1;
    value2_ = value2;
}

void TagProgFun::AddInput(TagFunArg* arg)
{
    if (!inputs_)
        inputs_ = new ElementList;
    // The reference keeps the id it came with; unlike SetCode, this gives none by position.
    inputs_->AddTail(arg);
}

void TagProgFun::AddOutput(TagFunArg* arg)
{
    if (!outputs_)
        outputs_ = new ElementList;
    outputs_->AddTail(arg);
}

TagFunArg* TagProgFun::Input(int i) const { return At(inputs_, i); }
TagFunArg* TagProgFun::Output(int i) const { return At(outputs_, i); }

bool TagProgFun::HasArgs(int inputs, int outputs) const
{
    // More references than asked for also pass: HasArgs(2, 1) holds with three inputs and one
    // output.
    return (inputs <= 0 || InputCount() >= inputs) && (outputs <= 0 || OutputCount() >= outputs);
}

QString TagProgFun::LabelOnly(bool input, int index) const
{
    const ScriptFunctions::Row* row = ScriptFunctions::Find(code_);
    if (!row || index < 0)
        return QString();
    const auto& labels = input ? row->inputLabels : row->outputLabels;
    // A variadic function has one label pattern for all its inputs, numbered from 1: a pattern
    // "x%d" at index 2 gives "x3".
    if (input && row->variadic)
        return QString::fromUtf8(labels[0]).replace(QStringLiteral("%d"), QString::number(index + 1));
    const char* label = index < int(labels.size()) ? labels[size_t(index)] : nullptr;
    return label ? QString::fromUtf8(label) : QString();
}

int TagProgFun::Label(bool input, int index, QString& text, ScriptHost* host) const
{
    const ScriptFunctions::Row* row = ScriptFunctions::Find(code_);
    const TagFunArg* arg = input ? Input(index) : Output(index);
    // This return leaves the caller's text untouched; past it the text is replaced, not appended
    // to.
    if (!row || !arg)
        return 0;
    text = LabelOnly(input, index);
    // A reference without a label still counts as found, but its description is left out.
    if (text.isEmpty())
        return 1;
    ProjectValues* project = host ? host->Project() : nullptr;
    // The value of this function's input is a script number, so the script's name is shown in its
    // place. Without a host, or when it knows no such script, the label stands alone.
    if (input && code_ == FN_URUCHOM_SKRYPT) {
        QString name;
        if (host && host->GetScriptName(arg->GetValue(project), name))
            text += name;
        return 1;
    }
    arg->Describe(text, project);
    return 1;
}

int TagProgFun::GetInputLabel(int index, QString& text, ScriptHost* host) const
{
    return Label(true, index, text, host);
}

int TagProgFun::GetOutputLabel(int index, QString& text, ScriptHost* host) const
{
    return Label(false, index, text, host);
}

void TagProgFun::Describe(QString& text, ScriptHost* host) const
{
    QString name;
    GetFunctionName(code_, name);
    text += name;
    ProjectValues* project = host ? host->Project() : nullptr;
    if (point_ >= 0) {
        AddressSpace* values = project ? &project->Values() : nullptr;
        // The condition's values are written in the format of the point they are compared with.
        // Without a project the format is 0 and the point's name is left out.
        const int format = values ? values->GetFormat(point_) : 0;
        text += QStringLiteral(" [IF: ");
        if (values)
            text += values->GetAddrName(point_);
        if (operator1_ > 0) {
            text += Tav_Anim::OperatorText(operator1_) + FormatValue(value1_, format);
            if (operator2_ > 0)
                text += combine_ ? QStringLiteral(" AND ") : QStringLiteral(" OR ");
        }
        if (operator2_ != 0)
            text += Tav_Anim::OperatorText(operator2_) + FormatValue(value2_, format);
        text += QLatin1Char(']');
    }
    text += QStringLiteral(" ... ");
    const auto list = [&](bool input, int count) {
        if (count == 0)
            return;
        text += QLatin1Char('(');
        for (int i = 0; i < count; ++i) {
            QString label;
            Label(input, i, label, host);
            if (i > 0)
                text += QStringLiteral(", ");
            text += label;
        }
        text += QStringLiteral(" )");
    };
    // Outputs come first, so the row reads like an assignment: the result, then what it is made
    // from.
    list(false, OutputCount());
    list(true, InputCount());
}

void TagProgFun::FindPointRefs(ElementList* hits, Adres address, int scriptIndex, int statementIndex) const
{
    if (!hits)
        return;
    for (const ElementList* list : {inputs_, outputs_}) {
        if (!list)
            continue;
        for (Tav_Element* item : *list) {
            if (!static_cast<TagFunArg*>(item)->RefersTo(address))
                continue;
            auto* hit = new TagFind;
            // A statement that names the address twice gives two hits with the same script and
            // statement index.
            hit->Set(0, address, 0, scriptIndex, statementIndex, 0);
            hits->AddTail(hit);
        }
    }
}

int TagProgFun::GetCategoryCount() { return ScriptFunctions::kCategoryCount; }
int TagProgFun::GetFunctionCount() { return ScriptFunctions::kFunctionCount; }
int TagProgFun::GetCategoryName(int index, QString& text) { return ScriptFunctions::CategoryName(index, text) ? 1 : 0; }
int TagProgFun::GetCategory(int code) { return ScriptFunctions::Category(code); }
int TagProgFun::GetFunctionName(int code, QString& text) { return ScriptFunctions::FunctionName(code, text) ? 1 : 0; }

int32_t TagProgFun::Rescale(int32_t value, int from, int to)
{
    if (from < 0 || from > 3)
        from = 0;
    if (to < 0 || to > 3)
        to = 0;
    // The no-value mark has to pass unscaled, or it would turn into an ordinary number.
    if (from == to || value <= BRAK_WARTOSCI)
        return value;
    // The product is taken unsigned because signed overflow is undefined in C++. From 1 to 3
    // decimals, 125 becomes 1250 and then 12500.
    for (; from < to; ++from)
        value = int32_t(uint32_t(value) * 10u);
    // Digits are dropped toward zero without rounding: from 2 to 0 decimals, 1299 goes to 129 and
    // then 12, and -1299 ends at -12.
    for (; from > to; --from)
        value /= 10;
    return value;
}

void TagProgFun::SpellNumber(QString& text, int number)
{
    if (number < 1 || number > 999)
        return;
    // 342 splits into 3, 4 and 2 and gives "trzysta czterdzieści dwa ".
    const int hundreds = number / 100;
    const int tens = number / 10 % 10;
    const int units = number % 10;
    if (hundreds > 0)
        text += QString::fromUtf8(kHundreds[hundreds - 1]);
    // From 10 to 19 one word covers tens and units, so the units step must not follow: 215 gives
    // "dwieście piętnaście ".
    if (tens == 1) {
        text += QString::fromUtf8(kTeens[units]);
        return;
    }
    if (tens >= 2)
        text += QString::fromUtf8(kTens[tens - 2]);
    if (units > 0)
        text += QString::fromUtf8(kUnits[units - 1]);
}

bool TagProgFun::ConditionHolds(ScriptHost& host) const
{
    ProjectValues* project = host.Project();
    // Without a project no condition holds: a "#while" then ends the run and other conditional
    // statements are skipped.
    if (!project)
        return false;
    // An operator code outside the table compares false (the condition keeps its byte only).
    const auto op = [](int32_t o) { return o >= 0 && o < LICZBA_OPERATOROW ? int(o) : 0xff; };
    // A temporary Tav_Anim does the comparing, so script conditions follow the same rules as its
    // own.
    Tav_Anim condition;
    condition.SetPoint(point_);
    condition.SetOperator1(op(operator1_));
    condition.SetOperator2(op(operator2_));
    condition.SetAnd(combine_ != 0 ? 1 : 0);
    condition.SetValue1(value1_);
    condition.SetValue2(value2_);
    return condition.Evaluate(project->Values());
}

int TagProgFun::Execute(ScriptHost& host, QString* failure, bool* tell)
{
    const ScriptFunctions::Row* row = ScriptFunctions::Find(code_);
    // An unknown code, the initial -1 and FN_NOP are passed over before the condition is looked
    // at, so the script goes on.
    if (!row || code_ <= 0)
        return ScriptCall::kGoOn;
    ScriptCall call{*this, host, host.Project(), QString()};
    // The answer starts as failed, so a function without a handler needs to set only its text.
    int answer = ScriptCall::kFailed;
    // Whatever a statement meets ends its script's run, never the cycle that ran it.
    try {
        // The test stands inside the try so that an exception from it also becomes a failure. A
        // false condition skips an ordinary statement but stops the script at a "#while".
        if (point_ >= 0 && !ConditionHolds(host))
            return IsWhile() ? ScriptCall::kStop : ScriptCall::kGoOn;
        const ScriptFunctions::Handler handler = row->handler;
        if (!handler)
            call.failure = QStringLiteral("funkcja niedostępna w tej wersji programu");
        else
            answer = handler(call);
    } catch (const std::exception& e) {
        answer = call.Fail(QString::fromUtf8(e.what()));
    } catch (...) {
        answer = call.Fail(QStringLiteral("nieznany błąd"));
    }
    // The caller's failure and tell are written on failure only; after other answers they hold
    // what they held before.
    if (answer == ScriptCall::kFailed && failure)
        *failure = call.failure;
    if (answer == ScriptCall::kFailed && tell)
        *tell = call.tell;
    return answer;
}
