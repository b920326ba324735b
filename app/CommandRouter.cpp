/*
 * Keeps up to one handler per route for each command id and answers whether a command exists, is
 * enabled or checked, and runs it. Every query goes through Find, so state and action come from
 * the same handler. Exceptions stop here instead of reaching the event loop.
 */
#include "app/CommandRouter.h"
#include "app/MenuIds.h"
#include "platform/Prompt.h"
#include <QString>
#include <exception>
#include <new>

namespace {
const QString kNoMemory = QStringLiteral("Za mało pamięci.");
const QString kUnexpected = QStringLiteral("Wystąpił nieoczekiwany błąd programu.");
}

void CommandRouter::SetHandler(int id, Route route, Command command)
{
    handlers_[id][route] = std::move(command);
}

void CommandRouter::RemoveHandler(int id, Route route)
{
    // The emptied slot stays in the map; Find passes over it because its run is empty.
    auto it = handlers_.find(id);
    if (it != handlers_.end())
        it->second[route] = Command {};
}

const CommandRouter::Command* CommandRouter::Find(int id) const
{
    auto it = handlers_.find(id);
    if (it == handlers_.end())
        return nullptr;
    // Array order is the Route order, so a view's handler hides the document's, the frame's and
    // the application's.
    for (const Command& c : it->second)
        if (c.run)
            return &c;
    return nullptr;
}

bool CommandRouter::HasHandler(int id) const
{
    return Find(id) != nullptr || Cmd::IsIgnoredByFrame(id);
}

bool CommandRouter::IsEnabled(int id) const
{
    const Command* c = Find(id);
    if (!c)
        return Cmd::IsIgnoredByFrame(id);
    try {
        return !c->enabled || c->enabled();
    } catch (...) {
        return false;
    }
}

bool CommandRouter::IsChecked(int id) const
{
    const Command* c = Find(id);
    try {
        return c && c->checked && c->checked();
    } catch (...) {
        return false;
    }
}

CommandRouter::Outcome CommandRouter::Run(int id) const
{
    const Command* c = Find(id);
    if (!c && Cmd::IsIgnoredByFrame(id))
        return Ignored;
    if (!c || !IsEnabled(id))
        return Refused;
    // A copy: the handler may replace the handlers (a new menu bar, a new view).
    const std::function<void()> run = c->run;
    // A handler that throws still counts as CarriedOut, since the failure has been reported by
    // then.
    RunGuarded(run);
    return CarriedOut;
}

void CommandRouter::RunGuarded(const std::function<void()>& work)
{
    // bad_alloc derives from std::exception, so its catch must come first to give the memory
    // message.
    try {
        work();
    } catch (const std::bad_alloc&) {
        Prompt::Show(kNoMemory);
    } catch (const std::exception& e) {
        const QString what = QString::fromLocal8Bit(e.what());
        Prompt::Show(what.isEmpty() ? kUnexpected : what);
    } catch (...) {
        Prompt::Show(kUnexpected);
    }
}
