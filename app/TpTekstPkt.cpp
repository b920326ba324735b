/*
 * Keeps a fixed table of named texts, each reached by its slot or by its address. names_ and
 * values_ run in parallel and are filled as slots are first used; the name item's value field
 * decides whether a slot counts as in use. Add and Load create the items, SetValue bounds the
 * total size of the texts, and Save writes the names alone.
 */
#include "app/TpTekstPkt.h"
#include "automation/TpProg.h"
#include "platform/Archive.h"

// Addresses outside the table give -1, which IsUsed turns down, so callers need no range check of
// their own.
int TpTekstPkt::SlotOf(Adres address)
{
    const int slot = address - ADR_TEKST;
    return slot >= 0 && slot < MAX_TEKST ? slot : -1;
}

int TpTekstPkt::IsUsed(int slot) const
{
    return slot >= 0 && slot < MAX_TEKST && names_[slot] && names_[slot]->GetValue() != 0 ? 1 : 0;
}

QString TpTekstPkt::GetName(int slot) const
{
    return IsUsed(slot) ? names_[slot]->GetText() : QString();
}

void TpTekstPkt::Create(int slot)
{
    names_[slot] = std::make_unique<Tav_String>();
    values_[slot] = std::make_unique<Tav_String>();
}

int TpTekstPkt::Add()
{
    for (int i = 0; i < MAX_TEKST; ++i) {
        if (IsUsed(i))
            continue;
        if (!names_[i] || !values_[i])
            Create(i);
        names_[i]->SetText(QStringLiteral("tekst_%1").arg(i));
        names_[i]->SetValue(1);
        // Example: with slots 0 to 2 used and slot 1 freed, Add returns 1 and the count stays 3;
        // it grows only when the slot lies past the end.
        if (count_ < i + 1)
            count_ = i + 1;
        return i;
    }
    return -1;
}

// Only the name is taken over, not the current text.
int TpTekstPkt::Copy(int slot)
{
    if (!IsUsed(slot))
        return -1;
    const int added = Add();
    if (added >= 0)
        names_[added]->SetText(names_[slot]->GetText());
    return added;
}

void TpTekstPkt::Rename(Adres address, const QString& text)
{
    const int slot = SlotOf(address);
    if (IsUsed(slot))
        names_[slot]->SetText(text);
}

void TpTekstPkt::Delete(int slot)
{
    if (slot < 0 || slot >= MAX_TEKST || !names_[slot])
        return;
    names_[slot]->SetText(QString());
    names_[slot]->SetValue(0);
}

QString TpTekstPkt::GetValue(Adres address) const
{
    const int slot = SlotOf(address);
    if (!IsUsed(slot) || !values_[slot])
        return QString();
    return values_[slot]->GetText();
}

int TpTekstPkt::SetValue(Adres address, const QString& text, qsizetype maxBytes)
{
    const int slot = SlotOf(address);
    if (!IsUsed(slot) || !values_[slot])
        return 1;
    // Counted as "punkty.war" reads the texts back (a bare line feed as CR LF), or a text taken
    // here could be dropped at the next start.
    const qsizetype cost = TpProg::TextCost(text);
    // A text that costs no more than the slot's present one is let in even when the total is over
    // the bound. Example: with maxBytes 100, the others at 80 and this slot at 10, a text costing
    // 25 makes 105 and is refused: 0 the first time, then -1.
    if (maxBytes >= 0 && cost > costs_[slot]) {
        qsizetype others = 0;
        for (int i = 0; i < MAX_TEKST; ++i)
            if (i != slot)
                others += costs_[i];
        if (others + cost > maxBytes) {
            const bool told = refused_[slot];
            refused_[slot] = true;
            return told ? -1 : 0;
        }
    }
    refused_[slot] = false;
    values_[slot]->SetText(text);
    costs_[slot] = cost;
    return 1;
}

void TpTekstPkt::Reset()
{
    for (int i = 0; i < MAX_TEKST; ++i) {
        names_[i].reset();
        values_[i].reset();
        refused_[i] = false;
        costs_[i] = 0;
    }
    count_ = 0;
}

void TpTekstPkt::Load(Archive& ar)
{
    Reset();
    const int32_t count = ar.ReadInt32();
    if (count < 0 || count > MAX_TEKST)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("punkty tekstowe"));
    count_ = count;
    for (int i = 0; i < count; ++i)
        Create(i);
    for (int i = 0; i < count; ++i)
        names_[i]->Load(ar);
    // The closing 0 from Save is read past, so that the archive stands at whatever follows this
    // record.
    ar.ReadInt32();
}

void TpTekstPkt::Save(Archive& ar) const
{
    ar.WriteInt32(count_);
    const Tav_String unused;   // a never-used slot: empty name, not in use, id -1
    for (int i = 0; i < count_; ++i)
        (names_[i] ? *names_[i] : unused).Save(ar);
    ar.WriteInt32(0);
}
