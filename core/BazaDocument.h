#pragma once
#include "core/Adres.h"
#include "core/ProjectValues.h"
#include <QString>
#include <cstdint>
#include <vector>

class PointFinders;

// The text-point slots (addresses 23000 + i) as the points editor changes them.
class TextPointSlots {
public:
    virtual int GetCount() const = 0;
    // The name of a slot in use; a null text otherwise.
    virtual QString GetName(int slot) const = 0;
    // The first free slot, named "tekst_<i>"; -1 when all are in use.
    virtual int Add() = 0;
    // A new slot with the name of slot i; -1 unless slot i is in use.
    virtual int Copy(int slot) = 0;
    virtual void Rename(Adres address, const QString& text) = 0;
    virtual void Delete(int slot) = 0;

protected:
    ~TextPointSlots() = default;
};

// One database, table or field of the project's databases, as the points tree shows it.
struct DatabaseNode {
    QString text;
    int32_t id = 0;                        // address ADR_BAZA + id
    std::vector<DatabaseNode> children;    // tables of a database, fields of a table
};

// One connection definition of the network section, as the channel dialog offers it.
struct LinkChoice {
    QString name;
    int32_t id = 0;
    int32_t kind = 0;   // 0 link to a device, 1 link to a server computer
};

// What the points-database dialogs, the point picker and the reference search reach of the open
// project: its tables and address space, and the few services of the document and its sections
// that they need. The document hands itself out as this.
class BazaDocument : public ProjectValues {
public:
    virtual const QString& GetTitle() const = 0;
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified = true) = 0;
    virtual TextPointSlots& TextPoints() = 0;
    // The databases with their tables and fields, in the section's order.
    virtual std::vector<DatabaseNode> DatabaseTree() = 0;
    // The network section's connection definitions, in its order.
    virtual std::vector<LinkChoice> LinkChoices() = 0;
    // "Zapisz Bazę": the project file over the project's path; a project never saved goes through
    // the save-as of the project. 1 when written.
    virtual int SaveDatabase() = 0;
    // The sections' point searches, for "Szukaj ..".
    virtual PointFinders& Finders() = 0;

protected:
    ~BazaDocument() = default;
};
