/*
 * Routes message boxes, dialogs and menus through one replaceable object, held in a function-local
 * static pointer. Get() falls back on the built-in services while that pointer is null. Scopes
 * must end in reverse order of creation, since each puts back the pointer it found.
 */
#include "UiServices.h"
#include "WindowParents.h"
#include <QDialog>
#include <QMenu>

namespace {
UiServices& Own()
{
    static UiServices own;
    return own;
}

UiServices*& Current()
{
    static UiServices* current = nullptr;
    return current;
}

// A dialog made over a window that deletes itself moves to one that stays before it is up.
void StandClear(QDialog& dialog, QWidget* lasting)
{
    // The flags are passed again because setParent without them resets the window flags, which
    // would turn the dialog into an embedded child.
    if (WindowParents::IsPassing(dialog.parentWidget()) && lasting != dialog.parentWidget())
        dialog.setParent(lasting, dialog.windowFlags());
}
}

int UiServices::Prompt(const ::Prompt::Request& request) { return ::Prompt::ShowBox(request); }

int UiServices::RunModal(QDialog& dialog)
{
    StandClear(dialog, WindowParents::ForModal(dialog.parentWidget()));
    return dialog.exec();
}

void UiServices::Show(QDialog& window)
{
    StandClear(window, WindowParents::ForShown());
    window.show();
}

QAction* UiServices::RunMenu(QMenu& menu, const QPoint& at) { return menu.exec(at); }

UiServices& UiServices::Get() { return Current() ? *Current() : Own(); }

UiServices* UiServices::Install(UiServices* services)
{
    UiServices* previous = Current();
    // The built-in object is stored as null, so that null stays the one mark for "no replacement".
    Current() = services == &Own() ? nullptr : services;
    return previous;
}

UiServices& UiServices::Scope::Previous() const { return previous_ ? *previous_ : Own(); }
