#pragma once
#include "core/Adres.h"
#include "core/BazaDocument.h"
#include "core/Tav_String.h"
#include <QString>
#include <memory>

class Archive;

// The text points: MAX_TEKST slots at addresses 23000 + i. Each slot used at least once has a name
// item (its value field: 1 in use, 0 free) and a value item holding the current text. Only the
// names are stored in the project; current texts start empty.
class TpTekstPkt : public TextPointSlots {
public:
    TpTekstPkt() = default;
    TpTekstPkt(const TpTekstPkt&) = delete;
    TpTekstPkt& operator=(const TpTekstPkt&) = delete;
    virtual ~TpTekstPkt() = default;

    // The name of a slot in use; a null text otherwise.
    QString GetName(int slot) const override;
    int IsUsed(int slot) const;
    int GetCount() const override { return count_; }

    // The first free or never-used slot, named "tekst_<i>" and in use; -1 when all are in use.
    int Add() override;
    // A new slot with the name of slot i; -1 unless slot i is in use.
    int Copy(int slot) override;
    void Rename(Adres address, const QString& text) override;
    // Frees the slot: empty name, not in use; the count stays.
    void Delete(int slot) override;

    // Current text of the slot at the address; a null text when it is not in use.
    QString GetValue(Adres address) const;
    // The texts together are bounded (what "punkty.war" keeps of them, counted as it reads them:
    // TpProg::TextCost): a text that would take them past `maxBytes` is refused and the slot keeps
    // its text. 1 stored (or a slot not in use); 0 refused; -1 refused again since the slot's
    // last store (told already).
    int SetValue(Adres address, const QString& text, qsizetype maxBytes = kUnbounded);
    static constexpr qsizetype kUnbounded = -1;

    void Reset();

    // Project-file record: int32 count, each slot's name item, int32 0. A count past the table
    // throws FileError; the slots read stay as read.
    void Load(Archive& ar);
    void Save(Archive& ar) const;

private:
    std::unique_ptr<Tav_String> names_[MAX_TEKST];
    std::unique_ptr<Tav_String> values_[MAX_TEKST];
    int32_t count_ = 0;
    bool refused_[MAX_TEKST] = {};
    qsizetype costs_[MAX_TEKST] = {};

    static int SlotOf(Adres address);
    void Create(int slot);
};
