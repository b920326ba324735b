#include "history/Tav_Rekord.h"

// The record dialog belongs with the section's dialogs; until it is there nothing is edited.
int Tav_Rekord::Edit()
{
    return 0;
}
