/*
 * Shows the alarm lines in one of two modes, active or history, and lets the user acknowledge,
 * compress and print them. AlrLines holds the lines and the mode; ShowMode takes caption and
 * button visibility from it, and ShowLines copies its lines into the list's model. A timer polls
 * it for changes. For printing, the window lends its printout_ to the active view, which must not
 * keep it longer than the window lives.
 */
#include "history/ui/XAlrWindow.h"
#include "history/TpAlarmy.h"
#include "history/ui/AlrListBox.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

XAlrWindow::XAlrWindow(TpAlarmy& section, QWidget* parent)
    : QDialog(parent), section_(section), lines_(section),
      printout_([this](QString& header, QStringList& lines) {
          // Header and lines are fetched when the callback runs, so they follow the mode and
          // contents lines_ has at that moment.
          header = lines_.PrintHeader();
          lines = lines_.Lines();
      })
{
    list_ = new AlrListBox(this);
    end_ = new QPushButton(QStringLiteral("Koniec"), this);
    mode_ = new QPushButton(this);
    print_ = new QPushButton(QStringLiteral("Drukuj"), this);
    acknowledgeAll_ = new QPushButton(QStringLiteral("Potwierdź wszystkie"), this);
    compress_ = new QPushButton(QStringLiteral("Kompresja"), this);
    refresh_ = new QPushButton(QStringLiteral("Odśwież"), this);
    groups_ = new QComboBox(this);
    groups_->hide();   // kept hidden in both modes
    for (QPushButton* b : {end_, mode_, print_, acknowledgeAll_, compress_, refresh_})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(mode_);
    buttons->addWidget(acknowledgeAll_);
    buttons->addWidget(compress_);
    buttons->addWidget(refresh_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    buttons->addWidget(end_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groups_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(760, 480);

    connect(end_, &QPushButton::clicked, this, &QDialog::accept);
    connect(mode_, &QPushButton::clicked, this, &XAlrWindow::OnSwitchMode);
    connect(acknowledgeAll_, &QPushButton::clicked, this, &XAlrWindow::OnAcknowledgeAll);
    connect(refresh_, &QPushButton::clicked, this, &XAlrWindow::OnRefresh);
    connect(compress_, &QPushButton::clicked, this, &XAlrWindow::OnCompress);
    connect(print_, &QPushButton::clicked, this, &XAlrWindow::OnPrint);
    connect(list_, &QListView::doubleClicked, this, [this](const QModelIndex& index) { OnDoubleClick(index.row()); });

    ShowMode();
    lines_.Fill();
    ShowLines();
    // Started after the first filling; each second OnTimer polls, and the list is redrawn only
    // when Poll reports a change.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &XAlrWindow::OnTimer);
    timer_->start(1000);
}

XAlrWindow::~XAlrWindow()
{
    // The view holds a plain pointer to printout_, a member that dies with this window, so it must
    // be taken back. The comparison leaves a source set by someone else in place.
    if (CVitrel2View* view = CVitrel2View::GetActiveView())
        if (view->GetPrintSource(CVitrel2View::PrintAlarmWindow) == &printout_)
            view->SetPrintSource(CVitrel2View::PrintAlarmWindow, nullptr);
}

int XAlrWindow::Run(TpAlarmy* section, QWidget* parent)
{
    if (!section)
        return QDialog::Rejected;
    XAlrWindow window(*section, parent);
    return UiServices::Get().RunModal(window);
}

void XAlrWindow::ShowMode()
{
    setWindowTitle(lines_.Caption());
    mode_->setText(lines_.ModeButtonText());
    acknowledgeAll_->setVisible(lines_.ShowsAcknowledgeAll());
    compress_->setVisible(lines_.ShowsCompress());
    refresh_->setVisible(lines_.ShowsRefresh());
}

void XAlrWindow::ShowLines() { list_->Model().SetLines(lines_.Lines()); }

void XAlrWindow::OnTimer()
{
    if (lines_.Poll())
        ShowLines();
}

void XAlrWindow::OnDoubleClick(int row)
{
    // The row serves as an index only after AcknowledgeLine has returned true, and just that line
    // of the model is replaced.
    if (lines_.AcknowledgeLine(row))
        list_->Model().SetLine(row, lines_.Lines()[row]);
}

void XAlrWindow::OnSwitchMode()
{
    // Any mode other than Active switches to Active. Caption, buttons and lines all depend on the
    // mode, so both parts are shown anew.
    lines_.SetMode(lines_.GetMode() == AlrLines::Active ? AlrLines::History : AlrLines::Active);
    ShowMode();
    ShowLines();
}

void XAlrWindow::OnAcknowledgeAll()
{
    lines_.AcknowledgeAll();
    ShowLines();
}

// The list is not redrawn here; it follows from OnTimer once Poll reports a change.
void XAlrWindow::OnRefresh() { lines_.Refresh(); }

void XAlrWindow::OnCompress()
{
    // Any answer but Yes leaves the history as it is.
    if (Prompt::Show(QStringLiteral("Nastąpi wyczyszczenie historii alarmów\nDane zostaną umieszczone w pliku "
                                    "rezerwowym\nKompresować ?"),
                     Prompt::YesNo | Prompt::IconQuestion, QString(), this) != Prompt::AnswerYes)
        return;
    QString error;
    // On failure the reason is appended to the message and the list keeps the lines it shows.
    if (!lines_.Compress(error)) {
        Prompt::Show(QStringLiteral("Kompresja historii alarmów nie powiodła się\n") + error,
                     Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    ShowLines();
}

void XAlrWindow::OnPrint()
{
    CVitrel2View* view = CVitrel2View::GetActiveView();
    if (!view)
        return;
    // The source is registered just for the duration of OnFilePrint.
    view->SetPrintSource(CVitrel2View::PrintAlarmWindow, &printout_);
    view->OnFilePrint();
    // Withdrawn only if it is still ours, as in the destructor, so a source set meanwhile
    // survives.
    if (view->GetPrintSource(CVitrel2View::PrintAlarmWindow) == &printout_)
        view->SetPrintSource(CVitrel2View::PrintAlarmWindow, nullptr);
}
