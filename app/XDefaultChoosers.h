#pragma once
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;

// The dialogs behind the defaults' "Czcionka", "Kolor linii", "Kolor wypełnienia" and "Pióro", run
// through the UI services: XFontChooser, Qt's own QColorDialog and XPen. Each gives true on OK with
// the choice written into its arguments.
class XDefaultChoosers {
public:
    static bool ChooseFont(LogFont& font, COLORREF& colour);
    static bool ChooseColour(COLORREF& colour, QWidget* parent = nullptr);
    static bool ChoosePen(int& width);
};

// Font and text colour. Only what the user changed is written into the record, so a font taken
// over from a file keeps its other bytes.
class XFontChooser : public QDialog {
    Q_OBJECT
public:
    XFontChooser(const LogFont& font, COLORREF colour, QWidget* parent = nullptr);
    LogFont Font() const;
    COLORREF Colour() const { return colour_; }

    QFontComboBox* face;
    QSpinBox* size;   // points
    QCheckBox* bold;
    QCheckBox* italic;
    QCheckBox* underline;
    QCheckBox* strikeOut;
    QPushButton* colourButton;
    void SetColour(COLORREF colour);

private:
    LogFont original_;
    COLORREF colour_;
    int originalSize_;
};
