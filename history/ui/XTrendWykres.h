#pragma once
#include "history/ui/XTrendPage.h"
#include "history/ui/XTrendWykresForm.h"

class KolorButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class Tav_Trend;

// "Wykres n": one pen of a trend: its archived point, its range (fixed numbers or two points),
// colour and line style. In run time the point and the range binding stay as they are.
class XTrendWykres : public XTrendPage {
    Q_OBJECT
public:
    XTrendWykres(Tav_Trend& trend, int penIndex, QWidget* parent = nullptr);

    bool Take() override;
    void Apply() override;
    const XTrendWykresForm& Form() const { return form_; }

    QPushButton* PointButton() const { return pointButton_; }
    QLineEdit* PointName() const { return pointName_; }
    QCheckBox* RangesBound() const { return bound_; }
    QPushButton* TopButton() const { return topButton_; }
    QLineEdit* Top() const { return top_; }
    QPushButton* BottomButton() const { return bottomButton_; }
    QLineEdit* Bottom() const { return bottom_; }
    QCheckBox* DrawRanges() const { return drawRanges_; }
    QCheckBox* Smoothing() const { return smoothing_; }
    QCheckBox* Filling() const { return filling_; }
    KolorButton* Colour() const { return colour_; }
    QCheckBox* Bold() const { return bold_; }

protected:
    bool Open() override;

private:
    Tav_Trend& trend_;
    XTrendWykresForm form_;
    QPushButton* pointButton_;
    QLineEdit* pointName_;
    QCheckBox* bound_;
    QPushButton* topButton_;
    QLineEdit* top_;
    QPushButton* bottomButton_;
    QLineEdit* bottom_;
    QCheckBox* drawRanges_;
    QCheckBox* smoothing_;
    QCheckBox* filling_;
    KolorButton* colour_;
    QCheckBox* bold_;

    // The check boxes and the colour into the working copy.
    void ReadChecks();
    void ShowRanges();
    void ChoosePoint();
    void ChooseRange(bool top);
    void BoundClicked();
};
