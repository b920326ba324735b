/*
 * Builds script parts on the heap and returns raw pointers, so calls can be nested: arguments made
 * by one builder go straight into a statement's lists.
 */
#pragma once
// The parts of a script (arguments, statements, database fields) that the live tests build by hand.
#include "automation/TagBDPole.h"
#include "core/TagFunArg.h"
#include "automation/TagProgFun.h"
#include <QString>
#include <algorithm>
#include <initializer_list>

inline TagFunArg* DbArg(int kind, int32_t value, const QString& text = QString())
{
    auto* a = new TagFunArg;
    a->Set(0, value, kind, text);
    return a;
}

inline TagProgFun* DbStatement(int code, std::initializer_list<TagFunArg*> in, std::initializer_list<TagFunArg*> out)
{
    auto* s = new TagProgFun;
    s->SetCode(code);
    // Both lists are emptied first, so the statement holds just the given arguments, in the given
    // order.
    s->Inputs()->Clear();
    s->Outputs()->Clear();
    for (TagFunArg* a : in)
        s->AddInput(a);
    for (TagFunArg* a : out)
        s->AddOutput(a);
    return s;
}

inline TagBDPole* DbField(int id, const char* name, int32_t type, int32_t size, int shownAt, const char* caption)
{
    auto* f = new TagBDPole;
    f->SetId(id);
    f->SetName(QString::fromUtf8(name));
    f->SetType(type);
    f->SetSize(size);
    // A negative shownAt hides the field: -1 gives shown 0 and position 0, while 2 gives shown 1
    // and position 2.
    f->SetShown(shownAt >= 0 ? 1 : 0);
    f->SetPosition(std::max(shownAt, 0));
    f->SetCaption(QString::fromUtf8(caption));
    return f;
}
