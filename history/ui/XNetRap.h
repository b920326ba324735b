#pragma once
#include <QDialog>

class QLineEdit;
class Tav_Raport;
class TpRaporty;

// "Raport sieciowy": the name of a report that another computer holds and that computer's address,
// kept in the report's title. "OK" stores both; "Anuluj" changes nothing.
class XNetRap : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNameChars = 32;
    static constexpr int kAddressChars = 50;

    // With the section, OK refuses a name that another of its reports has (XRapForm::CheckName).
    explicit XNetRap(Tav_Raport& report, QWidget* parent = nullptr, const TpRaporty* section = nullptr);
    // Edits the report modally; 1 on OK, 0 when cancelled or without a report.
    static int Edit(Tav_Raport* report, QWidget* parent = nullptr, const TpRaporty* section = nullptr);
    // What "OK" stores: the name and the address cut to their lengths, the address without the
    // blanks around it (which would name no computer).
    static void Store(const QString& name, const QString& address, Tav_Raport& report);

    QLineEdit* Name() const { return name_; }
    QLineEdit* Address() const { return address_; }
    void accept() override;

private:
    Tav_Raport& report_;
    const TpRaporty* section_;
    QLineEdit* name_;
    QLineEdit* address_;
};
