/*
 * Copies a definition into the form unchanged except for a zero size; only ChooseType ties the
 * size to the type.
 */
#include "automation/ui/BDPoleForm.h"

void BDPoleForm::Set(const QString& n, int32_t t, int32_t s, int32_t sh, int32_t pos, int32_t idx, int32_t f)
{
    name = n;
    type = t;
    size = s == 0 ? 1 : s;
    shown = sh;
    position = pos;
    indexed = idx;
    format = f;
}

void BDPoleForm::ChooseType(int32_t t)
{
    type = t;
    if (t == 1 || t == 2)
        size = 4;
    else if (t == 3 || t == 4)
        size = 8;
}
