#pragma once
#include <QDialog>
#include <QString>

class QListWidget;
class QPushButton;
class ScreenIndex;
class TpObrazy;

// "Otwórz planszę": the titles of the project's screens; OK gives the file number of the chosen one.
class XOtwObraz : public QDialog {
    Q_OBJECT
public:
    explicit XOtwObraz(QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    // The section whose screens are listed (not owned).
    void SetScreens(const TpObrazy* screens);
    void SetScreens(const ScreenIndex* screens);
    // The screen preselected.
    void SetScreen(int screen);
    // The file number chosen with OK; -1 until then.
    int GetScreen() const { return chosen_; }

    QListWidget* ScreenList() const { return list_; }
    QPushButton* OkButton() const { return ok_; }

    // Takes the selected screen; with none selected nothing happens and the dialog stays open.
    void accept() override;

private:
    const ScreenIndex* screens_ = nullptr;
    int screen_ = -1;
    int chosen_ = -1;
    QListWidget* list_;
    QPushButton* ok_;

    void Fill();
};
