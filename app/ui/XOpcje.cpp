/*
 * Shows the project's options as a sheet of tabs working on one shared OptionsForm. The sheet
 * fills the form from the document first, then builds the pages, which keep a reference to the
 * form and set their widgets from it. OK calls Store on the pages that were shown; each checks its
 * fields and writes them into the form, and the form is applied to the document only when none
 * refused. The actions and the language go into the form as soon as they are edited, without
 * waiting for Store. Cancel drops the form together with the sheet.
 */
#include "app/ui/XOpcje.h"
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/ui/PasswordField.h"
#include "platform/Dc.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"
#include "screens/ui/KolorButton.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

namespace {
// The largest grid step accepted. It is the limit of int32_t, so the casts in XPSiatka::Store lose
// nothing.
constexpr int32_t kMaxGridStep = std::numeric_limits<int32_t>::max();

// The form keeps its switches as numbers: the pages write 0 or 1 and show whatever is not 0 as
// ticked.
int32_t CheckedFlag(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }
}

// ---- "Ogólne" ----

XPOgolne::XPOgolne(OptionsForm& form, QWidget* parent) : XOpcjePage(form, parent)
{
    title_ = new QLineEdit(form_.title, this);
    actions_ = new QListWidget(this);
    actions_->addItems({OptionsForm::kHelpLine, OptionsForm::kCloseLine});
    // At most four lines high. The items must be in before this, as an empty list gives -1 for the
    // height of a row.
    actions_->setMaximumHeight(actions_->sizeHintForRow(0) * 4);
    // The row number is all that EditAction gets to tell the actions apart, so the order of the
    // lines added above must not change on its own.
    connect(actions_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { form_.EditAction(actions_->row(item)); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("nazwa aplikacji:"), title_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("Akcje na zdarzenia:"), this));
    layout->addWidget(actions_);
    layout->addStretch();
    setTabOrder(title_, actions_);
}

bool XPOgolne::Store()
{
    // Only the title is taken here: the actions were already edited in the form by the double
    // click. Nothing can be refused, so the page always passes.
    form_.title = title_->text();
    return true;
}

// ---- "Siatka" ----

XPSiatka::XPSiatka(OptionsForm& form, QWidget* parent) : XOpcjePage(form, parent)
{
    visible_ = new QCheckBox(QStringLiteral("Siatka widoczna"), this);
    visible_->setChecked(form_.gridVisible != 0);
    snap_ = new QCheckBox(QStringLiteral("Przyciąganie do siatki"), this);
    snap_->setChecked(form_.snap != 0);
    stepX_ = new QLineEdit(QString::number(form_.gridStepX), this);
    stepY_ = new QLineEdit(QString::number(form_.gridStepY), this);
    for (QLineEdit* step : {stepX_, stepY_})
        step->setMaximumWidth(100);
    type_ = new QComboBox(this);
    type_->addItems(OptionsForm::kGridTypes);
    // A type missing from the list gives index -1, which leaves the combo without a choice; Store
    // then writes an empty type.
    type_->setCurrentIndex(int(OptionsForm::kGridTypes.indexOf(form_.gridType)));
    colour_ = new KolorButton(this);
    colour_->SetText(QStringLiteral("Kolor"));
    colour_->SetColor(form_.gridColour);
    colour_->setMinimumWidth(80);
    connect(colour_, &QPushButton::clicked, this, &XPSiatka::ChooseColour);

    auto* fields = new QFormLayout;
    fields->addRow(visible_);
    fields->addRow(snap_);
    fields->addRow(QStringLiteral("Rozmiar siatki X:"), stepX_);
    fields->addRow(QStringLiteral("Rozmiar siatki Y:"), stepY_);
    fields->addRow(QStringLiteral("Typ siatki:"), type_);
    fields->addRow(QStringLiteral("Kolor siatki:"), colour_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    setTabOrder(visible_, snap_);
    setTabOrder(snap_, stepX_);
    setTabOrder(stepX_, stepY_);
    setTabOrder(stepY_, type_);
    setTabOrder(type_, colour_);
}

void XPSiatka::ChooseColour()
{
    QColorDialog dialog(Dc::ToQColor(colour_->GetColor()), this);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return;
    // The colour is kept by the button alone until Store takes it, so a colour chosen before
    // Cancel does not reach the form.
    colour_->SetColor(Dc::FromQColor(dialog.currentColor()));
}

bool XPSiatka::Store()
{
    int64_t x = 0;
    int64_t y = 0;
    // Both steps are read into locals before anything is written, so a refused page leaves the
    // form as it was. The second step is not checked when the first fails, which gives one refusal
    // at a time. Zero is accepted.
    if (!DialogCheck::IntInRange(stepX_, 0, kMaxGridStep, x) || !DialogCheck::IntInRange(stepY_, 0, kMaxGridStep, y))
        return false;
    form_.gridVisible = CheckedFlag(visible_);
    form_.snap = CheckedFlag(snap_);
    form_.gridStepX = int32_t(x);
    form_.gridStepY = int32_t(y);
    form_.gridType = type_->currentIndex() >= 0 ? type_->currentText() : QString();
    form_.gridColour = colour_->GetColor();
    return true;
}

// ---- "Dostęp" ----

XPDostep::XPDostep(OptionsForm& form, QWidget* parent) : XOpcjePage(form, parent)
{
    control_ = new QCheckBox(QStringLiteral("Kontrola dostępu"), this);
    control_->setChecked(form_.accessControl != 0);
    journal_ = new QCheckBox(QStringLiteral("Dziennik działań operatora"), this);
    journal_->setChecked(form_.journal != 0);
    name_ = new QLineEdit(form_.adminName, this);
    name_->setMaxLength(Tav_Login::kMaxName);
    password_ = new PasswordField(Tav_Login::kMaxPassword, this);
    // Both password fields get the same marker from the form's entry. Store later asks that same
    // entry how long the typed text may be.
    password_->SetMarker(form_.adminEntry.Shown());
    confirm_ = new PasswordField(Tav_Login::kMaxPassword, this);
    confirm_->SetMarker(form_.adminEntry.Shown());

    auto* fields = new QFormLayout;
    fields->addRow(control_);
    fields->addRow(journal_);
    fields->addRow(QStringLiteral("Nazwa administratora:"), name_);
    fields->addRow(QStringLiteral("Hasło administratora:"), password_);
    fields->addRow(QStringLiteral("Potwierdzenie hasła:"), confirm_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    setTabOrder(control_, journal_);
    setTabOrder(journal_, name_);
    setTabOrder(name_, password_);
    setTabOrder(password_, confirm_);

    // Shown, not changed, by whom may not change the access settings.
    for (QWidget* field : std::initializer_list<QWidget*>{control_, journal_, name_, password_, confirm_})
        field->setEnabled(form_.accessAllowed);
}

bool XPDostep::Store()
{
    // Without the right to change access the fields were disabled, so nothing is taken from them.
    // The answer is still true, or OK could not get past this page to save the others.
    if (!form_.accessAllowed)
        return true;
    QString name;
    if (!DialogCheck::MaxChars(name_, Tav_Login::kMaxName, name))
        return false;
    const QString typed = password_->text();
    QString password;
    // The limit depends on what stands in the field, so the text is read once to get the limit and
    // then checked against it.
    if (!DialogCheck::MaxChars(password_, form_.adminEntry.Limit(typed), password))
        return false;
    // Here the form is written before the check, because CheckAccess judges the values held in the
    // form. A refusal leaves them there, but the document is not touched, and the next OK writes
    // them again from the fields.
    form_.accessControl = CheckedFlag(control_);
    form_.journal = CheckedFlag(journal_);
    form_.adminName = name;
    form_.adminPassword = password;
    form_.adminConfirm = confirm_->text();
    if (const UserForm::Problem problem = form_.CheckAccess()) {
        // The message goes to the field at fault. Whatever is neither the name nor the password
        // counts as the confirmation.
        QLineEdit* field = problem.field == UserForm::Field::Name       ? name_
                           : problem.field == UserForm::Field::Password ? static_cast<QLineEdit*>(password_)
                                                                        : confirm_;
        DialogCheck::Refuse(field, problem.message);
        return false;
    }
    return true;
}

// ---- "Konfiguracja RT" ----

XPRt::XPRt(OptionsForm& form, QWidget* parent) : XOpcjePage(form, parent)
{
    level_ = new QLineEdit(QString::number(form_.configLevel), this);
    level_->setMaximumWidth(60);
    report_ = new QCheckBox(QStringLiteral("Konfiguracja raportów"), this);
    report_->setChecked(form_.reportConfig != 0);
    trend_ = new QCheckBox(QStringLiteral("Konfiguracja trendów"), this);
    trend_->setChecked(form_.trendConfig != 0);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("priorytet:"), level_);
    fields->addRow(report_);
    fields->addRow(trend_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    setTabOrder(level_, report_);
    setTabOrder(report_, trend_);
}

bool XPRt::Store()
{
    int level = 0;
    // The level is the only field here that can be refused, so it is checked before the form is
    // touched.
    if (!DialogCheck::IntInRange(level_, 0, OptionsForm::kMaxConfigLevel, level))
        return false;
    form_.configLevel = level;
    form_.reportConfig = CheckedFlag(report_);
    form_.trendConfig = CheckedFlag(trend_);
    return true;
}

// ---- "Bazy danych" ----

XOpcjeBaza::XOpcjeBaza(OptionsForm& form, QWidget* parent) : XOpcjePage(form, parent)
{
    language_ = new QComboBox(this);
    for (int i = 0; i < OptionsForm::kLanguages.size(); ++i)
        language_->addItem(OptionsForm::kLanguages[i], i);
    // An entry's data is its own number in kLanguages, and LanguageEntry gives the entry for the
    // form's language.
    language_->setCurrentIndex(OptionsForm::LanguageEntry(form_.language));
    // The activated signal comes from a choice made by the user, not from setCurrentIndex, so
    // merely showing the page leaves the form's language alone.
    connect(language_, &QComboBox::activated, this,
            [this](int index) { form_.language = language_->itemData(index).toInt(); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Język :"), language_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
}

// ---- The sheet ----

XOpcje::XOpcje(CVitrel2Doc& doc, QWidget* parent) : QDialog(parent), doc_(doc)
{
    setWindowTitle(QStringLiteral("Opcje ..."));
    // This has to come before the pages are made, since their constructors read the form.
    form_.Fill(doc_);
    tabs_ = new QTabWidget(this);
    // Every page's name in sight: the sheet is as wide as its tabs.
    tabs_->setUsesScrollButtons(false);
    ogolne_ = new XPOgolne(form_, tabs_);
    siatka_ = new XPSiatka(form_, tabs_);
    dostep_ = new XPDostep(form_, tabs_);
    rt_ = new XPRt(form_, tabs_);
    baza_ = new XOpcjeBaza(form_, tabs_);
    // The order of the tabs must match the Page enum and the array of pages in accept(), as a
    // tab's index stands for its page in both.
    tabs_->addTab(ogolne_, QStringLiteral("Ogólne"));
    tabs_->addTab(siatka_, QStringLiteral("Siatka"));
    tabs_->addTab(dostep_, QStringLiteral("Dostęp"));
    tabs_->addTab(rt_, QStringLiteral("Konfiguracja RT"));
    tabs_->addTab(baza_, QStringLiteral("Bazy danych"));
    tabs_->setCurrentIndex(kOgolne);
    // The first page is entered by hand: it is in front from the start, and the signal that
    // records the others is connected only afterwards.
    shown_.insert(kOgolne);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { shown_.insert(index); });

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setDefault(true);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &XOpcje::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XOpcje::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
    // The larger of the two sizes is taken in each direction: a hint of 500 by 280 gives 500 by
    // 320.
    resize(sizeHint().expandedTo(QSize(420, 320)));
}

int XOpcje::Run(CVitrel2Doc& doc, QWidget* parent)
{
    XOpcje sheet(doc, parent);
    return UiServices::Get().RunModal(sheet);
}

void XOpcje::accept()
{
    // Indexed by tab number, in the order of the Page enum.
    XOpcjePage* pages[] = {ogolne_, siatka_, dostep_, rt_, baza_};
    // A copy: showing a page to check it adds to the set.
    const std::set<int> shown = shown_;
    // The set runs in ascending order. With pages 0 and 2 shown, "Ogólne" is stored first and then
    // "Dostęp"; if the second refuses, the sheet stays open on it and the document is unchanged. A
    // page that was not shown is skipped, so its part of the form keeps what Fill put there.
    for (int index : shown) {
        // The page comes to the front first, so that a refused field can take the focus.
        tabs_->setCurrentIndex(index);
        if (!pages[index]->Store())
            return;
    }
    // Reached only when no shown page refused, so the document gets the changes together or not at
    // all.
    form_.Apply(doc_);
    QDialog::accept();
}
