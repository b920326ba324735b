#pragma once
#include "screens/ElementHost.h"

class CVitrel2Doc;

// The open document as the screen elements see it: its project, mode, tick, print mapping,
// drawing defaults and current screen; the active view for repaints, menus and dialogs.
class DocumentElementHost final : public ElementHost {
public:
    explicit DocumentElementHost(CVitrel2Doc& document) : doc_(document) {}

    BazaDocument* Project() override;
    int IsRunTime() const override;
    int GetTick() const override;
    void ScaleForPrint(int& x, int& y) const override;
    double GetPrintScale() const override;
    ElementDefaults GetDefaults() const override;
    void SetDefaults(const ElementDefaults& defaults) override;
    EditedScreen* CurrentScreen() override;
    void DeselectAll() override;
    int SaveScreen() override;
    QWidget* Window() const override;

private:
    CVitrel2Doc& doc_;
};
