#pragma once
#include <QFileDialog>
#include <QString>

// "Otwórz bitmapę": the choice of a bitmap element's picture, opened in the project's folder "BMP"
// on the current name. A name that is not there yet may be typed (the element then makes the
// file and hands it to the picture editor). Only the chosen file's bare name is kept: a file
// chosen in another folder is looked for in "BMP" by that name.
//
// Qt's own dialog, never the desktop's: it shows the filter's caption as it stands and tests can
// drive it.
class BitmapFileDialog : public QFileDialog {
    Q_OBJECT
public:
    static const QString kCaption;
    // The caption shown in the filter box.
    static const QString kFilterCaption;
    // The patterns the filter applies.
    static const QStringList kPatterns;

    explicit BitmapFileDialog(const QString& name, QWidget* parent = nullptr);

    // The bare name of a chosen path (BitmapFiles::PictureName); empty when nothing usable.
    static QString NameOf(const QString& chosenPath);

    // The dialog on the name, run through the UI services: true, with the chosen file's bare name
    // in name, after OK; false (the name as it was) after Cancel.
    static bool Choose(QString& name, QWidget* parent = nullptr);
};
