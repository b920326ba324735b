#pragma once
#include <QDialog>

// "Informacje o Vitrel2 ...": the program icon, name, version and release date, and the maker.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    static QString VersionText();
    static const char* const kReleaseDate;
};
