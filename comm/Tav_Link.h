#pragma once
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;

// Kind of a connection definition.
enum RodzajPolaczenia : int32_t {
    POL_URZADZENIE = 0,   // a device reached by dialling its modem
    POL_SERWER = 1,       // a server computer
};

// A connection definition: a remote party reached over the telephone line. The three option words
// serve both kinds: option A is the variable device address / the year from which archives are
// fetched, option B the leased line / the day, option C no modem initialisation / the month. They
// are kept in three orders: in memory (A, status point, B, C), in the record (B, C, A) and through
// GetOptions/SetOptions (A, C, B).
class Tav_Link : public Tav_Element {
public:
    Tav_Link();
    ~Tav_Link() override = default;

    int GetId() override { return id_; }
    void SetId(int id) override { id_ = id; }

    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    const QString& GetPhone() const { return phone_; }
    void SetPhone(const QString& phone) { phone_ = phone; }
    int32_t GetKind() const { return kind_; }
    void SetKind(int32_t kind) { kind_ = kind; }

    void GetServerOptions(int32_t& alarms, int32_t& archives, int32_t& reports, int32_t& setControl) const;
    void SetServerOptions(int32_t alarms, int32_t archives, int32_t reports, int32_t setControl);
    // Device link: (variable address, no modem initialisation, leased line); server link:
    // (year, month, day).
    void GetOptions(int32_t& optionA, int32_t& optionC, int32_t& optionB) const;
    void SetOptions(int32_t optionA, int32_t optionC, int32_t optionB);
    int32_t GetStatusPoint() const { return statusPoint_; }
    void SetStatusPoint(int32_t address) { statusPoint_ = address; }

    // Device link meanings of the option words, as the modem connection reads them.
    int32_t IsVariableAddress() const { return optionA_; }
    int32_t IsLeasedLine() const { return optionB_; }
    int32_t IsNoModemInit() const { return optionC_; }

    // The record (no version of its own): name, phone, alarms, archives, reports, set and control,
    // option B, option C, option A, status point, kind, id, reserved. FileError passes to the caller.
    int Save(Archive& ar);
    int Load(Archive& ar);

private:
    int32_t reserved_ = 0;
    int32_t kind_ = POL_URZADZENIE;
    int32_t id_ = 0;
    int32_t setControl_ = 1;
    int32_t fetchAlarms_ = 1;
    int32_t fetchReports_ = 1;
    int32_t fetchArchives_ = 1;
    int32_t optionA_ = -1;
    int32_t statusPoint_ = -1;
    int32_t optionB_ = -1;
    int32_t optionC_ = -1;
    QString name_;
    QString phone_;
};
