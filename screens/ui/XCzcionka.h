#pragma once
#include "platform/DcTypes.h"
#include "screens/ui/CzcionkaForm.h"
#include <QDialog>
#include <QFont>

class KolorButton;
class QFontDialog;
class QPushButton;

// "Czcionka": the font of a text or a value display with the colour of its text. The platform's
// font dialog (face, style, size, the effects underline and strike-out) sits in the window with a
// colour button beside it; OK writes the record as CzcionkaForm says.
class XCzcionka : public QDialog {
    Q_OBJECT
public:
    XCzcionka(const LogFont& font, COLORREF colour, QWidget* parent = nullptr);

    // After OK: the new record and colour (before it: the given ones).
    const LogFont& GetFont() const { return result_; }
    COLORREF GetColour() const { return colour_; }

    // The dialog over (font, colour); true on OK with both written.
    static bool Choose(LogFont& font, COLORREF& colour, QWidget* parent = nullptr);

    QFontDialog* FontChooser() const { return fonts_; }
    KolorButton* ColourButton() const { return colourButton_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    // The font the chooser showed when it opened.
    const QFont& ShownFont() const { return shown_; }

    void accept() override;

protected:
    // Enter and Escape typed inside the font chooser are this dialog's.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CzcionkaForm form_;
    LogFont result_;
    COLORREF colour_;
    QFont shown_;
    QFontDialog* fonts_;
    KolorButton* colourButton_;
    QPushButton* ok_;
    QPushButton* cancel_;

    void ChooseColour();
};
