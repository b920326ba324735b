#pragma once
#include <QWidget>

class KolorButton;

// A page of the trend's property sheet (XTrendSheet). It is filled the first time it is shown
// (Open; false: it has nothing to edit and stays greyed); Take reads its controls into its working
// copy when the page is left or the sheet confirmed (false: a field was refused with its message
// and the page stays); Apply writes the working copy to the trend on the sheet's OK.
class XTrendPage : public QWidget {
    Q_OBJECT
public:
    explicit XTrendPage(QWidget* parent) : QWidget(parent) {}
    // Open once.
    bool EnsureOpen();
    bool IsOpen() const { return open_; }
    virtual bool Take() { return true; }
    virtual void Apply() = 0;

protected:
    virtual bool Open() = 0;
    // The colour dialog on the swatch's colour; after OK the swatch shows the choice. True on OK.
    bool ChooseColour(KolorButton* swatch);

private:
    bool open_ = false;
    bool tried_ = false;
};
