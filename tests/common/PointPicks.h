#pragma once
#include "TestUi.h"
#include "core/ui/XBaza.h"
#include <functional>

// Answers the point picker for its life span: the real picker (XBaza in select mode) comes up as
// it would for a person, the answer is given the address it is preselected on and gives the point
// to choose (-1: Cancel).
class PointPicks : public TestUi {
public:
    using Answer = std::function<Adres(Adres preselected)>;
    explicit PointPicks(Answer answer)
    {
        OnDialog<XBaza>([answer = std::move(answer)](XBaza& picker) {
            picker.Initialise();
            const Adres picked = answer(picker.GetPointRef());
            if (picked < 0)
                return int(QDialog::Rejected);
            picker.SetPointRef(picked);
            return int(QDialog::Accepted);
        });
    }
};
