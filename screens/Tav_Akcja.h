#pragma once
#include "core/ElementList.h"
#include "screens/Tav_ObrElem.h"
#include <QString>
#include <cstdint>
#include <memory>

class Archive;
class Dc;

// The action area: an invisible rectangle carrying a list of operator actions (TagAkcja), with a
// trigger, a required access level, a condition on a point and a status-bar hint. It also serves
// outside any screen as the carrier of the actions of the help key, of closing, of user menu items,
// of edit fields and of library symbols, which keep it with the stand-alone record (file version
// WERSJA_OSOBNA).
//
// Of the element base it uses the rectangle, the track rectangle (the hit area), the selection
// lock, the type code and the file version.
class Tav_Akcja : public Tav_ObrElem {
public:
    static constexpr int16_t kTypeCode = ELEM_AKCJA;
    static constexpr int32_t WERSJA_OSOBNA = 10000;    // the stand-alone record
    static constexpr int32_t kNoAccessNeeded = 100;    // a level above this needs no access
    // What an operator below the required level is told.
    static const QString kRefusedText;

    Tav_Akcja();
    // A copy: rectangles, trigger, level, Tab key flag, hint, condition and a deep copy of the
    // action list; selection lock 0.
    Tav_Akcja(const Tav_Akcja& other);
    Tav_Akcja& operator=(const Tav_Akcja&) = delete;
    ~Tav_Akcja() override;

    // Copy of another area's settings (the copy constructor's rule).
    void Assign(const Tav_Akcja& other);
    Tav_Akcja* NewInstance() override { return new Tav_Akcja; }
    // Another area's settings by the copy constructor's rule; other kinds are ignored.
    void CopyFrom(const Tav_Element& other) override;
    std::unique_ptr<Tav_Akcja> Clone() const { return std::make_unique<Tav_Akcja>(*this); }

    // Normalises the rectangle and copies it to the track rectangle; in the editor draws the
    // dashed outline (inverted, so drawing it twice takes it away); in run time nothing.
    void Draw(Dc* dc, int hint) override;
    // The action dialog (XAkcja) on this area; 1 on OK (the area then holds what was edited).
    int Edit() override;
    // The editor's pop-up menu (AkcjaMenu).
    void ContextMenu(int x, int y) override;
    // A screen hit at the top-left corner when the condition or an action uses the address.
    void FindPoint(ElementList& hits, int32_t address, int screen) override;
    // The script actions of the list.
    void VisitScriptRefs(const std::function<void(int32_t& script)>& visit) override;

    // Reads the record of the file version set with SetFileVersion (0, 1, 2 and above; 10000 reads
    // the type code first). 0 after a read failure, with "Błąd w odczycie akcji" shown and what was
    // read so far kept.
    int Load(Archive& ar) override;
    // Writes the type code 6 and the newest record; 0 when the archive failed (no message).
    int Save(Archive& ar) override;

    // Runs the action list (trigger -1: any): not for another trigger, without actions, while the
    // condition is false or, with the message kRefusedText, when the logged-in user lacks the
    // required level (above 100 none is needed). The actions run from a copy of the area, since a
    // screen change destroys the area itself. 1 only when an action stopped the list (a screen
    // change, a cancelled entry); the caller must then not touch the area again.
    int Run(int x, int y, int trigger);
    // The same run, telling apart why the list did not run to its end: the closing of the run-time
    // window goes on after a completed list (or one whose trigger or condition kept it from
    // running) and stays after a refused or stopped one.
    enum class RunResult { NotRun, Refused, Completed, Stopped };
    RunResult RunList(int x, int y, int trigger);
    // When (x, y) hits the area and it has an action list: Run; otherwise 0.
    int OnClick(int x, int y, int trigger) override;
    // 0 without actions; 1 without a condition point; otherwise the condition.
    int ConditionHolds() const;
    bool IsHot(int x, int y) const override;
    // The hint text; 1 asks for the hand cursor.
    int GetHint(QString& text) const override;
    // 1 when the address is the condition point or used by one of the actions.
    int UsesPoint(int32_t address) const;

    ElementList* GetActions() const { return actions_; }
    // The area's list (created when missing, emptied otherwise) receives a copy of each action of
    // the given list; a missing list changes nothing.
    void SetActions(const ElementList* list);

    void GetCondition(int32_t& point, int32_t& op1, int32_t& op2, int32_t& combine, int32_t& value1,
                      int32_t& value2) const;
    void SetCondition(int32_t point, int32_t op1, int32_t op2, int32_t combine, int32_t value1, int32_t value2);
    int32_t GetLevel() const { return level_; }
    void SetLevel(int32_t level) { level_ = level; }
    int32_t GetTrigger() const { return trigger_; }
    void SetTrigger(int32_t trigger) { trigger_ = trigger; }
    int32_t GetTabKey() const { return tabKey_; }
    void SetTabKey(int32_t flag) { tabKey_ = flag; }
    const QString& GetHintText() const { return hint_; }
    void SetHintText(const QString& text) { hint_ = text; }

private:
    int32_t tabKey_ = 0;
    QString hint_;
    ElementList* actions_ = nullptr;
    int32_t level_ = kNoAccessNeeded;
    int32_t trigger_ = KLIK_ZWOLNIENIE;
    int32_t condPoint_ = -1;
    int32_t value2_ = 0;
    int32_t value1_ = 0;
    int32_t combine_ = 0;
    int32_t op1_ = 0;
    int32_t op2_ = 0;

    void NormalizeRect();
    void DrawOutline(Dc& dc) const;
    void ReadRecord(Archive& ar, bool& normalize);
    // The four edges, as int16 or int32.
    void ReadRect(Archive& ar, bool wide);
    ElementList* ClearedActions();
    bool ConditionAllowsRun() const;
    bool AccessAllowsRun() const;
};
