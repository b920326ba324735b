/*
 * Gives the points tests a project that lives in memory, with a real points database and address
 * space but with text points, database tree and link choices that a test fills by hand. Helper
 * methods put records straight into the tables and return their indexes, which later helpers take
 * as parents, so channels come before blocks and blocks before their points. The document is also
 * the hooks object of its own address space and answers those calls with fixed empty values,
 * except for names. Saving only counts the call and clears the modified flag.
 */
#pragma once
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/BazaDocument.h"
#include "core/MTime.h"
#include "core/PointFinders.h"
#include "core/PointsDatabase.h"
#include <atomic>
#include <vector>

// Text-point slots as the project keeps them: a name for each slot in use, a high-water count.
class BazaTestTextPoints final : public TextPointSlots {
public:
    int GetCount() const override { return count_; }
    QString GetName(int slot) const override
    {
        // A null name means the slot is free or out of range, and the other methods test for
        // exactly that. The range is checked before the arrays are read.
        return slot >= 0 && slot < count_ && used_[slot] ? names_[slot] : QString();
    }
    int Add() override
    {
        const int s = FreeSlot();
        if (s >= 0)
            Use(s, QStringLiteral("tekst_%1").arg(s));
        return s;
    }
    int Copy(int slot) override
    {
        if (GetName(slot).isNull())
            return -1;
        const int s = FreeSlot();
        if (s >= 0)
            Use(s, names_[slot]);
        return s;
    }
    void Rename(Adres address, const QString& text) override
    {
        // An address outside the text section gives a slot for which GetName returns null, so it
        // is ignored.
        const int s = address - ADR_TEKST;
        if (!GetName(s).isNull())
            names_[s] = text;
    }
    void Delete(int slot) override
    {
        // The count stays as it is: with slots 0 and 1 in use, deleting 1 leaves a count of 2 and
        // a null name at 1, and the next Add takes slot 1 again.
        if (slot >= 0 && slot < MAX_TEKST) {
            used_[slot] = false;
            names_[slot].clear();
        }
    }
    // Slot s in use under the name.
    void Use(int s, const QString& name)
    {
        // There is no range check here, so the caller must pass 0 to MAX_TEKST - 1.
        used_[s] = true;
        names_[s] = name;
        if (s >= count_)
            count_ = s + 1;
    }
    // Fills every slot (the section is full).
    void Fill()
    {
        for (int s = 0; s < MAX_TEKST; ++s)
            if (!used_[s])
                Use(s, QStringLiteral("tekst_%1").arg(s));
    }

private:
    QString names_[MAX_TEKST];
    bool used_[MAX_TEKST] = {};
    int count_ = 0;

    int FreeSlot() const
    {
        for (int s = 0; s < MAX_TEKST; ++s)
            if (!used_[s])
                return s;
        return -1;
    }
};

// An open project as the points dialogs see it: real tables and address space, text-point slots,
// a database tree and link choices to set, and "Zapisz Bazę" counted.
class BazaTestDocument : public BazaDocument, private AddressSpaceHooks {
public:
    BazaTestDocument() { db.AllocBaza(); }

    QString title = QStringLiteral("Oczyszczalnia");
    bool modified = false;
    int saves = 0;                            // "Zapisz Bazę" calls
    std::vector<DatabaseNode> databases;
    std::vector<LinkChoice> links;
    BazaTestTextPoints texts;
    PointFinders finders;
    PointsDatabase db;
    MTime clock;
    std::atomic<int32_t> failedWrites{0};
    // Must stay below db, clock and failedWrites, since members are constructed in declaration
    // order and this initializer uses them. The hooks base is private, but inside the class *this
    // still converts to it.
    AddressSpace space{db, clock, *this, failedWrites};

    PointsDatabase& Database() override { return db; }
    AddressSpace& Values() override { return space; }
    const QString& GetTitle() const override { return title; }
    bool IsModified() const override { return modified; }
    void SetModifiedFlag(bool on = true) override { modified = on; }
    TextPointSlots& TextPoints() override { return texts; }
    std::vector<DatabaseNode> DatabaseTree() override { return databases; }
    std::vector<LinkChoice> LinkChoices() override { return links; }
    int SaveDatabase() override
    {
        ++saves;
        modified = false;
        return 1;
    }
    PointFinders& Finders() override { return finders; }

    // Records put straight into the tables (no default names): their indexes.
    int Channel(const QString& name)
    {
        KanalRec k;
        k.name = name;
        const int c = db.AddChannel(k, 0, -1);
        // The name is set again on the stored record, so the test gets the name it asked for
        // whatever the add wrote there.
        db.GetChannel(c)->name = name;
        return c;
    }
    int Block(const QString& name, int channel, int start, int count, uint8_t type = BLOK_REJESTR)
    {
        BlokRec b;
        b.name = name;
        // The casts cut silently: channel and count must fit 8 bits and start 16 bits.
        b.channel = uint8_t(channel);
        b.start = uint16_t(start);
        b.count = uint8_t(count);
        b.type = type;
        const int j = db.AddBlock(b, 0, -1);
        db.GetBlock(j)->name = name;
        return j;
    }
    int Point(const QString& name, int blockField, int reg = 0)
    {
        PktRec p;
        p.name = name;
        // The field says where the point belongs: -1 for internal points, GRUPA_PKT_BAZA - g for
        // group g, otherwise a block index.
        p.block = int16_t(blockField);
        p.reg = int16_t(reg);
        p.max = 1000;
        return db.AddPoint(p, 1);
    }
    int Group(const QString& name)
    {
        const int g = db.AddGroup();
        db.GetGroup(g)->SetName(name);
        return g;
    }
    int TextPoint(const QString& name)
    {
        const int s = texts.Add();
        texts.Rename(ADR_TEKST + s, name);
        return s;
    }

private:
    QString TextPointValue(Adres) const override { return {}; }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int slot) const override { return texts.GetName(slot); }
    QString OperatorName() const override { return {}; }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int id) const override { return Named(databases, id); }
    void SendToDevice(Adres) override {}

    static QString Named(const std::vector<DatabaseNode>& nodes, int id)
    {
        for (const DatabaseNode& node : nodes) {
            if (node.id == id)
                return node.text;
            // Searches depth first, so with a repeated id the first node in that order wins. Null,
            // unlike an empty text, means that nothing was found.
            const QString inner = Named(node.children, id);
            if (!inner.isNull())
                return inner;
        }
        return QString();
    }
};
