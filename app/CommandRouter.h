#pragma once
#include <array>
#include <functional>
#include <map>

// The handlers of the commands of menus, toolbars and accelerators, by id: a command goes to the
// first handler found among the view, the document, the frame and the application. The ids that
// the element pop-up menus carry out themselves are accepted and ignored; any other id without a
// handler is disabled.
class CommandRouter {
public:
    enum Route { RouteView, RouteDoc, RouteFrame, RouteApp, RouteCount };
    struct Command {
        std::function<void()> run;
        std::function<bool()> enabled;   // empty: always enabled
        std::function<bool()> checked;   // empty: no check mark
    };
    enum Outcome { Ignored, Refused, CarriedOut };

    void SetHandler(int id, Route route, Command command);
    void RemoveHandler(int id, Route route);
    bool HasHandler(int id) const;
    // A handler that fails to say counts as disabled and unchecked.
    bool IsEnabled(int id) const;
    bool IsChecked(int id) const;
    // Carries the command out when it has a handler and is enabled. Failures inside the handler
    // are reported here and never leave it.
    Outcome Run(int id) const;
    // Runs work of an event handler; a failure is reported in a message box and goes no further.
    static void RunGuarded(const std::function<void()>& work);

private:
    std::map<int, std::array<Command, RouteCount>> handlers_;

    const Command* Find(int id) const;
};
