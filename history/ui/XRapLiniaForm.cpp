/*
 * Moves a report line's members to and from the plain settings the dialog edits, and guards point
 * addresses against the project's address space.
 */
#include "history/ui/XRapLiniaForm.h"
#include "core/AddressSpace.h"
#include "history/Tav_RapLn.h"

RapLiniaSettings XRapLiniaForm::Read(const Tav_RapLn& line)
{
    RapLiniaSettings s;
    s.point = line.GetPoint();
    s.label = line.GetLabel();
    s.setText = line.GetSetText();
    s.kind = line.GetKind();
    // The line keeps its flags as numbers: a nonzero one reads as true, and Store writes back 1 or
    // 0.
    s.avg = line.GetAvg() != 0;
    s.min = line.GetMin() != 0;
    s.max = line.GetMax() != 0;
    s.setFlag = line.GetSetFlag() != 0;
    return s;
}

void XRapLiniaForm::Store(const RapLiniaSettings& s, Tav_RapLn& line)
{
    line.SetPoint(s.point);
    line.SetLabel(s.label.left(kLabelChars));
    line.SetSetText(s.setText.left(kSetTextChars));
    line.SetKind(s.kind);
    line.SetAvg(s.avg ? 1 : 0);
    line.SetMin(s.min ? 1 : 0);
    line.SetMax(s.max ? 1 : 0);
    line.SetSetFlag(s.setFlag ? 1 : 0);
}

void XRapLiniaForm::ChoosePoint(int32_t picked, AddressSpace& values, int32_t& point)
{
    // The sign test comes first, so IsValidAddr is not asked about negative addresses.
    if (picked >= 0 && values.IsValidAddr(picked))
        point = picked;
}

QString XRapLiniaForm::PointName(int32_t point, AddressSpace& values)
{
    return point >= 0 && values.IsValidAddr(point) ? values.GetAddrName(point) : QString();
}
