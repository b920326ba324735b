/*
 * Edits one report: its header fields and its list of lines. The two parts are stored differently.
 * Line actions go through form_ and change the report at once, after which FillLines rebuilds the
 * list, while the header fields and the two points wait in widgets and members until accept.
 * Closing the dialog without OK therefore drops the header changes but keeps the line changes.
 * ShowPeriod keeps the hour and day fields in step with the chosen period.
 */
#include "history/ui/XRap.h"
#include "core/AddressSpace.h"
#include "core/ProjectValues.h"
#include "core/ui/XBaza.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "history/ui/XRapLinia.h"
#include "history/ui/XRapLiniaForm.h"
#include "platform/DialogCheck.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The start and end points are copied into members here so that picking does not touch the report
// before OK. The report and the section are held by reference and must outlive the dialog.
XRap::XRap(Tav_Raport& report, TpRaporty& section, int selectLine, QWidget* parent)
    : QDialog(parent), report_(report), section_(section), form_(report, section),
      startPoint_(report.GetStartPoint()), endPoint_(report.GetEndPoint())
{
    setWindowTitle(QStringLiteral("Edycja raportu"));
    AddressSpace& values = section.Project().Values();
    name_ = new QLineEdit(report.GetName(), this);
    name_->setMaxLength(XRapForm::kNameChars);
    title_ = new QLineEdit(report.GetTitle(), this);
    title_->setMaxLength(XRapForm::kTitleChars);
    period_ = new QComboBox(this);
    // The position of an entry is the period value stored in the report, so reordering or
    // inserting entries would change what existing reports mean.
    period_->addItems({ QStringLiteral("sterowany"), QStringLiteral("8 godzin"), QStringLiteral("1 doba"),
                        QStringLiteral("1 tydzień"), QStringLiteral("1 miesiąc"), QStringLiteral("1 rok"),
                        QStringLiteral("1 godzina") });
    // A stored period outside 0 to 6 shows no entry; accept then leaves it alone unless the user
    // picks one.
    period_->setCurrentIndex(report.GetPeriod() >= 0 && report.GetPeriod() <= 6 ? report.GetPeriod() : -1);
    manual_ = new QRadioButton(QStringLiteral("ręczny"), this);
    auto_ = new QRadioButton(QStringLiteral("auto"), this);
    auto* modes = new QButtonGroup(this);
    modes->addButton(manual_, 0);
    modes->addButton(auto_, 1);
    // Any other mode leaves both buttons unchecked, and accept then keeps the stored mode.
    if (report.GetMode() == Tav_Raport::Manual)
        manual_->setChecked(true);
    else if (report.GetMode() == Tav_Raport::Automatic)
        auto_->setChecked(true);
    hour_ = new QLineEdit(QString::number(report.GetStartHour()), this);
    hour_->setMaxLength(2);
    dayLabel_ = new QLabel(this);
    day_ = new QLineEdit(QString::number(report.GetDayCount()), this);
    day_->setMaxLength(2);
    notice_ = new QLabel(this);
    notice_->setStyleSheet(QStringLiteral("color: red"));
    startButton_ = new QPushButton(QStringLiteral("Początek"), this);
    startName_ = new QLineEdit(XRapLiniaForm::PointName(startPoint_, values), this);
    endButton_ = new QPushButton(QStringLiteral("Koniec"), this);
    endName_ = new QLineEdit(XRapLiniaForm::PointName(endPoint_, values), this);
    for (QLineEdit* e : { startName_, endName_ }) {
        e->setReadOnly(true);
        // The names are display only: they change through the pick buttons, and Tab skips them.
        e->setFocusPolicy(Qt::NoFocus);
    }
    lines_ = new QListWidget(this);
    newLine_ = new QPushButton(QStringLiteral("Nowa linia"), this);
    insertLine_ = new QPushButton(QStringLiteral("Wstaw linię"), this);
    deleteLine_ = new QPushButton(QStringLiteral("Usuń linię"), this);
    up_ = new QPushButton(QStringLiteral("w górę"), this);
    down_ = new QPushButton(QStringLiteral("w dół"), this);
    first_ = new QPushButton(QStringLiteral("na początek"), this);
    last_ = new QPushButton(QStringLiteral("na koniec"), this);
    copy_ = new QPushButton(QStringLiteral("Kopiuj"), this);
    paste_ = new QPushButton(QStringLiteral("Wklej"), this);
    // Leaves Enter to OK when one of these buttons has the focus.
    for (QPushButton* b : { startButton_, endButton_, newLine_, insertLine_, deleteLine_, up_, down_, first_, last_,
                            copy_, paste_ })
        b->setAutoDefault(false);

    auto* grid = new QGridLayout;
    auto caption = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(caption(QStringLiteral("nazwa:"), name_), 0, 0);
    grid->addWidget(name_, 0, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("tytuł: "), title_), 1, 0);
    grid->addWidget(title_, 1, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("okres:"), period_), 2, 0);
    grid->addWidget(period_, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("tryb:"), this), 2, 2);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(manual_);
    modeRow->addWidget(auto_);
    grid->addLayout(modeRow, 2, 3);
    grid->addWidget(caption(QStringLiteral("godz.:"), hour_), 3, 0);
    grid->addWidget(hour_, 3, 1);
    dayLabel_->setBuddy(day_);
    grid->addWidget(dayLabel_, 3, 2);
    grid->addWidget(day_, 3, 3);
    grid->addWidget(notice_, 4, 0, 1, 4);
    grid->addWidget(startButton_, 5, 0);
    grid->addWidget(startName_, 5, 1);
    grid->addWidget(endButton_, 5, 2);
    grid->addWidget(endName_, 5, 3);
    auto* lineButtons = new QGridLayout;
    QPushButton* const order[] = { newLine_, insertLine_, deleteLine_, up_, down_, first_, last_, copy_, paste_ };
    int row = 0;
    for (QPushButton* b : order)
        lineButtons->addWidget(b, row++, 0);
    // After the loop row is one past the last button, so the empty row below takes the spare
    // height and the buttons stay together at the top.
    lineButtons->setRowStretch(row, 1);
    auto* linesRow = new QHBoxLayout;
    linesRow->addWidget(lines_, 1);
    linesRow->addLayout(lineButtons);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(linesRow, 1);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &XRap::accept);
    // Connected only after the fields got their first values, so those did not trigger it; the
    // constructor calls ShowPeriod once at its end.
    connect(period_, &QComboBox::currentIndexChanged, this, &XRap::ShowPeriod);
    connect(day_, &QLineEdit::textChanged, this, &XRap::ShowPeriod);
    connect(startButton_, &QPushButton::clicked, this, [this] { PickPoint(startPoint_, startName_); });
    connect(endButton_, &QPushButton::clicked, this, [this] { PickPoint(endPoint_, endName_); });
    connect(lines_, &QListWidget::itemDoubleClicked, this, &XRap::EditSelectedLine);
    connect(newLine_, &QPushButton::clicked, this, [this] { NewLine(false); });
    connect(insertLine_, &QPushButton::clicked, this, [this] { NewLine(true); });
    // The form returns the row to select after the deletion, and FillLines takes it. Without a
    // selected line nothing happens.
    connect(deleteLine_, &QPushButton::clicked, this, [this] {
        if (SelectedId() >= 0)
            FillLines(form_.DeleteLine(SelectedId()));
    });
    // The four moves share one shape, taking a line id and returning the row to select, so one
    // handler serves them through a member pointer.
    const std::pair<QPushButton*, int (XRapForm::*)(int)> moves[] = {
        { up_, &XRapForm::MoveUp }, { down_, &XRapForm::MoveDown },
        { first_, &XRapForm::MoveFirst }, { last_, &XRapForm::MoveLast } };
    // The pointer is copied into the handler, because the table is gone when the constructor
    // returns.
    for (const auto& entry : moves)
        connect(entry.first, &QPushButton::clicked, this, [this, move = entry.second] {
            if (SelectedId() >= 0)
                FillLines((form_.*move)(SelectedId()));
        });
    connect(copy_, &QPushButton::clicked, this, [this] {
        if (SelectedId() >= 0)
            form_.CopyLine(SelectedId());
    });
    // Unlike the other line actions, pasting also runs with no line selected, passing -1. A
    // negative result means there is no row to show, and the list is left as it is.
    connect(paste_, &QPushButton::clicked, this, [this] {
        const int at = form_.PasteLine(SelectedId());
        if (at >= 0)
            FillLines(at);
    });

    // Comes after all widgets exist; selectLine is a row, not a line id.
    FillLines(selectLine);
    ShowPeriod();
}

int XRap::Edit(Tav_Raport* report, TpRaporty& section, int selectLine, QWidget* parent)
{
    if (!report)
        return 0;
    XRap dialog(*report, section, selectLine, parent);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}

// An item can be current without being selected, and such a line must not be acted on, so both are
// tested. The result is the line's id, or -1.
int XRap::SelectedId() const
{
    const QListWidgetItem* item = lines_->currentItem();
    return item && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

// Clearing the list also loses the selection, so callers work out the row to select beforehand and
// pass it in.
void XRap::FillLines(int select)
{
    lines_->clear();
    // Numbers the lines before they are described, so that the texts can show the new numbers.
    form_.NumberLines();
    if (ElementList* lines = report_.GetLines())
        for (Tav_Element* item : *lines) {
            QString text;
            static_cast<Tav_RapLn*>(item)->Describe(text, section_.Project());
            auto* row = new QListWidgetItem(text, lines_);
            // The id and not the row is kept, since a row changes when lines are moved, inserted
            // or deleted.
            row->setData(Qt::UserRole, item->GetId());
        }
    // With 3 lines, 0 to 2 select a row; -1 or 3 leaves nothing selected.
    if (select >= 0 && select < lines_->count())
        lines_->setCurrentRow(select);
}

// Runs on each change of the period and of the day text, as the notice depends on both.
void XRap::ShowPeriod()
{
    const int period = period_->currentIndex();
    hour_->setEnabled(XRapForm::HourEnabled(period));
    day_->setEnabled(XRapForm::DayEnabled(period));
    dayLabel_->setText(XRapForm::DayLabel(period));
    bool ok = false;
    // Text that is no number, the empty field included, reaches the notice as -1 and not as the 0
    // that toInt returns on failure.
    const int day = day_->text().trimmed().toInt(&ok);
    const QString notice = XRapForm::WeekdayNotice(period, ok ? day : -1);
    notice_->setText(notice);
    notice_->setVisible(!notice.isEmpty());
}

// The reference is startPoint_ or endPoint_: its old value is given to the picker and the result
// written back to it. The name is then derived from the value kept, whatever was picked.
void XRap::PickPoint(int32_t& point, QLineEdit* name)
{
    AddressSpace& values = section_.Project().Values();
    XRapLiniaForm::ChoosePoint(XBaza::PickPoint(point, this), values, point);
    name->setText(XRapLiniaForm::PointName(point, values));
}

// afterSelected is the "Wstaw linię" case and needs a selected line. "Nowa linia" ignores the
// selection and passes -1 to AddLine.
void XRap::NewLine(bool afterSelected)
{
    const int after = SelectedId();
    if (afterSelected && after < 0)
        return;
    // The line is edited as a local object first, so cancelling its dialog leaves the report
    // untouched.
    Tav_RapLn line;
    if (XRapLinia::Edit(&line, section_.Project(), this))
        FillLines(form_.AddLine(line, afterSelected ? after : -1));
}

// Edits the report's own line object in place. The row is looked up again from the id for
// FillLines.
void XRap::EditSelectedLine()
{
    const int id = SelectedId();
    Tav_RapLn* line = form_.LineById(id);
    if (line && XRapLinia::Edit(line, section_.Project(), this))
        FillLines(form_.IndexOf(id));
}

// Both checks come before the first setter, so a refusal leaves the header fields of the report
// unchanged and the dialog open.
void XRap::accept()
{
    const int period = period_->currentIndex();
    const QString problem = XRapForm::Confirm(period, hour_->text(), day_->text());
    if (!problem.isEmpty()) {
        Prompt::Show(problem, Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    // Cut before the check, so that the comparison uses the name as it will be stored.
    const QString name = name_->text().left(XRapForm::kNameChars);
    if (const QString refused = XRapForm::CheckName(name, &section_, &report_); !refused.isEmpty()) {
        DialogCheck::Refuse(name_, refused);
        return;
    }
    report_.SetName(name);
    report_.SetTitle(title_->text().left(XRapForm::kTitleChars));
    // Index -1 means that no period is chosen, and the report keeps the one it had.
    if (period >= 0)
        report_.SetPeriod(period);
    if (manual_->isChecked())
        report_.SetMode(Tav_Raport::Manual);
    else if (auto_->isChecked())
        report_.SetMode(Tav_Raport::Automatic);
    // An hour or day that the period does not use is not stored, so the report keeps its earlier
    // value. Trimming matches ShowPeriod: " 7" is read as 7.
    if (XRapForm::HourEnabled(period))
        report_.SetStartHour(hour_->text().trimmed().toInt());
    if (XRapForm::DayEnabled(period))
        report_.SetDayCount(day_->text().trimmed().toInt());
    // Only now do the picked points reach the report.
    report_.SetStartPoint(startPoint_);
    report_.SetEndPoint(endPoint_);
    QDialog::accept();
}
