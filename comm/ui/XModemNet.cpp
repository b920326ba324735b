/*
 * Edits the modem parameters of the network section, with ModemParamsForm as the common currency:
 * SetForm() and Form() move it to and from the controls, and SetParams() and GetParams() wrap the
 * same pair in plain integers. The two numeric fields are special, since their accepted values
 * live in members apart from the typed text and change only in SetForm() and accept().
 * EditModemParams() is the complete round trip, from the network section through the dialog and
 * back.
 */
#include "comm/ui/XModemNet.h"
#include "comm/TpNet.h"
#include "comm/ui/DialogUnits.h"
#include "comm/ui/NetDocument.h"
#include "comm/ui/NetForms.h"
#include "platform/DialogCheck.h"
#include "platform/UiServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

XModemNet::XModemNet(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Parametry modemu"));
    tone_ = new QCheckBox(QStringLiteral("wybieranie tonowe"), this);
    tone_->setObjectName(QStringLiteral("1233"));
    com_ = new QLineEdit(this);
    com_->setObjectName(QStringLiteral("1158"));
    init_ = new QLineEdit(this);
    init_->setObjectName(QStringLiteral("1234"));
    answer_ = new QCheckBox(QStringLiteral("odbieranie połączeń przychodzących"), this);
    answer_->setObjectName(QStringLiteral("1053"));
    extra_ = new QLineEdit(this);
    extra_->setObjectName(QStringLiteral("1086"));

    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &XModemNet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &XModemNet::reject);

    auto* grid = new QGridLayout;
    grid->addWidget(tone_, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("port COM:"), this), 1, 0);
    grid->addWidget(com_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("inicjowanie:"), this), 2, 0);
    grid->addWidget(init_, 2, 1, 1, 2);
    grid->addWidget(answer_, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Dodatkowy czas dla ramki odpowiedzi:"), this), 4, 0);
    grid->addWidget(extra_, 4, 1);
    // The reply waits are counted in cycle ticks of 100 ms.
    grid->addWidget(new QLabel(QStringLiteral("x 100 ms"), this), 4, 2);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
    setMinimumSize(DialogUnitSize(font(), 211, 118));

    // Starts from the form's defaults, so the edits and the stored numbers agree even if no values
    // are set before the dialog is shown.
    SetForm(ModemParamsForm());
}

void XModemNet::SetForm(const ModemParamsForm& form)
{
    tone_->setChecked(form.toneDialling);
    com_->setText(QString::number(form.com));
    init_->setText(form.initString);
    answer_->setChecked(form.answerCalls);
    extra_->setText(QString::number(form.extraReplyTime));
    // The stored numbers are set along with the texts; without this Form() would return the former
    // ones until the next OK.
    comValue_ = form.com;
    extraValue_ = form.extraReplyTime;
}

// The check boxes and the initialisation string are read live, the numbers as last accepted. After
// SetForm() with port 2 and a typed 3, the form still says 2; once OK has passed the checks it
// says 3.
ModemParamsForm XModemNet::Form() const
{
    ModemParamsForm f;
    f.toneDialling = tone_->isChecked();
    f.com = comValue_;
    f.initString = init_->text();
    f.answerCalls = answer_->isChecked();
    f.extraReplyTime = extraValue_;
    return f;
}

// Any nonzero flag counts as set and comes back from GetParams() as 1, so a 5 put in here is
// returned as 1.
void XModemNet::SetParams(int32_t toneDialling, int32_t com, const QString& initString, int32_t answerCalls,
                          int32_t extraReplyTime)
{
    ModemParamsForm f;
    f.toneDialling = toneDialling != 0;
    f.com = com;
    f.initString = initString;
    f.answerCalls = answerCalls != 0;
    f.extraReplyTime = extraReplyTime;
    SetForm(f);
}

void XModemNet::GetParams(int32_t& toneDialling, int32_t& com, QString& initString, int32_t& answerCalls,
                          int32_t& extraReplyTime) const
{
    const ModemParamsForm f = Form();
    toneDialling = f.toneDialling ? 1 : 0;
    com = f.com;
    initString = f.initString;
    answerCalls = f.answerCalls ? 1 : 0;
    extraReplyTime = f.extraReplyTime;
}

void XModemNet::accept()
{
    // Both numbers are read into locals and stored only when both have passed. A good port
    // followed by a bad extra time changes neither member, and the dialog stays open.
    int com = 0, extra = 0;
    if (!DialogCheck::IntInRange(com_, ModemParamsForm::kComRange.min, ModemParamsForm::kComRange.max, com))
        return;
    if (!DialogCheck::IntInRange(extra_, ModemParamsForm::kExtraReplyRange.min, ModemParamsForm::kExtraReplyRange.max,
                                 extra))
        return;
    // Stored before the dialog closes, because the caller reads Form() right after the modal run.
    // An extra time of 5 stands for 5 ticks, or 500 ms.
    comValue_ = com;
    extraValue_ = extra;
    QDialog::accept();
}

// Returns 0 both for a cancel and for a form that WriteTo() did not store, so the caller cannot
// tell the two apart.
int XModemNet::EditModemParams(NetDocument& document, QWidget* parent)
{
    XModemNet dialog(parent);
    dialog.SetForm(ModemParamsForm::FromNet(document.Net()));
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return 0;
    // The document is told to keep the change only after WriteTo() reports success; an
    // unsuccessful write therefore ends without a save or a modified mark.
    if (!dialog.Form().WriteTo(document.Net()))
        return 0;
    document.KeepChange();
    return 1;
}
