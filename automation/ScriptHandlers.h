#pragma once

struct ScriptCall;

// The handlers of the arithmetic, logic, control and conversion functions; the function table
// points at them. Each answers a ScriptCall::Answer.
namespace ScriptHandlers {

int Nop(ScriptCall& call);
int Sum(ScriptCall& call);
int Difference(ScriptCall& call);
int Product(ScriptCall& call);
int Quotient(ScriptCall& call);
int And(ScriptCall& call);
int Or(ScriptCall& call);
int Screen(ScriptCall& call);
int EndScript(ScriptCall& call);
int Compare(ScriptCall& call);
int Message(ScriptCall& call);
int Question(ScriptCall& call);
int RunScript(ScriptCall& call);
int GetIndexed(ScriptCall& call);
int SetIndexed(ScriptCall& call);
int Beeper(ScriptCall& call);
int While(ScriptCall& call);
int End(ScriptCall& call);
int LockAccess(ScriptCall& call);
int Equal(ScriptCall& call);
int CompareFloat(ScriptCall& call);
int Move(ScriptCall& call);
int Modulo(ScriptCall& call);
int SquareRoot(ScriptCall& call);
int FloatToInt(ScriptCall& call);

}   // namespace ScriptHandlers
