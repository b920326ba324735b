#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>

class NetDocument;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct ModemParamsForm;

// "Parametry modemu": tone dialling, the COM port of the modem, its initialisation string,
// answering incoming calls and the extra time allowed for a reply frame (in 100 ms ticks).
class XModemNet : public QDialog {
    Q_OBJECT
public:
    explicit XModemNet(QWidget* parent = nullptr);

    void SetParams(int32_t toneDialling, int32_t com, const QString& initString, int32_t answerCalls,
                   int32_t extraReplyTime);
    void GetParams(int32_t& toneDialling, int32_t& com, QString& initString, int32_t& answerCalls,
                   int32_t& extraReplyTime) const;
    ModemParamsForm Form() const;
    void SetForm(const ModemParamsForm& form);

    void accept() override;

    // The frame's modem-parameters command: the dialog over the network section's values; after OK
    // a change is stored (and saved in run time, marked modified in the editor). 1 when stored.
    static int EditModemParams(NetDocument& document, QWidget* parent = nullptr);

    // The controls, for tests.
    QCheckBox* ToneCheck() const { return tone_; }
    QLineEdit* ComEdit() const { return com_; }
    QLineEdit* InitEdit() const { return init_; }
    QCheckBox* AnswerCheck() const { return answer_; }
    QLineEdit* ExtraEdit() const { return extra_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

private:
    QCheckBox* tone_ = nullptr;
    QLineEdit* com_ = nullptr;
    QLineEdit* init_ = nullptr;
    QCheckBox* answer_ = nullptr;
    QLineEdit* extra_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    // The values taken by OK (the edits keep what was typed).
    int comValue_ = -1;
    int extraValue_ = 0;
};
