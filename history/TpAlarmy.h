#pragma once
#include "core/ElementList.h"
#include "core/RawSectionFile.h"
#include "core/SectionRoles.h"
#include <QString>
#include <cstdint>

// Stand-in for the alarm section until the alarms land: it has the operations the document calls
// by name; its file "alarmy.arc" in "ALARMY" is kept as read and written back unchanged, and it
// holds no alarm definitions, so it evaluates nothing. Its calls are recorded for tests
// (StandInCalls).
class TpAlarmy {
public:
    // The alarm section runs on the run-time services and opens its screens through the screens.
    TpAlarmy(RunTimeServices& services, ScreenControl& screens);
    virtual ~TpAlarmy();
    TpAlarmy(const TpAlarmy&) = delete;
    TpAlarmy& operator=(const TpAlarmy&) = delete;

    // Empties the section (new project).
    void Reset();
    // folder := the project's folder + "ALARMY"; reads "alarmy.arc" when it can be opened.
    void Load(const QString& projectPath);
    // Save-as hand-off: the new folder; nothing is read or written.
    void SetPath(const QString& projectPath);
    // 1 when the file was written.
    int Save();
    // Once-a-second work of run time (stand-in: nothing to evaluate).
    void Tick();

    // The definitions, null until created.
    ElementList* GetAlarms() const { return alarms_; }
    bool HasAlarms() const { return alarms_ != nullptr && alarms_->Count() > 0; }
    // Definitions whose limit state is active (stand-in: there are none).
    int32_t CountActive() const { return 0; }
    QString GetDir() const { return file_.Folder(); }

private:
    RunTimeServices& services_;
    ScreenControl& screens_;
    ElementList* alarms_ = nullptr;
    RawSectionFile file_;
};
