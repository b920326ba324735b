#include "history/Tav_Rekord.h"
#include "history/ui/XArch.h"
#include "platform/UiServices.h"

// The record dialog belongs with the section's dialogs.
int Tav_Rekord::Edit()
{
    XArch dialog(this);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}
