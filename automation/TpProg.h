#pragma once
#include "automation/ScriptHost.h"
#include "automation/TagProg.h"
#include "core/Adres.h"
#include "core/ElementList.h"
#include "core/SectionRoles.h"
#include "platform/DamagedFile.h"
#include <QString>
#include <cstdint>

class Archive;
class QWidget;

// The project's scripts: the list of scripts and its file "programy.arc", the cyclic scripts run
// on every tick, one script run on demand, the statement clipboard of the script editor, and the
// retained values "punkty.war" (every point's value and every text point's text), so that internal
// points and text points keep their values across a stop of run time or of the program. Both
// files lie in the project's folder "PROGRAMY". Scripts reach the program through the roles only.
class TpProg : private ScriptHost {
public:
    static constexpr int32_t kTextMarker = 1001;
    // "punkty.war" as a whole is bounded: the texts of all text points together hold at most
    // kMaxTextBytes (a longer text is refused where it is stored), and what the values and the
    // blocks' line counts add to that is fixed. A larger file is damage. The bound keeps the save
    // at run-time stop and every ten minutes short.
    static constexpr qsizetype kMaxTextBytes = 1024 * 1024;
    static constexpr qsizetype kMaxValuesFileBytes = kMaxTextBytes + 32 + 4 * MAX_PKT + 5 * MAX_TEKST;
    // What a text counts against kMaxTextBytes: its characters as the file reads them back, where
    // every line break is a CR LF (a bare line feed counts two) and CRs that end the text, which
    // are not written, count nothing. The reader counts the same, so texts stored within the
    // bound always read back whole.
    static qsizetype TextCost(const QString& text);

    explicit TpProg(const SectionRoles& roles);
    virtual ~TpProg();
    TpProg(const TpProg&) = delete;
    TpProg& operator=(const TpProg&) = delete;

    // Destroys every script and the statement clipboard (a new project).
    void Reset();
    // folder := the project's folder + "PROGRAMY"; the list emptied and "programy.arc" read (a
    // missing file: no scripts; a damaged one: the scripts before the damage, the damaged file
    // kept beside as "programy.arc.uszk", and a notice told once the project is open).
    void Load(const QString& projectPath);
    // What the last load has to tell once the project is open (a damaged file); taken.
    QString TakeLoadNotice() { return damaged_.Take(); }
    void SetPath(const QString& projectPath);
    // Makes the folder and writes "programy.arc" (through a temporary file); 1 when written. A file
    // read damaged is not written over while its copy cannot be made.
    int Save();
    // What a failed Save names: the file, and why when it was left as it is for want of its copy.
    QString SaveFailure() const { return damaged_.SaveFailure(ScriptsPath()); }

    // The file's record: count, the scripts, end mark. Reading appends copies to the list and
    // throws FileError at damage, keeping what was read.
    int ReadScripts(Archive& ar);
    void WriteScripts(Archive& ar) const;

    // The tick of run time: every cyclic script, then the retained values saved when the clock
    // enters a minute ending in 2.
    void Tick();
    // Run time starts: the scripts that the operator stopped (TagProg::IsSuspended) run again.
    void ResumeScripts();
    // Retained values: read at run-time start, written at run-time stop and by the tick. The
    // values are read first, then the texts up to kMaxTextBytes. A file that passes the bound
    // (the texts past it dropped) or is damaged (what was read before the damage taken) is copied beside as
    // "punkty.war.uszk" at once and told in one journal line.
    void LoadValues();
    // Writes "punkty.war" (through the run time's file worker when there is one); 0 when it
    // failed here and now. A file whose copy is still owed is not written over.
    int SaveValues();
    // What a read of "punkty.war" took.
    struct ValuesRead {
        int values = 0;        // point values taken
        int texts = 0;         // texts taken
        int firstDropped = -1; // first text slot past the bound (it and the later ones dropped)
    };
    // "punkty.war" as a record (both forms read; the current one written). The texts together
    // take at most textBudget, counted as TextCost counts; the text that passes it and those
    // after it are left unread and their points emptied. Reading throws FileError at damage,
    // keeping the values and the texts read so far (the later text points keep theirs); *read
    // tells what was taken, also then.
    void ReadValues(Archive& ar, ValuesRead* read = nullptr, qsizetype textBudget = kMaxTextBytes);
    void WriteValues(Archive& ar);

    // Appends a copy of the script; 1.
    int AddScript(const TagProg& script);
    // Deletes the script at that 0-based position; 0 when there is none. Every reference keeps
    // naming the script it named: "Uruchom skrypt" statements (the statement clipboard's too) and
    // the places outside the section (ScriptReferences) that named a later script move down by
    // one, those that named the deleted one become -1.
    int DeleteScript(int index);
    // How many places name the script at that position: "Uruchom skrypt" statements of the other
    // scripts and the places outside the section. -1 when they cannot all be read (the reason is
    // shown): the script must not be deleted then.
    int CountScriptRefs(int index);
    // Runs the script at that 0-based position once; nothing when there is no such script.
    void RunScript(int index) override;
    // 1 and the name when a script has that index; else 0 and the text unchanged.
    int GetScriptName(int index, QString& text) const override;
    TagProg* GetScript(int index) const;
    // Raised by every script added or deleted: a dialog tells by it that one it opened changed the
    // list under it.
    int Revision() const { return revision_; }
    int GetScriptCount() const { return scripts_ ? scripts_->Count() : 0; }

    // Appends a hit (kind 0: the script's index, the statement's index) for every argument that
    // refers to the address.
    void FindPointRefs(ElementList* hits, int32_t address) const;
    // Opens the script dialog on that script (the section's own) with that statement selected;
    // nothing when there is no such script.
    void EditScript(int index, int statement);
    // "S&krypty": the script list on this section; true when it closed with OK or changed the
    // scripts (its buttons act at once, so a change stays however it closed).
    bool EditScripts(QWidget* parent = nullptr);

    // The scripts, null until created.
    ElementList* GetScripts() const { return scripts_; }
    // The copied statements of the script dialogs, made again when needed after Reset.
    ElementList& Clipboard();
    QString GetDir() const { return folder_; }
    QString ScriptsPath() const;
    QString ValuesPath() const;
    // The time keeping of the tick, as "punkty.war" carries it.
    int64_t GetLastTickTime() const { return lastTickTime_; }
    int GetLastMinute() const { return lastMinute_; }
    int GetFirstHour() const { return firstHour_; }

    // The running script's view of the program (the editor describes statements with it).
    ScriptHost& Host() { return *this; }
    // The databases section that the scripts' database functions work on (none: they do nothing).
    void SetDatabases(TpBD* databases) { databases_ = databases; }

private:
    SectionRoles roles_;
    ElementList* clipboard_ = nullptr;
    ElementList* scripts_ = nullptr;
    int32_t reserved_ = 0;
    int64_t lastTickTime_ = 0;
    int32_t lastMinute_ = 0;
    QString folder_;
    int32_t firstHour_ = 0;
    int revision_ = 0;
    TpBD* databases_ = nullptr;
    DamagedFile damaged_;
    // "punkty.war" past the bound or damaged: not written over until its copy is made.
    DamagedFile valuesDamaged_;
    bool valuesCopyFailTold_ = false;

    SectionRoles Roles() override { return roles_; }
    ProjectValues* Project() override;
    TpProg* Section() override { return this; }
    TpBD* Databases() override { return databases_; }
    void SetFolder(const QString& projectPath);
    bool MakeFolder() const;
};
