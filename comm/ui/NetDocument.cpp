/*
 * Chooses between saving and flagging a dialog's change by the current mode.
 */
#include "comm/ui/NetDocument.h"
#include "core/BazaDocument.h"

void NetDocument::KeepChange()
{
    if (IsRunTime())
        SaveProject();
    else
        Baza().SetModifiedFlag(true);
}
