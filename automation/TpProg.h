#pragma once
#include "core/ElementList.h"
#include "core/RawSectionFile.h"
#include "core/SectionRoles.h"
#include <QString>
#include <cstdint>


// Stand-in for the scripts section until the script interpreter lands: it has the operations the
// document and the actions call by name; its file "programy.arc" in "PROGRAMY" is kept as read and
// written back unchanged. It holds no scripts, so it runs nothing, and it leaves "punkty.war"
// (the retained values) untouched. Its calls are recorded for tests (StandInCalls).
class TpProg {
public:
    // Scripts reach every part of the program, through the roles only.
    explicit TpProg(const SectionRoles& roles);
    virtual ~TpProg();
    TpProg(const TpProg&) = delete;
    TpProg& operator=(const TpProg&) = delete;

    void Reset();
    // folder := the project's folder + "PROGRAMY"; reads "programy.arc" when it can be opened.
    void Load(const QString& projectPath);
    void SetPath(const QString& projectPath);
    int Save();

    // Runs the scripts of this tick (stand-in: none).
    void Tick();
    // Retained values at run-time start and stop (stand-in: the file is left as it is).
    void LoadValues();
    void SaveValues();
    // Runs the script at that 0-based position once; nothing when there is no such script.
    void RunScript(int index);
    // 1 and the name when a script has that index; else 0 and the text unchanged.
    int GetScriptName(int index, QString& text) const;

    // Appends a hit (kind 0: the script's index, the statement's index) for every statement that
    // refers to the address (stand-in: there are no scripts, so nothing is appended).
    void FindPointRefs(ElementList* hits, int32_t address) const { (void)hits; (void)address; }
    // Opens the script editor on that script at that statement; nothing when there is no such
    // script.
    void EditScript(int index, int statement) { (void)index; (void)statement; }

    // The scripts, null until created.
    ElementList* GetScripts() const { return scripts_; }
    QString GetDir() const { return file_.Folder(); }

private:
    SectionRoles roles_;
    ElementList* scripts_ = nullptr;
    RawSectionFile file_;
};
