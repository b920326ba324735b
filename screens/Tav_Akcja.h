#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;
class Dc;

// How an action area is triggered.
enum WyzwalaczAkcji : int32_t {
    KLIK_DOWOLNY = -1,     // any (the owners' own runs)
    KLIK_ZWOLNIENIE = 0,   // left button released
    KLIK_PODWOJNY = 1,     // double click
};

// The action area: an invisible rectangle carrying a list of operator actions (TagAkcja), with a
// trigger, a required access level, a condition on a point and a status-bar hint. It also serves
// outside any screen as the carrier of the actions of the help key, of closing, of user menu items,
// of edit fields and of library symbols, which keep it with the stand-alone record (file version
// WERSJA_OSOBNA).
//
// It becomes a screen element (of type 6) when the screen element base lands; until then it keeps
// the part of that base it uses here (rectangle, display rectangle, selection lock, type code, file
// version) itself.
class Tav_Akcja : public Tav_Element {
public:
    static constexpr int16_t kTypeCode = 6;            // ELEM_AKCJA
    static constexpr int32_t WERSJA_OSOBNA = 10000;    // the stand-alone record
    static constexpr int32_t kNoAccessNeeded = 100;    // a level above this needs no access

    Tav_Akcja();
    // A copy: rectangles, trigger, level, Tab key flag, hint, condition and a deep copy of the
    // action list; selection lock 0.
    Tav_Akcja(const Tav_Akcja& other);
    Tav_Akcja& operator=(const Tav_Akcja&) = delete;
    ~Tav_Akcja() override;

    // Copy of another area's settings (the copy constructor's rule).
    void Assign(const Tav_Akcja& other);
    Tav_Akcja* Clone() const { return new Tav_Akcja(*this); }

    // Normalises the rectangle and copies it to the display rectangle. The dashed editor outline
    // comes with the screens subsystem's drawing context.
    void Draw(Dc* dc, int hint) override;

    // Reads the record of the file version set with SetFileVersion (0, 1, 2 and above; 10000 reads
    // the type code first). 0 after a read failure, with "Błąd w odczycie akcji" shown and what was
    // read so far kept.
    int Load(Archive& ar);
    // Writes the type code 6 and the newest record; 0 when the archive failed (no message).
    int Save(Archive& ar);

    // Runs the action list (trigger -1: any); 1 only when an action stopped the list.
    int Run(int x, int y, int trigger);
    // When (x, y) hits the area and it has an action list: Run; otherwise 0.
    int OnClick(int x, int y, int trigger);
    // 0 without actions; 1 without a condition point; otherwise the condition.
    int ConditionHolds() const;
    bool IsHot(int x, int y) const;
    // The hint text; 1 asks for the hand cursor.
    int GetHint(QString& text) const;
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

    // The part of the screen element base the area uses.
    void GetRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    void SetRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void GetDisplayRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;
    void SetDisplayRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Display rectangle := rectangle.
    void SyncTrackRect();
    // False when the selection is locked; else whether (x, y) lies in the display rectangle (left
    // and top inclusive, right and bottom exclusive).
    bool HitTest(int x, int y) const;
    void EnableSelect() { selectLock_ = 0; }
    void DisableSelect() { selectLock_ = 1; }
    int32_t IsSelectDisabled() const { return selectLock_; }
    int32_t GetTypeCode() const { return typeCode_; }
    void SetFileVersion(int32_t version) { fileVersion_ = version; }
    int32_t GetFileVersion() const { return fileVersion_; }

private:
    // From the screen element base.
    int32_t left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    int32_t selectLock_ = 0;
    int32_t dispLeft_ = 0, dispTop_ = 0, dispRight_ = 0, dispBottom_ = 0;
    int32_t typeCode_ = kTypeCode;
    int32_t fileVersion_ = 0;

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
    void ReadRecord(Archive& ar, bool& normalize);
    ElementList* ClearedActions();
    bool ConditionAllowsRun() const;
    bool AccessAllowsRun() const;
};
