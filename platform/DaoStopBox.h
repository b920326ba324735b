#pragma once
#include <QDialog>

class QPushButton;

// The small box of a query or a script run that holds the window long: "Przerwij" (or Esc) stops
// it. Shown without a loop of its own (UiServices::Show) while the step turns the window; the input
// for the other windows meanwhile waits for the step's end (EventWaits), so the box itself is not
// modal.
class DaoStopBox : public QDialog {
    Q_OBJECT
public:
    explicit DaoStopBox(QWidget* parent = nullptr);
    DaoStopBox(const QString& title, const QString& text, QWidget* parent = nullptr);
    QPushButton* StopButton() const { return stop_; }
    // The operator asked to stop.
    bool Stopped() const { return stopped_; }
    // Closes the box when the query has ended by itself.
    void End();

private:
    QPushButton* stop_;
    bool stopped_ = false;
    bool ending_ = false;
};
