#pragma once
#include <QDialog>

class QPushButton;

// The small box of any run that holds the window long (a script, a query, a file's work):
// "Przerwij" stops the runs that hold the window, by a click or its own Alt key only. Enter, Space and Esc never do: they may be meant for another
// window, and a stop of plant logic must be asked for. Shown without a loop of its own
// (UiServices::Show) while the step turns the window; the input for the other windows meanwhile
// is held by the step (EventWaits), so the box itself is not modal. It deletes itself when it
// ends, so nothing is parented to it.
class RunStopBox : public QDialog {
    Q_OBJECT
public:
    explicit RunStopBox(QWidget* parent = nullptr);
    RunStopBox(const QString& title, const QString& text, QWidget* parent = nullptr);
    QPushButton* StopButton() const { return stop_; }
    // The operator asked to stop.
    bool Stopped() const { return stopped_; }
    // Closes the box when the query has ended by itself.
    void End();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QPushButton* stop_;
    bool stopped_ = false;
    bool ending_ = false;
};
