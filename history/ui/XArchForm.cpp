/*
 * Holds the point range check behind the archive record dialog and the texts shown when a point is
 * refused.
 */
#include "history/ui/XArchForm.h"

QString XArchForm::BadPointMessage()
{
    return QStringLiteral("Nieprawidłowy wybór. Tylko punkty mogą być dodawane do archiwum!\n"
                          "Użyj skryptów, aby przepisać wybraną wartość do punktu wewnętrznego.\n"
                          "Następnie dodaj do archiwum ten punkt.");
}

QString XArchForm::NoPointMessage()
{
    return QStringLiteral("Nie można zakończyć akcji!\nNie został wybrany poprawny punkt!");
}

QString XArchForm::ChoosePoint(int32_t picked, int32_t& point)
{
    // Both bounds are inclusive: 0 and 2047 are taken, -1 and 2048 are not. A refusal overwrites
    // the caller's earlier point.
    if (picked < 0 || picked > kMaxPoint) {
        point = -1;
        return BadPointMessage();
    }
    point = picked;
    return QString();
}

QString XArchForm::Confirm(int32_t point)
{
    // Same range as in ChoosePoint, so a point taken there passes here.
    return point >= 0 && point <= kMaxPoint ? QString() : NoPointMessage();
}
