/*
 * Builds and runs the dialog for one report line on a working copy of its settings. XRapLiniaForm
 * reads the line into settings_ at the start and writes it back in accept(), so cancelling leaves
 * the line untouched. The point and the kind go into settings_ as soon as the user chooses them,
 * while the texts and check boxes are read from their widgets on OK. The project's address space
 * supplies point names, decides which addresses are valid and gives the format for checking a set
 * value.
 */
#include "history/ui/XRapLinia.h"
#include "core/ProjectValues.h"
#include "core/AddressSpace.h"
#include "core/ui/ValueField.h"
#include "core/ui/XBaza.h"
#include "history/Tav_RapLn.h"
#include "platform/UiServices.h"
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Keeps references to the line and the project, so both must outlive the dialog. settings_ is
// filled before the body runs, and the widgets take their first values from it.
XRapLinia::XRapLinia(Tav_RapLn& line, ProjectValues& project, QWidget* parent)
    : QDialog(parent), line_(line), project_(project), settings_(XRapLiniaForm::Read(line))
{
    setWindowTitle(QStringLiteral("Linia raportu"));
    label_ = new QLineEdit(settings_.label, this);
    label_->setMaxLength(XRapLiniaForm::kLabelChars);
    pointButton_ = new QPushButton(QStringLiteral("Argument"), this);
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // open the point picker instead of confirming.
    pointButton_->setAutoDefault(false);
    pointName_ = new QLineEdit(XRapLiniaForm::PointName(settings_.point, project.Values()), this);
    pointName_->setReadOnly(true);
    // The name only mirrors settings_.point, so it takes neither typing nor focus and Tab passes
    // over it.
    pointName_->setFocusPolicy(Qt::NoFocus);
    avg_ = new QCheckBox(QStringLiteral("śred."), this);
    min_ = new QCheckBox(QStringLiteral("min."), this);
    max_ = new QCheckBox(QStringLiteral("max."), this);
    avg_->setChecked(settings_.avg);
    min_->setChecked(settings_.min);
    max_->setChecked(settings_.max);
    auto* kindGroup = new QButtonGroup(this);
    const QString kindNames[3] = { QStringLiteral("z archiwum"), QStringLiteral("bieżąca"), QStringLiteral("operatora") };
    for (int k = 0; k < 3; ++k) {
        kinds_[k] = new QRadioButton(kindNames[k], this);
        // The button id equals the kind number, so idClicked can be stored as it comes. The group
        // also keeps the three radios exclusive.
        kindGroup->addButton(kinds_[k], k);
    }
    // A stored kind outside the three shows no radio and is kept unless one is chosen.
    if (settings_.kind >= 0 && settings_.kind < 3)
        kinds_[settings_.kind]->setChecked(true);
    setFlag_ = new QCheckBox(QStringLiteral("... ustaw na = "), this);
    setFlag_->setChecked(settings_.setFlag);
    setText_ = new QLineEdit(settings_.setText, this);
    setText_->setMaxLength(XRapLiniaForm::kSetTextChars);

    auto* grid = new QGridLayout;
    auto* labelCaption = new QLabel(QStringLiteral("opis:"), this);
    labelCaption->setBuddy(label_);
    grid->addWidget(labelCaption, 0, 0);
    grid->addWidget(label_, 0, 1, 1, 2);
    grid->addWidget(pointButton_, 1, 0);
    grid->addWidget(pointName_, 1, 1, 1, 2);
    auto* kindsBox = new QGroupBox(this);
    auto* kindsLayout = new QVBoxLayout(kindsBox);
    for (QRadioButton* r : kinds_)
        kindsLayout->addWidget(r);
    auto* stats = new QGroupBox(this);
    auto* statsLayout = new QVBoxLayout(stats);
    statsLayout->addWidget(avg_);
    statsLayout->addWidget(min_);
    statsLayout->addWidget(max_);
    grid->addWidget(kindsBox, 2, 0);
    grid->addWidget(stats, 2, 1);
    auto* set = new QHBoxLayout;
    set->addWidget(setFlag_);
    set->addWidget(setText_);
    grid->addLayout(set, 3, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // Connected to this class's accept(), not straight to the base one, so that the value check
    // and the storing run before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &XRapLinia::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pointButton_, &QPushButton::clicked, this, &XRapLinia::OnPoint);
    // idClicked comes from a user's click and not from setChecked, so a stored kind such as 5
    // stays in settings_ until a radio is clicked.
    connect(kindGroup, &QButtonGroup::idClicked, this, [this](int id) { settings_.kind = id; });
}

int XRapLinia::Edit(Tav_RapLn* line, ProjectValues& project, QWidget* parent)
{
    if (!line)
        return 0;
    // The dialog lives on the stack for the length of the modal run; its result has to be read
    // from the line afterwards.
    XRapLinia dialog(*line, project, parent);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}

void XRapLinia::OnPoint()
{
    const Adres picked = XBaza::PickPoint(settings_.point, this);
    // ChoosePoint leaves the point alone when the picker was cancelled, so the name set next is
    // then the same as before.
    XRapLiniaForm::ChoosePoint(picked, project_.Values(), settings_.point);
    pointName_->setText(XRapLiniaForm::PointName(settings_.point, project_.Values()));
}

void XRapLinia::accept()
{
    // A current-value line that sets its point takes a value of the point's format: letters would
    // set nothing when the report is written.
    AddressSpace& values = project_.Values();
    // The check is skipped when the point is unset or not valid in the project, since there is no
    // format to read the text against.
    if (setFlag_->isChecked() && settings_.kind == 1 && settings_.point >= 0 && values.IsValidAddr(settings_.point)) {
        int32_t value = 0;
        // A failed read returns before anything is stored and keeps the dialog open. The number
        // read is used for this check alone; the line gets the text as typed.
        if (!ValueField::Read(setText_, values.GetFormat(settings_.point), value))
            return;
    }
    // Point and kind are not collected here, as OnPoint and the radio handler have already set
    // them.
    settings_.label = label_->text();
    settings_.setText = setText_->text();
    settings_.avg = avg_->isChecked();
    settings_.min = min_->isChecked();
    settings_.max = max_->isChecked();
    settings_.setFlag = setFlag_->isChecked();
    // Store comes before QDialog::accept, so the line is up to date by the time the modal run
    // returns to Edit.
    XRapLiniaForm::Store(settings_, line_);
    QDialog::accept();
}
