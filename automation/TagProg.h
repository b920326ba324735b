#pragma once
#include "automation/TagProgFun.h"
#include "core/Adres.h"
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;
class ScriptHost;

// A script: a named list of statements, run on demand or, when cyclic, by the scripts section on
// every tick (every period seconds when a period is set).
//
// A run ends only by its own statements or by the operator: while it holds the window thread the
// window turns between its steps (EventWaits), and once the operator's input has waited a box is
// up whose "Przerwij" ends the run at once. A cyclic script ended so is not run again until run
// time starts again (Resume).
class TagProg : public Tav_Element {
public:
    TagProg() = default;
    // A copy starts idle: not running, no last time, period counter 0.
    TagProg(const TagProg& other);
    TagProg& operator=(const TagProg& other) { Assign(other); return *this; }
    ~TagProg() override;

    Tav_Element* NewInstance() override { return new TagProg; }
    void CopyFrom(const Tav_Element& other) override;
    // Period, cyclic flag, name and id; the period counter to 0; the statements as deep copies
    // (no list when the source has none).
    void Assign(const TagProg& source);

    // The name as a line, cyclic flag, period, the statements with their count, an end mark. A
    // damaged or short record throws FileError. The period counter starts at 0.
    int Load(Archive& ar);
    int Save(Archive& ar) const;

    void GetName(QString& text) const { text = name_; }
    const QString& Name() const { return name_; }
    void SetName(const QString& text) { name_ = text; }
    void GetParams(int& cyclic, int& period) const;
    void SetParams(int cyclic, int period);
    void SetId(int id) override { id_ = id; }
    int GetScriptId() const { return id_; }
    bool IsRunning() const { return running_ != 0; }
    int64_t GetLastTime() const { return lastTime_; }

    void AddStatement(TagProgFun* statement);
    ElementList* Statements() const { return statements_; }
    // The statement list, made when missing.
    ElementList& StatementList();
    int StatementCount() const { return statements_ ? statements_->Count() : 0; }

    void FindPointRefs(ElementList* hits, Adres address, int scriptIndex) const;

    // Runs the script once (part of the cycle when cyclicCall: gated by the cyclic flag and the
    // period). 0 when a statement stopped it or failed, or the operator did; else 1.
    int Run(ScriptHost& host, bool cyclicCall);
    // A cyclic script that the operator stopped refuses every run until run time starts again.
    bool IsSuspended() const { return suspended_; }
    void Resume() { suspended_ = false; }

private:
    int32_t running_ = 0;
    int64_t lastTime_ = 0;
    int32_t periodCounter_ = 0;
    int32_t id_ = 0;
    ElementList* statements_ = nullptr;
    int32_t period_ = 0;
    int32_t cyclic_ = 0;
    QString name_;
    bool suspended_ = false;

    bool Due(ScriptHost& host);
    // Whether a run may use a database: a database function, or "Uruchom skrypt".
    bool UsesDatabases() const;
    static constexpr int kRunScriptCode = 25;
    static constexpr int kDatabaseCategory = 3;
    // Quick statements run between two looks at the clock.
    static constexpr int kQuickSteps = 64;
};
