/*
 * Edits one alarm definition through working copies. The constructor loads the settings into
 * widgets and members, the buttons change only those, and accept checks the limits and writes
 * everything back in one go. Points are held as addresses, with -1 for none, and the chosen
 * point's format decides how limits are shown and read. Edit wraps this in a modal run and reports
 * whether OK was reached.
 */
#include "history/ui/XAlrProg.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/ProjectValues.h"
#include "core/Tav_String.h"
#include "core/ValueText.h"
#include "core/ui/ValueField.h"
#include "core/ui/XBaza.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "platform/Prompt.h"
#include "platform/UiServices.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XAlrProg::XAlrProg(Tav_Alarm& alarm, TpAlarmy& section, QWidget* parent)
    : QDialog(parent), alarm_(alarm), section_(section)
{
    setWindowTitle(QStringLiteral("Właściwości Alarmu"));
    const Tav_Alarm::Settings s = alarm.GetSettings();
    point_value_ = s.point;
    secondPoint_ = alarm.GetSecondPoint();
    highCheck_ = s.highCheck;
    lowCheck_ = s.lowCheck;

    point_ = new QPushButton(this);
    highLimit_ = new QLineEdit(this);
    lowLimit_ = new QLineEdit(this);
    highText_ = new QLineEdit(s.highText, this);
    lowText_ = new QLineEdit(s.lowText, this);
    priority_ = new QCheckBox(QStringLiteral("wysoki priorytet"), this);
    // Only the value 1 ticks the box, and accept writes back 1 or 0.
    priority_->setChecked(s.priority == 1);
    append_ = new QCheckBox(QStringLiteral("Dodaj wartość punktu do komunikatu:"), this);
    append_->setChecked(alarm.GetAppendValue() == 1);
    second_ = new QPushButton(NameOf(secondPoint_), this);
    group_ = new QComboBox(this);
    group_->setEditable(true);
    // Typed text stays in the edit field and is not added to the drop-down; a new group comes into
    // being only in accept.
    group_->setInsertPolicy(QComboBox::NoInsert);
    QStringList names;
    // The cast is unchecked, so the section's group list must hold nothing but Tav_String
    // elements.
    for (Tav_Element* e : section.GetGroups())
        names << static_cast<Tav_String*>(e)->GetText();
    names.sort(Qt::CaseInsensitive);
    group_->addItems(names);
    group_->setEditText(alarm.GetGroup() >= 0 ? section.GetGroupName(alarm.GetGroup()) : QString());
    high_ = new QPushButton(this);
    low_ = new QPushButton(this);
    high_->setFixedWidth(32);
    low_->setFixedWidth(32);
    highLabel_ = new QLabel(QStringLiteral("Górna granica:"), this);
    lowLabel_ = new QLabel(QStringLiteral("Dolna granica:"), this);

    // Without a point there is no format to show the limits by, so both limit fields stay blank
    // and format_ stays 0.
    if (point_value_ < 0) {
        point_->setText(QStringLiteral("..."));
    } else {
        point_->setText(NameOf(point_value_));
        format_ = section.Project().Values().GetFormat(point_value_);
        highLimit_->setText(FormatValue(s.highLimit, format_));
        lowLimit_->setText(FormatValue(s.lowLimit, format_));
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Punkt:"), this), 0, 0);
    grid->addWidget(point_, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Alarm gdy:"), this), 1, 0);
    auto* checks = new QHBoxLayout;
    checks->addWidget(high_);
    checks->addWidget(new QLabel(QStringLiteral("lub"), this));
    checks->addWidget(low_);
    checks->addStretch(1);
    grid->addLayout(checks, 1, 1, 1, 3);
    grid->addWidget(highLabel_, 2, 0);
    grid->addWidget(highLimit_, 2, 1);
    grid->addWidget(highText_, 2, 2, 1, 2);
    grid->addWidget(lowLabel_, 3, 0);
    grid->addWidget(lowLimit_, 3, 1);
    grid->addWidget(lowText_, 3, 2, 1, 2);
    grid->addWidget(priority_, 4, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("grupa:"), this), 4, 2);
    grid->addWidget(group_, 4, 3);
    grid->addWidget(append_, 5, 0, 1, 2);
    grid->addWidget(second_, 5, 2, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    for (QPushButton* b : {point_, second_, high_, low_})
        b->setAutoDefault(false);

    connect(buttons, &QDialogButtonBox::accepted, this, &XAlrProg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(point_, &QPushButton::clicked, this, &XAlrProg::OnPoint);
    connect(second_, &QPushButton::clicked, this, &XAlrProg::OnSecondPoint);
    connect(high_, &QPushButton::clicked, this, [this] {
        // Flips the working flag between 0 and 1; the alarm itself is not touched until accept.
        highCheck_ = highCheck_ ? 0 : 1;
        ShowChecks();
    });
    connect(low_, &QPushButton::clicked, this, [this] {
        lowCheck_ = lowCheck_ ? 0 : 1;
        ShowChecks();
    });
    connect(append_, &QCheckBox::toggled, second_, &QWidget::setVisible);
    // toggled fires only on a change, and the box was set before the connection, so the first
    // state has to be applied by hand.
    second_->setVisible(append_->isChecked());
    ShowChecks();
}

int XAlrProg::Edit(Tav_Alarm* alarm, TpAlarmy& section, QWidget* parent)
{
    // A null alarm gives 0, the same answer as a cancelled dialog.
    if (!alarm)
        return 0;
    XAlrProg dialog(*alarm, section, parent);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? 1 : 0;
}

// Gives the text for a point button; a negative address and one the address space does not accept
// both show as "...".
QString XAlrProg::NameOf(int32_t address) const
{
    if (address < 0)
        return QStringLiteral("...");
    AddressSpace& values = section_.Project().Values();
    return values.IsValidAddr(address) ? values.GetAddrName(address) : QStringLiteral("...");
}

// Brings the two buttons and their rows in line with the flags. Hidden fields keep their text, so
// switching a check off and on again brings back what was typed.
void XAlrProg::ShowChecks()
{
    high_->setText(highCheck_ ? QStringLiteral(">") : QString());
    low_->setText(lowCheck_ ? QStringLiteral("<") : QString());
    for (QWidget* w : std::initializer_list<QWidget*>{highLabel_, highLimit_, highText_})
        w->setVisible(highCheck_ != 0);
    for (QWidget* w : std::initializer_list<QWidget*>{lowLabel_, lowLimit_, lowText_})
        w->setVisible(lowCheck_ != 0);
}

void XAlrProg::OnPoint()
{
    const Adres picked = XBaza::PickPoint(point_value_, this);
    if (picked < 0) {
        // Cancel, or no point chosen: the button says so, the point stays.
        point_->setText(point_value_ >= 0 ? NameOf(point_value_) : QStringLiteral("..."));
        return;
    }
    AddressSpace& values = section_.Project().Values();
    // A valid pick replaces address, name and format together. The limit fields are not rewritten,
    // so accept reads their old text by the new format.
    if (values.IsValidAddr(picked)) {
        point_value_ = picked;
        point_->setText(values.GetAddrName(picked));
        format_ = values.GetFormat(picked);
    } else {
        // An address that is not valid clears the point, unlike a cancel, which keeps it.
        point_value_ = -1;
        point_->setText(QStringLiteral("..."));
    }
}

void XAlrProg::OnSecondPoint()
{
    // The picker gets -1 here whatever second point is set; a cancel leaves that point alone.
    const Adres picked = XBaza::PickPoint(-1, this);
    if (picked < 0)
        return;
    AddressSpace& values = section_.Project().Values();
    secondPoint_ = values.IsValidAddr(picked) ? picked : -1;
    second_->setText(NameOf(secondPoint_));
}

// Collects everything in a local Settings first. A checked limit that cannot be read returns
// before the first setter, so the alarm stays unchanged and the dialog open.
void XAlrProg::accept()
{
    Tav_Alarm::Settings s;
    s.highCheck = highCheck_;
    s.lowCheck = lowCheck_;
    s.priority = priority_->isChecked() ? 1 : 0;
    s.point = point_value_;
    // A limit that is checked must be a number of the point's format ("abc" is no 0 that fires the
    // alarm at once); a limit not checked keeps its value unless a number was typed.
    const Tav_Alarm::Settings before = alarm_.GetSettings();
    // The stored limits go in first, so an unchecked field that holds no number leaves the old
    // value standing.
    s.highLimit = before.highLimit;
    s.lowLimit = before.lowLimit;
    // Each field is paired with the address of its limit in s, so the loop writes straight into
    // the settings.
    const std::pair<QLineEdit*, int32_t*> limits[] = {{highLimit_, &s.highLimit}, {lowLimit_, &s.lowLimit}};
    for (const auto& [field, limit] : limits) {
        const bool checked = (field == highLimit_ ? highCheck_ : lowCheck_) != 0;
        if (checked) {
            // With high checked and low not, "abc" in the high field stops the OK, while "abc" in
            // the low field is passed over.
            if (!ValueField::Read(field, format_, *limit))
                return;
        } else {
            ValueText::Read(format_, field->text(), *limit);
        }
    }
    s.highText = highText_->text();
    s.lowText = lowText_->text();
    alarm_.SetSettings(s);
    alarm_.SetSecondPoint(secondPoint_);
    alarm_.SetAppendValue(append_->isChecked() ? 1 : 0);
    // An empty group text makes no group (the definition is in none).
    const QString group = group_->currentText();
    // Text of spaces alone counts as empty and gives -1; other text goes to AddGroup untrimmed,
    // and the id returned becomes the alarm's group.
    alarm_.SetGroup(group.trimmed().isEmpty() ? -1 : section_.AddGroup(group));
    QDialog::accept();
}
