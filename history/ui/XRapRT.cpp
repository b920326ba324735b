/*
 * Lets the user pick a report, a date and, for some reports, an hour, then shows the fetched text
 * and can print it. RapViewer supplies the choices and today's date, decides whether the hour is
 * asked for and fetches the lines. The chosen report is worked out from the text of the combo box
 * each time it is needed, so typing and picking behave alike. For printing, the window lends its
 * printout_ object to the active view, which must not keep the pointer after the window is gone.
 */
#include "history/ui/XRapRT.h"
#include "history/TpRaporty.h"
#include "platform/PlainButton.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QSpinBox* NumberBox(int from, int to, int value, QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // The range has to be set before the value: a new spin box allows 0 to 99, so a year such as
    // 2024 set first would be cut to 99 and then raised to 2000.
    box->setRange(from, to);
    box->setValue(value);
    return box;
}
}

// The lambda given to printout_ reads text_ when it is called, not now, so printing uses the lines
// then in the list. It must not be called before the body has created text_.
XRapRT::XRapRT(TpRaporty& section, QWidget* parent)
    : QDialog(parent), viewer_(section), printout_([this] {
          QStringList lines;
          for (int row = 0; row < text_->count(); ++row)
              lines << text_->item(row)->text();
          return lines;
      })
{
    setWindowTitle(QStringLiteral("Raporty"));
    report_ = new QComboBox(this);
    report_->setEditable(true);
    // Keeps typed text from becoming a new entry, which would have no report id behind it.
    report_->setInsertPolicy(QComboBox::NoInsert);
    // The combo box has a completer only once it is editable, so setEditable must come first.
    // Completion ignores case, while ChosenId compares with case.
    report_->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    for (const RapViewer::Choice& choice : viewer_.Choices())
        report_->addItem(choice.name, choice.id);
    // Qt selects the first item added to an empty combo box; this clears it so that the user has
    // to choose a report.
    report_->setCurrentIndex(-1);
    report_->setMinimumContentsLength(24);
    const RapViewer::Date today = viewer_.Today();
    day_ = NumberBox(1, 31, today.day, this);
    month_ = NumberBox(1, 12, today.month, this);
    year_ = NumberBox(2000, 3000, today.year, this);
    hourLabel_ = new QLabel(QStringLiteral("godzina:"), this);
    hour_ = NumberBox(0, 23, 0, this);
    hourLabel_->setBuddy(hour_);
    // The row keeps its width whether the hour shows or not.
    for (QWidget* w : { static_cast<QWidget*>(hourLabel_), static_cast<QWidget*>(hour_) }) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
    }
    fetch_ = new QPushButton(QStringLiteral("Pobierz raport"), this);
    fetch_->setDefault(true);
    text_ = new QListWidget(this);
    // Report lines line up by their blanks.
    text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    print_ = PlainButton(QStringLiteral("Drukuj"), this);
    end_ = PlainButton(QStringLiteral("Koniec"), this);

    auto* top = new QGridLayout;
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text, this);
        label->setBuddy(buddy);
        return label;
    };
    top->addWidget(caption(QStringLiteral("typ:"), report_), 0, 0);
    top->addWidget(report_, 0, 1, 1, 7);
    top->addWidget(caption(QStringLiteral("dzień:"), day_), 1, 0);
    top->addWidget(day_, 1, 1);
    top->addWidget(caption(QStringLiteral("miesiąc:"), month_), 1, 2);
    top->addWidget(month_, 1, 3);
    top->addWidget(caption(QStringLiteral("rok:"), year_), 1, 4);
    top->addWidget(year_, 1, 5);
    top->addWidget(hourLabel_, 1, 6);
    top->addWidget(hour_, 1, 7);
    // Column 8 holds no widget and takes the spare width, so the date boxes stay together on the
    // left.
    top->setColumnStretch(8, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fetch_);
    buttons->addWidget(print_);
    buttons->addStretch(1);
    buttons->addWidget(end_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(text_, 1);
    layout->addLayout(buttons);
    resize(640, 520);

    // Connected after the box is filled, so filling it does not call ShowHour; the direct call at
    // the end sets the first state.
    connect(report_, &QComboBox::currentTextChanged, this, &XRapRT::ShowHour);
    connect(fetch_, &QPushButton::clicked, this, &XRapRT::OnFetch);
    connect(print_, &QPushButton::clicked, this, &XRapRT::OnPrint);
    connect(end_, &QPushButton::clicked, this, &QDialog::reject);
    ShowHour();
}

// printout_ dies with the window, so a view still pointing to it is reset. The comparison leaves a
// source set by someone else in place.
XRapRT::~XRapRT()
{
    if (CVitrel2View* view = CVitrel2View::GetActiveView())
        if (view->GetPrintSource(CVitrel2View::PrintReportWindow) == &printout_)
            view->SetPrintSource(CVitrel2View::PrintReportWindow, nullptr);
}

int XRapRT::Run(TpRaporty* section, QWidget* parent)
{
    if (!section)
        return QDialog::Rejected;
    XRapRT window(*section, parent);
    return UiServices::Get().RunModal(window);
}

int XRapRT::ChosenId() const
{
    // The box can be typed into: the report is the one whose name it shows.
    const int at = report_->findText(report_->currentText(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // The whole text must match, so a half-typed or unknown name gives -1 and OnFetch does
    // nothing.
    return at >= 0 ? report_->itemData(at).toInt() : -1;
}

void XRapRT::ShowHour()
{
    const bool shown = viewer_.AsksForHour(ChosenId());
    hourLabel_->setVisible(shown);
    hour_->setVisible(shown);
}

void XRapRT::OnFetch()
{
    const int id = ChosenId();
    if (id < 0)
        return;
    // Cleared before the fetch, so when it fails the old report is not left standing under the new
    // date.
    text_->clear();
    for (QSpinBox* box : { day_, month_, year_, hour_ })
        box->interpretText();
    // The fields go in the order year, month, day, unlike the order of the boxes on screen.
    const RapViewer::Date date { year_->value(), month_->value(), day_->value() };
    if (!viewer_.Fetch(id, date, hour_->value())) {
        Prompt::Show(QString::fromUtf8(RapViewer::kNotAvailable), Prompt::Ok | Prompt::IconInformation, QString(), this);
        return;
    }
    text_->addItems(viewer_.Lines());
}

void XRapRT::OnPrint()
{
    CVitrel2View* view = CVitrel2View::GetActiveView();
    if (!view)
        return;
    // The source is lent just for the print call and taken back afterwards, unless another one has
    // replaced it meanwhile. Without an active view there is nothing to print through and the
    // method returns earlier.
    view->SetPrintSource(CVitrel2View::PrintReportWindow, &printout_);
    view->OnFilePrint();
    if (view->GetPrintSource(CVitrel2View::PrintReportWindow) == &printout_)
        view->SetPrintSource(CVitrel2View::PrintReportWindow, nullptr);
}
