#pragma once
#include "history/AlrLines.h"
#include "history/AlrPrintout.h"
#include <QDialog>

class AlrListBox;
class QComboBox;
class QPushButton;
class QTimer;
class TpAlarmy;

// "Aktywne alarmy" / "Historia alarmów": the run-time alarm window. It follows new events once a
// second, lets the operator acknowledge one line (double click) or all, refresh, compress the
// history and print what it shows through the active view.
class XAlrWindow : public QDialog {
    Q_OBJECT
public:
    explicit XAlrWindow(TpAlarmy& section, QWidget* parent = nullptr);
    ~XAlrWindow() override;

    // Opens the window modally; a project without an alarm section gives nothing.
    static int Run(TpAlarmy* section, QWidget* parent = nullptr);

    AlrLines& Lines() { return lines_; }
    AlrListBox* List() const { return list_; }
    QPushButton* ModeButton() const { return mode_; }
    QPushButton* PrintButton() const { return print_; }
    QPushButton* AcknowledgeAllButton() const { return acknowledgeAll_; }
    QPushButton* CompressButton() const { return compress_; }
    QPushButton* RefreshButton() const { return refresh_; }
    QPushButton* EndButton() const { return end_; }
    AlrPrintout& Printout() { return printout_; }

    // The timer's work (also for tests): news fills the list again.
    void OnTimer();
    void OnDoubleClick(int row);
    void OnSwitchMode();
    void OnAcknowledgeAll();
    void OnRefresh();
    void OnCompress();
    void OnPrint();

private:
    TpAlarmy& section_;
    AlrLines lines_;
    AlrPrintout printout_;
    AlrListBox* list_;
    QPushButton* end_;
    QPushButton* mode_;
    QPushButton* print_;
    QPushButton* acknowledgeAll_;
    QPushButton* compress_;
    QPushButton* refresh_;
    QComboBox* groups_;
    QTimer* timer_;

    void ShowMode();
    void ShowLines();
};
