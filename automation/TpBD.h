#pragma once
#include "core/BazaDocument.h"
#include "core/ElementList.h"
#include "core/RawSectionFile.h"
#include "core/SectionRoles.h"
#include <QString>
#include <cstdint>
#include <vector>

// Stand-in for the databases section until the project databases land: it has the operations the
// document calls by name; its file "bd.arc" in "BAZA" is kept as read and written back unchanged.
// It holds no databases, so every item name is "??Baza??". Its calls are recorded for tests
// (StandInCalls).
class TpBD {
public:
    // The databases section runs on the run-time services.
    explicit TpBD(RunTimeServices& services);
    virtual ~TpBD();
    TpBD(const TpBD&) = delete;
    TpBD& operator=(const TpBD&) = delete;

    void Reset();
    // folder := the project's folder + "BAZA"; reads "bd.arc" when it can be opened.
    void Load(const QString& projectPath);
    void SetPath(const QString& projectPath);
    int Save();

    // The name of the database, table or field with that id (address - 30000), or "??Baza??".
    QString GetItemName(int id) const;
    // The databases, created empty on first use.
    ElementList* GetDatabases();
    // The databases with their tables and fields for the points tree (stand-in: there are none).
    std::vector<DatabaseNode> Tree() const { return {}; }
    // Brings every database file into line with its definition (stand-in: there are none).
    void RefreshAll();
    // Language code of the database files: 0 "polski", 1 "czeski", 2 "angielski".
    int32_t GetLanguage() const { return language_; }
    void SetLanguage(int32_t code) { language_ = code; }
    QString GetDir() const { return file_.Folder(); }

private:
    RunTimeServices& services_;
    ElementList* databases_ = nullptr;
    int32_t language_ = 0;
    RawSectionFile file_;
};
