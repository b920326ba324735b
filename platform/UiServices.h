#pragma once
#include "Prompt.h"

class QAction;
class QDialog;
class QMenu;
class QPoint;

// Every message box and every modal dialog the program runs is asked of the services in force, so
// that a test replaces them in one place and answers the real dialogs. This base is the program's
// own: real boxes, dialogs and menus run by exec(), windows shown.
class UiServices {
public:
    virtual ~UiServices() = default;

    // Shows a message box and returns its answer number (Prompt::Answer).
    virtual int Prompt(const ::Prompt::Request& request);
    // Runs the dialog modally and returns its result (QDialog::Accepted, Rejected, or done()'s code).
    virtual int RunModal(QDialog& dialog);
    // Shows a window that runs without an event loop of its own and tells its end by finished().
    virtual void Show(QDialog& window);
    // Runs the pop-up menu at the global point and returns the action chosen (null: none).
    virtual QAction* RunMenu(QMenu& menu, const QPoint& at);

    // The one global left: the dialogs are opened from deep inside elements and sections that have
    // no other way to reach the window layer.
    static UiServices& Get();
    // Puts a replacement in force and gives back the one it replaced (null: the program's own);
    // null restores the program's own.
    static UiServices* Install(UiServices* services);

    // Keeps a replacement in force for its own life span.
    class Scope {
    public:
        explicit Scope(UiServices& services) : previous_(Install(&services)) {}
        ~Scope() { Install(previous_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        // The services that were in force before.
        UiServices& Previous() const;

    private:
        UiServices* previous_;
    };
};
