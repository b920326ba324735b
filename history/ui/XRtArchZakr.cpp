/*
 * Edits a chart's title, its remarks and the ranges of up to eight points in one modal dialog. The
 * caller hands in its data first; exec then fills the controls through OnInitDialog, and accept
 * checks every text before it writes anything. The row number ties the parts together: points_,
 * the swatches and the two edits of a row share one index, and a negative point marks an unused
 * row. Ranges go straight into the project's values on OK, while title and remarks only reach the
 * members, from which the caller has to fetch them. Cancelling leaves both as they were.
 */
#include "history/ui/XRtArchZakr.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/FormatPkt.h"
#include "core/ValueText.h"
#include "history/TpArchiw.h"
#include "history/ui/XRtArchForm.h"
#include "platform/DialogCheck.h"
#include "platform/PlainButton.h"
#include "screens/ElementHost.h"
#include "screens/ui/KolorButton.h"
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

namespace {

// A range text is converted in a buffer of this many characters in all.
constexpr int kRangeChars = 31;

// Pairs with RemarksFromEdit: "a\r\nb" is edited as "a\nb" and comes back as "a\r\nb". A lone "\n"
// passes through here and leaves the dialog as "\r\n".
QString RemarksForEdit(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

// Expects bare "\n" breaks, as toPlainText gives them; a "\r\n" passed in would grow to "\r\r\n".
QString RemarksFromEdit(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n")); }

}   // namespace

XRtArchZakr::XRtArchZakr(QWidget* parent) : QDialog(parent)
{
    // The array has no initialiser in the class, so without this an OnInitDialog before SetData
    // would look up random point numbers.
    points_.fill(-1);
    setWindowTitle(QStringLiteral("Opcje wykresów"));
    titleEdit_ = new QLineEdit(this);
    auto* titleLabel = new QLabel(QStringLiteral("&Tytuł:"), this);
    titleLabel->setBuddy(titleEdit_);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("dół:"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("góra:"), this), 0, 2);
    for (int s = 0; s < kSeries; ++s) {
        auto* swatch = new KolorButton(this);
        swatch->SetColor(XRtArchForm::kColors[size_t(s)]);
        swatch->SetText(QStringLiteral("..."));
        // The swatch only shows a series' colour and label here and has no click handler, so Tab
        // skips it and goes from edit to edit.
        swatch->setFocusPolicy(Qt::NoFocus);
        swatch->setMinimumSize(90, 22);
        swatches_[size_t(s)] = swatch;
        lower_[size_t(s)] = new QLineEdit(this);
        upper_[size_t(s)] = new QLineEdit(this);
        for (QLineEdit* edit : {lower_[size_t(s)], upper_[size_t(s)]}) {
            // 31 - 4 = 27 characters at most, which keeps typed text below the cut that RangeValue
            // makes at 31.
            edit->setMaxLength(kRangeChars - 4);
            edit->setMaximumWidth(90);
        }
        grid->addWidget(swatch, s + 1, 0);
        grid->addWidget(lower_[size_t(s)], s + 1, 1);
        grid->addWidget(upper_[size_t(s)], s + 1, 2);
    }

    remarksEdit_ = new QPlainTextEdit(this);
    // Tab moves on to the buttons instead of being typed into the remarks.
    remarksEdit_->setTabChangesFocus(true);
    auto* remarksLabel = new QLabel(QStringLiteral("&Uwagi:"), this);
    remarksLabel->setBuddy(remarksEdit_);

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = PlainButton(QStringLiteral("Anuluj"), this);
    buttons->addButton(cancel_, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XRtArchZakr::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XRtArchZakr::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(titleLabel);
    top->addWidget(titleEdit_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addWidget(remarksLabel);
    layout->addWidget(remarksEdit_, 1);
    layout->addWidget(buttons);
    resize(360, 520);
}

void XRtArchZakr::SetData(const QString& title, const std::array<int32_t, kSeries>& points)
{
    title_ = title;
    points_ = points;
}

void XRtArchZakr::SetRemarks(const QString& remarks) { remarks_ = remarks; }

// Needs SetData, SetRemarks and SetArchives to have run, since it copies their values into the
// controls. Calling it again discards what the user has typed.
void XRtArchZakr::OnInitDialog()
{
    initialised_ = true;
    AddressSpace* values = ElementHost::Current().PointValues();
    titleEdit_->setText(title_);
    remarksEdit_->setPlainText(RemarksForEdit(remarks_));
    for (int s = 0; s < kSeries; ++s) {
        const int32_t point = points_[size_t(s)];
        QLineEdit* lower = lower_[size_t(s)];
        QLineEdit* upper = upper_[size_t(s)];
        QString label = QStringLiteral("...");
        // An unused row, or a dialog run with no point values at hand, gets empty, greyed edits
        // and keeps the "..." label.
        if (point < 0 || !values) {
            lower->clear();
            upper->clear();
            lower->setEnabled(false);
            upper->setEnabled(false);
        } else {
            label = XRtArchForm::LabelOf(point, archives_, values);
            const int format = values->GetFormat(point);
            // The texts are written in the point's own format, the same one accept passes to
            // RangeValue to read them back.
            upper->setText(FormatValue(values->GetMax(point), format));
            lower->setText(FormatValue(values->GetMin(point), format));
            lower->setEnabled(true);
            upper->setEnabled(true);
        }
        swatches_[size_t(s)]->SetText(label);
        swatches_[size_t(s)]->setToolTip(label);
    }
    titleEdit_->setFocus();
}

// Works in two steps: the text must read as a number of the format, then the number must lie
// within -32768 to 32767. On refusal only message is set and value keeps what it held.
bool XRtArchZakr::RangeValue(const QString& text, int format, int32_t& value, QString& message)
{
    // Read into 32 bits so that a number too large for 16 bits, such as 40000, is still seen whole
    // and can be refused by the check below.
    int32_t read = 0;
    // "abc" is no range of 0 .. 0: what is not a number of the format is refused as such.
    if (!ValueText::Read(format, text.left(kRangeChars), read)) {
        message = ValueText::UnreadableMessage(format);
        return false;
    }
    if (read < std::numeric_limits<int16_t>::min()
        || read > std::numeric_limits<int16_t>::max()) {
        const bool decimals = format >= FORMAT_1_MIEJSCE && format <= FORMAT_3_MIEJSCA;
        // With a decimal format the bounds are written by FormatValue, so the message shows them
        // in the same notation as the edits; other formats get the plain integers.
        message = decimals ? QStringLiteral("Wprowadź liczbę z zakresu od %1 do %2.")
                                 .arg(FormatValue(std::numeric_limits<int16_t>::min(), format),
                                      FormatValue(std::numeric_limits<int16_t>::max(), format))
                           : DialogCheck::RangeMessage(std::numeric_limits<int16_t>::min(),
                                                       std::numeric_limits<int16_t>::max());
        return false;
    }
    value = read;
    return true;
}

// Fills the controls unless OnInitDialog has already run, so a caller may prepare the dialog and
// adjust its controls before running it. Showing the dialog by other means than exec does not fill
// it.
int XRtArchZakr::exec()
{
    if (!initialised_)
        OnInitDialog();
    return QDialog::exec();
}

// Runs in three stages: check the title and all ranges, store the ranges, then take over title and
// remarks and close. A refusal in the first stage returns with the dialog still open and nothing
// changed.
void XRtArchZakr::accept()
{
    QString title;
    if (!DialogCheck::MaxChars(titleEdit_, kMaxTitle, title))
        return;
    BazaDocument* project = ElementHost::Current().Project();
    // Without a project both loops below are skipped, yet title and remarks are still taken and
    // the dialog closes.
    AddressSpace* values = project ? &project->Values() : nullptr;
    // Every range is checked before any is stored.
    std::array<int32_t, kSeries> lower{};
    // Filled by the checking loop and read by the storing loop; entries of unused rows stay 0 and
    // are not stored.
    std::array<int32_t, kSeries> upper{};
    for (int s = 0; values && s < kSeries; ++s) {
        const int32_t point = points_[size_t(s)];
        if (point < 0)
            continue;
        const int format = values->GetFormat(point);
        QString message;
        // The upper edit is checked before the lower one, row by row, and the first bad text ends
        // the check, so the user gets one message at a time.
        if (!RangeValue(upper_[size_t(s)]->text(), format, upper[size_t(s)], message)) {
            DialogCheck::Refuse(upper_[size_t(s)], message);
            return;
        }
        if (!RangeValue(lower_[size_t(s)]->text(), format, lower[size_t(s)], message)) {
            DialogCheck::Refuse(lower_[size_t(s)], message);
            return;
        }
    }
    bool changed = false;
    for (int s = 0; values && s < kSeries; ++s) {
        const int32_t point = points_[size_t(s)];
        if (point < 0)
            continue;
        // The comparison has to come before the two setters, which overwrite the old range it
        // looks at.
        if (values->GetMax(point) != upper[size_t(s)] || values->GetMin(point) != lower[size_t(s)])
            changed = true;
        values->SetMax(point, upper[size_t(s)]);
        values->SetMin(point, lower[size_t(s)]);
    }
    // OK with unaltered ranges leaves the project's modified state alone; a new title or new
    // remarks do not count here, as they are not stored in the project by this dialog.
    if (changed)
        project->SetModifiedFlag();
    // Set only after every check has passed, so GetTitle and GetRemarks keep the former texts
    // while the dialog is being refused.
    title_ = title;
    remarks_ = RemarksFromEdit(remarksEdit_->toPlainText());
    QDialog::accept();
}
