#pragma once
#include "core/TagFunArg.h"
#include <QString>
#include <cstdint>

class ProjectValues;
class ScriptHost;
class TagProgFun;

// One statement being executed, as its function's handler sees it. Handlers answer with one of
// the Answer codes; a failing one says why in failure.
struct ScriptCall {
    enum Answer { kStop = 0, kGoOn = 1, kFailed = -1 };

    TagProgFun& statement;
    ScriptHost& host;
    ProjectValues* project;   // null: no project, so no point has a value
    QString failure;
    // The failure is the operator's to see in the window too (a query stopped), not the journal's
    // alone.
    bool tell = false;

    // The reference at that position of the inputs or outputs; null when there is none.
    TagFunArg* In(int i) const;
    TagFunArg* Out(int i) const;
    int InCount() const;
    int OutCount() const;
    // Both an input and an output list given.
    bool HasLists() const { return InCount() > 0 && OutCount() > 0; }
    // The reference's value and its decimals, a count outside 0 to 3 taken as 0.
    int32_t Value(const TagFunArg* arg) const { return arg->GetValue(project); }
    int Decimals(const TagFunArg* arg) const;
    QString Text(const TagFunArg* arg) const;
    // Y <- v into a point reference with a valid address; any other reference ignores it.
    void Store(const TagFunArg* out, int32_t v) const { out->SetPointValue(project, v); }
    int Fail(const QString& why, bool tellOperator = false)
    {
        failure = why;
        tell = tellOperator;
        return kFailed;
    }
};
