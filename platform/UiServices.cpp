#include "UiServices.h"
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
}

int UiServices::Prompt(const ::Prompt::Request& request) { return ::Prompt::ShowBox(request); }

int UiServices::RunModal(QDialog& dialog) { return dialog.exec(); }

void UiServices::Show(QDialog& window) { window.show(); }

QAction* UiServices::RunMenu(QMenu& menu, const QPoint& at) { return menu.exec(at); }

UiServices& UiServices::Get() { return Current() ? *Current() : Own(); }

UiServices* UiServices::Install(UiServices* services)
{
    UiServices* previous = Current();
    Current() = services == &Own() ? nullptr : services;
    return previous;
}

UiServices& UiServices::Scope::Previous() const { return previous_ ? *previous_ : Own(); }
