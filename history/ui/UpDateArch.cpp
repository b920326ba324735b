/*
 * Asks for a start date and has the network archives fetched again from it. The constructor fills
 * year, month and day from UpDateArchForm::Opening; accept checks the fields, turns them into a
 * time, stores it in the network section and only then asks the archive section to fetch. A
 * refused entry leaves the dialog open and both sections untouched.
 */
#include "history/ui/UpDateArch.h"
#include "comm/TpNet.h"
#include "comm/ui/SpinEdit.h"
#include "history/TpArchiw.h"
#include "history/ui/UpDateArchForm.h"
#include "platform/DialogCheck.h"
#include "platform/Prompt.h"
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

UpDateArch::UpDateArch(TpNet& net, TpArchiw& archives, int64_t now, QWidget* parent)
    : QDialog(parent), net_(net), archives_(archives)
{
    setWindowTitle(QStringLiteral("Pobieranie danych archiwalnych z sieci"));
    year_ = new SpinEdit(UpDateArchForm::kYear, this);
    month_ = new SpinEdit(UpDateArchForm::kMonth, this);
    day_ = new SpinEdit(UpDateArchForm::kDay, this);

    auto* fields = new QGridLayout;
    int column = 0;
    for (auto [text, spin] : { std::pair { "&rok:", year_ }, std::pair { "&miesiąc:", month_ },
                               std::pair { "&dzień:", day_ } }) {
        auto* label = new QLabel(QString::fromUtf8(text), this);
        label->setBuddy(spin->Edit());
        fields->addWidget(label, 0, column);
        fields->addWidget(spin, 1, column);
        ++column;
    }
    year_->Edit()->setMaxLength(4);
    month_->Edit()->setMaxLength(2);
    day_->Edit()->setMaxLength(2);

    auto* buttons = new QDialogButtonBox(this);
    fetch_ = buttons->addButton(QStringLiteral("Pobierz"), QDialogButtonBox::AcceptRole);
    fetch_->setDefault(true);
    buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &UpDateArch::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &UpDateArch::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Pobieranie danych archiwalnych od dnia:"), this));
    layout->addLayout(fields);
    layout->addWidget(buttons);

    // A stored fetch time of 0 means none was set, and the fields then show the day of now.
    const UpDateArchForm::Date date = UpDateArchForm::Opening(net_.GetArchiveFetchTime(), now);
    year_->SetValue(date.year);
    month_->SetValue(date.month);
    day_->SetValue(date.day);
    year_->Edit()->setFocus();
}

void UpDateArch::accept()
{
    UpDateArchForm::Date date;
    // The || chain stops at the first field that fails, so the user is held at one field at a
    // time.
    if (!DialogCheck::IntInRange(year_->Edit(), UpDateArchForm::kYear.min, UpDateArchForm::kYear.max, date.year)
        || !DialogCheck::IntInRange(month_->Edit(), UpDateArchForm::kMonth.min, UpDateArchForm::kMonth.max, date.month)
        || !DialogCheck::IntInRange(day_->Edit(), UpDateArchForm::kDay.min, UpDateArchForm::kDay.max, date.day))
        return;
    int64_t time = 0;
    // The ranges alone do not settle the date. 31 April passes them and becomes 1 May, while 1
    // January 2040 is about 2.2 billion seconds, above 2^31, so its low 32 bits are negative and
    // it is refused here.
    if (!UpDateArchForm::ToTime(date, time)) {
        Prompt::Show(UpDateArchForm::BadDateMessage(), Prompt::Ok | Prompt::IconWarning, QString(), this);
        return;
    }
    net_.SetArchiveFetchTime(time);
    archives_.FetchNetArchivesAgain();
    QDialog::accept();
}
