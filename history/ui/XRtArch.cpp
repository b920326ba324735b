/*
 * Builds the archive viewer's window and turns its commands into work on one form object, which
 * holds the day, the points and the minute samples. Reading goes from the date edits through the
 * archive section into the form, and from there to a list and a chart that share one place in the
 * window. Picking a point changes the form alone, and its values arrive with the next read. Sets
 * are loaded and saved through the form as well, and loading one can also change the point ranges
 * kept in the project. The archive and network sections are borrowed pointers, to be set before
 * exec. For printing, the dialog lends itself to the active view as a print source.
 */
#include "history/ui/XRtArch.h"
#include "comm/TpNet.h"
#include "comm/ui/SpinEdit.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "history/TpArchiw.h"
#include "history/ui/MTrendBtn.h"
#include "history/ui/UpDateArch.h"
#include "history/ui/XArchLst.h"
#include "history/ui/XRtArchZakr.h"
#include "platform/DialogCheck.h"
#include "platform/Paths.h"
#include "platform/PlainButton.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/ui/KolorButton.h"
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

const QString kSetFilter = QStringLiteral("zestawy (*.prf)");
const QString kCsvFilter = QStringLiteral("tabelki (*.csv)");

// Written through a temporary file: a failed write leaves what was there. A file that cannot be
// created is passed over silently, as the viewer always did; a write that fails (a full disk) is
// told, the old file kept.
void WriteFile(const QString& path, const QByteArray& bytes, QWidget* parent)
{
    // Set once the callback runs, which tells the two failures apart: a false result with this
    // still false means that no byte was ever tried, and then no prompt appears.
    bool opened = false;
    const bool written = Paths::WriteAtomically(path, [&](QIODevice& out) {
        opened = true;
        // A short write counts as a failure too, as does the -1 that Qt returns on an error.
        return out.write(bytes) == bytes.size();
    });
    if (!written && opened)
        Prompt::Show(QStringLiteral("Nie mogę zapisać pliku: ") + path, Prompt::Ok | Prompt::IconWarning, QString(),
                     parent);
}

}   // namespace

XRtArch::XRtArch(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Archiwizacja"));
    list_ = new QListWidget(this);
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    chart_ = new MTrendBtn(this);
    chart_->setFocusPolicy(Qt::NoFocus);
    chart_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    chart_->setMinimumSize(400, 200);
    chart_->hide();
    // The chart gets raw pointers into the form once, here; later changes are followed by update()
    // alone. So the points are overwritten in place and the sample vector must keep its size,
    // since a reallocation would move the data away from the address given.
    chart_->SetData(form_.points.data(), form_.samples.data());
    chart_->SetColors(XRtArchForm::kColors.data());
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { ShowChart(); });
    connect(chart_, &MTrendBtn::doubleClicked, this, [this] { ShowTable(); });

    year_ = new SpinEdit({XRtArchForm::kMinYear, XRtArchForm::kMaxYear}, this);
    month_ = new SpinEdit({1, 12}, this);
    day_ = new SpinEdit({1, 31}, this);
    year_->Edit()->setMaxLength(4);
    month_->Edit()->setMaxLength(2);
    day_->Edit()->setMaxLength(2);
    read_ = new QPushButton(QStringLiteral("&Wykonaj"), this);
    read_->setDefault(true);

    auto* date = new QGridLayout;
    int column = 0;
    // The buddy sends the label's Alt key to the edit inside the spin control, because the label
    // itself cannot take the focus.
    for (auto [text, spin] : {std::pair{"&rok:", year_}, std::pair{"&miesiąc:", month_}, std::pair{"&dzień:", day_}}) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(spin->Edit());
        date->addWidget(label, 0, column);
        date->addWidget(spin, 1, column);
        ++column;
    }
    date->addWidget(read_, 1, column);

    auto* seriesGrid = new QGridLayout;
    // Series fill two blocks of four rows, the number left of its button. Index 5, the sixth
    // series, goes to row 1, with the number in column 2 and the button in column 3.
    for (int s = 0; s < kSeries; ++s) {
        auto* button = new KolorButton(this);
        button->SetColor(XRtArchForm::kColors[size_t(s)]);
        button->SetText(QStringLiteral("..."));
        // Push buttons in a dialog are auto-default in Qt. Without this, Enter on a focused series
        // button would open the picker instead of running the default read button.
        button->setAutoDefault(false);
        button->setMinimumSize(92, 24);
        series_[size_t(s)] = button;
        auto* number = new QLabel(QString::number(s + 1), this);
        number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        seriesGrid->addWidget(number, s % 4, (s / 4) * 2);
        seriesGrid->addWidget(button, s % 4, (s / 4) * 2 + 1);
        connect(button, &QPushButton::clicked, this, [this, s] { OnSeriesButton(s); });
    }

    loadSet_ = PlainButton(QStringLiteral("&Czytaj Zestaw"), this);
    saveSet_ = PlainButton(QStringLiteral("&Zapisz Zestaw"), this);
    export_ = PlainButton(QStringLiteral("&Eksport"), this);
    print_ = PlainButton(QStringLiteral("&Drukuj"), this);
    toggle_ = PlainButton(QStringLiteral("W&ykres"), this);
    options_ = PlainButton(QStringLiteral("&Opcje"), this);
    net_ = PlainButton(QStringLiteral("&Sieć"), this);
    end_ = PlainButton(QStringLiteral("&Koniec"), this);
    connect(read_, &QPushButton::clicked, this, &XRtArch::ReadDayData);
    connect(loadSet_, &QPushButton::clicked, this, &XRtArch::LoadSet);
    connect(saveSet_, &QPushButton::clicked, this, &XRtArch::SaveSet);
    connect(export_, &QPushButton::clicked, this, &XRtArch::ExportCsv);
    connect(print_, &QPushButton::clicked, this, &XRtArch::OnPrint);
    connect(toggle_, &QPushButton::clicked, this, &XRtArch::OnToggleView);
    connect(options_, &QPushButton::clicked, this, &XRtArch::OnOptions);
    connect(net_, &QPushButton::clicked, this, &XRtArch::OnNet);
    connect(end_, &QPushButton::clicked, this, &QDialog::reject);

    auto* commands = new QHBoxLayout;
    for (QPushButton* b : {loadSet_, saveSet_, export_, print_, toggle_, options_, net_})
        commands->addWidget(b);
    commands->addStretch(1);
    commands->addWidget(end_);

    auto* dateBox = new QVBoxLayout;
    dateBox->addLayout(date);
    dateBox->addStretch(1);
    seriesGrid->setHorizontalSpacing(6);
    // Column 2 holds the numbers of series 5 to 8, so its minimum width also keeps the two blocks
    // of buttons apart.
    seriesGrid->setColumnMinimumWidth(2, 28);
    auto* top = new QHBoxLayout;
    top->addLayout(dateBox);
    top->addSpacing(24);
    top->addLayout(seriesGrid);
    top->addStretch(1);

    auto* view = new QGridLayout;
    view->addWidget(list_, 0, 0);
    // The list and the chart lie in the same grid cell. ShowChart and ShowTable hide one before
    // showing the other, so the visible one gets the whole area.
    view->addWidget(chart_, 0, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(view, 1);
    layout->addLayout(commands);
    resize(900, 600);
}

// The view keeps a plain pointer to its print source. Should it still be this dialog, it is taken
// back here so that the view is not left with a dangling one; another source registered meanwhile
// stays.
XRtArch::~XRtArch()
{
    if (CVitrel2View* view = CVitrel2View::GetActiveView())
        if (view->GetPrintSource(CVitrel2View::PrintArchiveViewer) == this)
            view->SetPrintSource(CVitrel2View::PrintArchiveViewer, nullptr);
}

// Call it before exec: the opening uses the section to decide whether the network button appears,
// and the time to choose the first day.
void XRtArch::SetProject(TpNet* net, int64_t now)
{
    netSection_ = net;
    now_ = now;
}

// A null section is refused before the modal loop, here as well as in exec, since RunModal is
// reached through a service and not directly through exec.
int XRtArch::Run(TpArchiw* archives, TpNet* net, int64_t now, QWidget* parent)
{
    XRtArch viewer(parent);
    viewer.SetArchives(archives);
    viewer.SetProject(net, now);
    if (!archives)
        return QDialog::Rejected;
    return UiServices::Get().RunModal(viewer);
}

int XRtArch::exec()
{
    if (!archives_)
        return QDialog::Rejected;
    // The opening runs once per object, so a second exec, or one after a direct OnInitDialog call,
    // keeps the series and the day as they were.
    if (!initialised_)
        OnInitDialog();
    return QDialog::exec();
}

void XRtArch::OnInitDialog()
{
    initialised_ = true;
    // Empties points, ranges and samples. The title and remarks are not touched by it, nor is the
    // date, which is set further down.
    form_.Clear();
    for (KolorButton* button : series_) {
        button->SetText(QStringLiteral("..."));
        button->setToolTip(QString());
    }
    chart_->hide();
    // The network button needs both a network section and at least one record archived over the
    // network. The cast relies on the section's list holding nothing but Tav_Rekord elements.
    bool network = false;
    if (archives_ && netSection_)
        if (const ElementList* records = archives_->GetRecords())
            for (Tav_Element* item : *records)
                network = network || static_cast<Tav_Rekord*>(item)->IsNetArchive();
    net_->setVisible(network);
    list_->show();
    toggle_->setText(QStringLiteral("W&ykres"));
    options_->hide();
    viewMode_ = 0;
    // A clock never refreshed (the editor) gives the day of the computer's clock.
    const QDate today = QDateTime::fromSecsSinceEpoch(now_ > 0 ? now_ : QDateTime::currentSecsSinceEpoch()).date();
    form_.year = today.year();
    form_.month = today.month();
    form_.day = today.day();
    ShowDate();
    FillList();
}

void XRtArch::ShowDate()
{
    year_->SetValue(form_.year);
    month_->SetValue(form_.month);
    day_->SetValue(form_.day);
}

// The edits are parsed into locals and copied once all three pass, so a bad year cannot leave the
// form with a new day and an old month. The checks stop at the first failure, so one message
// appears at a time.
bool XRtArch::TakeDate()
{
    int day = 0;
    int month = 0;
    int year = 0;
    if (!DialogCheck::IntInRange(day_->Edit(), 1, 31, day) || !DialogCheck::IntInRange(month_->Edit(), 1, 12, month)
        || !DialogCheck::IntInRange(year_->Edit(), XRtArchForm::kMinYear, XRtArchForm::kMaxYear, year))
        return false;
    form_.day = day;
    form_.month = month;
    form_.year = year;
    return true;
}

void XRtArch::ShowLabels()
{
    const QStringList labels = form_.SeriesLabels(archives_, ElementHost::Current().PointValues());
    for (int s = 0; s < kSeries; ++s) {
        series_[size_t(s)]->SetText(labels[s]);
        series_[size_t(s)]->setToolTip(labels[s]);
        series_[size_t(s)]->update();
    }
}

// Rebuilds the list from the form's samples, one row for each minute that has a value. A row's
// index is therefore not the minute: with values at minutes 0 and 90 alone, row 1 is 01 : 30.
void XRtArch::FillList()
{
    list_->clear();
    const QFontMetrics metrics(list_->font());
    // The same few texts come back on every line.
    QHash<QString, int> widths;
    // Measures a text once per call of FillList. The cache lives no longer than that, so it cannot
    // outlast a change of the list's font.
    auto width = [&metrics, &widths](const QString& text) {
        auto it = widths.constFind(text);
        if (it == widths.constEnd())
            it = widths.insert(text, metrics.horizontalAdvance(text));
        return *it;
    };
    AddressSpace* values = ElementHost::Current().PointValues();
    QStringList lines;
    for (int minute : form_.Minutes())
        lines << form_.TableLine(minute, values, width);
    list_->addItems(lines);
}

// A date out of range ends the command before anything is read, and the samples of the last read
// stay. The list is refilled even while the chart covers it, because switching views does not fill
// it and the printed page count comes from its rows.
void XRtArch::ReadDayData()
{
    if (!TakeDate() || !archives_)
        return;
    form_.ReadDay(*archives_);
    if (viewMode_ == 1)
        chart_->SetEndText(form_.DateText());
    chart_->update();
    FillList();
}

// Gives one series another point and renames its button. No samples are read here; that waits for
// ReadDayData. The table comes back whether the picker was accepted or cancelled.
void XRtArch::OnSeriesButton(int series)
{
    if (series < 0 || series >= kSeries)
        return;
    XArchLst picker(archives_, this);
    if (UiServices::Get().RunModal(picker) == QDialog::Accepted) {
        form_.points[size_t(series)] = picker.GetChoice();
        const QString label = form_.SeriesLabel(series, archives_, ElementHost::Current().PointValues());
        series_[size_t(series)]->SetText(label);
        series_[size_t(series)]->setToolTip(label);
        series_[size_t(series)]->update();
    }
    ShowTable();
}

// Besides swapping the widgets it sets viewMode_ to 1, which also makes the print methods print
// the chart. The options button is shown in this view and hidden again by ShowTable.
void XRtArch::ShowChart()
{
    list_->hide();
    chart_->SetStartText(form_.DateText());
    chart_->SetEndText(form_.DateText());
    chart_->show();
    chart_->update();
    viewMode_ = 1;
    toggle_->setText(QStringLiteral("T&abela"));
    options_->show();
}

void XRtArch::ShowTable()
{
    chart_->hide();
    list_->show();
    viewMode_ = 0;
    toggle_->setText(QStringLiteral("W&ykres"));
    options_->hide();
}

void XRtArch::OnToggleView()
{
    if (viewMode_ == 0)
        ShowChart();
    else
        ShowTable();
}

// Starts in the archive section's folder when there is a section. An empty result means cancelled,
// and the callers stop on it without a message.
QString XRtArch::AskFile(bool save, const QString& caption, const QString& suffix, const QString& filter)
{
    QString folder;
    if (archives_)
        archives_->GetDir(folder);
    QFileDialog dialog(this, caption, folder);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    dialog.setNameFilter(filter);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

void XRtArch::SaveSet()
{
    // The date in the edits goes into the form first, so the saved set carries the day shown on
    // screen even when that day has not been read.
    if (!TakeDate())
        return;
    const QString path = AskFile(true, QStringLiteral("Zapisz zestaw pomiarów jako"), QStringLiteral("prf"), kSetFilter);
    if (path.isEmpty())
        return;
    WriteFile(path, form_.ToSet(ElementHost::Current().PointValues()).Write(), this);
}

void XRtArch::LoadSet()
{
    const QString path = AskFile(false, QStringLiteral("Odczytaj zestaw pomiarów"), QStringLiteral("prf"), kSetFilter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // One byte more than the limit is asked for, so a file that is too long shows itself by its
    // length without being loaded whole.
    const QByteArray bytes = file.read(ZestawPomiarow::kMaxFileBytes + 1);
    ZestawPomiarow set;
    // The file is read into a separate set, so a refused one leaves the form, the buttons and the
    // project as they were.
    if (ZestawPomiarow::Read(bytes, set) != ZestawPomiarow::ReadResult::Ok) {
        Prompt::Show(ZestawPomiarow::ReadErrorMessage(), Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    BazaDocument* project = ElementHost::Current().Project();
    AddressSpace* values = project ? &project->Values() : nullptr;
    // The set is fitted to the project before its points are taken over below. Without a project
    // this step is skipped and no range is written to any point.
    ZestawPomiarow::Fit fit;
    if (values)
        fit = set.FitTo(*values);
    form_.points = set.points;
    bool rangesChanged = false;
    if (set.HasRanges()) {
        // The form takes the set's ranges for all series. The project's point takes them too when
        // the series has a point and the fit accepted its range.
        for (int s = 0; s < kSeries; ++s) {
            form_.lower[size_t(s)] = set.lower[size_t(s)];
            form_.upper[size_t(s)] = set.upper[size_t(s)];
            const int32_t point = set.points[size_t(s)];
            if (point < 0 || !values || !fit.rangeOk[size_t(s)])
                continue;
            // The comparison must come before the two setters, or it would find no difference. A
            // point at 0 to 100 with a set giving 0 to 150 marks the project as modified; equal
            // ranges do not.
            if (values->GetMax(point) != set.upper[size_t(s)] || values->GetMin(point) != set.lower[size_t(s)])
                rangesChanged = true;
            values->SetMax(point, set.upper[size_t(s)]);
            values->SetMin(point, set.lower[size_t(s)]);
        }
        form_.title = set.title;
    }
    if (set.HasRemarks())
        form_.remarks = set.remarks;
    // The flag can be true only when values was not null, and that implies a project, so the
    // pointer needs no test of its own here.
    if (rangesChanged)
        project->SetModifiedFlag();
    ShowLabels();
    ShowTable();
    // The rows belonged to the former points. New ones appear with the next ReadDayData.
    list_->clear();
    // The set's own date is not copied into the form, so this puts the form's day back into the
    // edits and drops whatever was typed there since.
    ShowDate();
    chart_->update();
    // The notice comes last, when the window behind it already shows the loaded set.
    if (const QString notice = ZestawPomiarow::FitMessage(fit); !notice.isEmpty())
        Prompt::Show(notice, Prompt::Ok | Prompt::IconWarning, QString(), this);
}

void XRtArch::ExportCsv()
{
    const QString path =
        AskFile(true, QStringLiteral("Zachowaj dane w pliku exportowym"), QStringLiteral("csv"), kCsvFilter);
    if (path.isEmpty())
        return;
    // The export uses the form's samples and date as they stand and does not take the date edits,
    // so a day typed but not taken does not reach the header.
    AddressSpace* values = ElementHost::Current().PointValues();
    WriteFile(path, form_.Csv(form_.SeriesLabels(archives_, values), values), this);
}

void XRtArch::OnPrint()
{
    chart_->SetStartText(form_.DateText());
    chart_->SetEndText(form_.DateText());
    CVitrel2View* view = CVitrel2View::GetActiveView();
    if (!view)
        return;
    // The dialog is the view's print source just for the length of OnFilePrint. Afterwards it is
    // withdrawn, unless something else has taken the place in the meantime.
    view->SetPrintSource(CVitrel2View::PrintArchiveViewer, this);
    view->OnFilePrint();
    if (view->GetPrintSource(CVitrel2View::PrintArchiveViewer) == this)
        view->SetPrintSource(CVitrel2View::PrintArchiveViewer, nullptr);
}

// The chart takes one page. The table's count comes from the list's rows, so 100 rows at 43 a page
// make 3 pages.
void XRtArch::BeginPrinting(QPaintDevice&, PrintInfo& info)
{
    if (viewMode_ == 1) {
        pageCount_ = 1;
    } else {
        linesPerPage_ = XRtArchForm::kLinesPerPage;
        pageCount_ = XRtArchForm::PageCount(list_->count());
    }
    info.maxPage = pageCount_;
}

// Keeps the page number, because PrintPage is given the drawing surface alone. Printing goes on up
// to and including the last page: with 3 pages, page 4 ends it.
void XRtArch::PreparePrintPage(QPaintDevice&, PrintInfo& info)
{
    currentPage_ = info.curPage;
    info.continuePrinting = pageCount_ >= currentPage_;
}

void XRtArch::PrintPage(Dc& dc)
{
    if (viewMode_ == 1) {
        chart_->SetPrintTitle(
            QStringLiteral("%1  :%2 - %3 - %4").arg(form_.title).arg(form_.year).arg(form_.month).arg(form_.day));
        chart_->SetPrintNotes(form_.remarks);
        chart_->PrintChart(dc);
        return;
    }
    AddressSpace* values = ElementHost::Current().PointValues();
    form_.PrintTablePage(dc, currentPage_, form_.SeriesLabels(archives_, values), values);
}

// The options window works on what it is handed, and the title and remarks come back on acceptance
// alone. A cancelled window leaves the form's texts alone.
void XRtArch::OnOptions()
{
    XRtArchZakr options(this);
    options.SetArchives(archives_);
    options.SetData(form_.title, form_.points);
    options.SetRemarks(form_.remarks);
    if (UiServices::Get().RunModal(options) == QDialog::Accepted) {
        form_.title = options.GetTitle();
        form_.remarks = options.GetRemarks();
    }
    // The chart takes the points' ranges anew.
    chart_->update();
    update();
}

// The update window takes both sections by reference, so neither may be null here.
void XRtArch::OnNet()
{
    if (!netSection_ || !archives_)
        return;
    UpDateArch dialog(*netSection_, *archives_, now_, this);
    UiServices::Get().RunModal(dialog);
}
