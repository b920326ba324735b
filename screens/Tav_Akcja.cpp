/*
 * Gives a rectangle a list of actions and decides when they may run. A click passes the hit test,
 * then the trigger, the presence of actions, the condition and the access level, and only then is
 * a copy of the list executed. The condition is worked out by a temporary Tav_Anim filled from the
 * stored fields. Load picks the record layout by the file version, while Save writes a single
 * layout. The list is created on demand, so a null list counts as an empty one.
 */
#include "screens/Tav_Akcja.h"
#include "core/BazaDocument.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/Prompt.h"
#include "screens/ElementHost.h"
#include "screens/ScreenRecord.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Anim.h"
#include "screens/ui/AkcjaMenu.h"
#include <memory>

const QString Tav_Akcja::kRefusedText =
    QStringLiteral("Nie masz uprawnień do wykonania polecenia.\nOtwórz dostęp. Sprwdź w Menu Pliki");

Tav_Akcja::Tav_Akcja() : Tav_ObrElem(kTypeCode) {}

// The base starts fresh with the type code instead of being copied. Assign can then delete
// actions_ because its initialiser has already made it null.
Tav_Akcja::Tav_Akcja(const Tav_Akcja& other) : Tav_ObrElem(kTypeCode)
{
    Assign(other);
}

Tav_Akcja::~Tav_Akcja()
{
    delete actions_;
}

void Tav_Akcja::Assign(const Tav_Akcja& other)
{
    // Self-assignment would delete the list before it could be copied.
    if (&other == this)
        return;
    SetRectOnly(other.GetRect());
    SetTrackRect(other.GetTrackRect());
    trigger_ = other.trigger_;
    level_ = other.level_;
    tabKey_ = other.tabKey_;
    hint_ = other.hint_;
    condPoint_ = other.condPoint_;
    op1_ = other.op1_;
    op2_ = other.op2_;
    combine_ = other.combine_;
    value1_ = other.value1_;
    value2_ = other.value2_;
    EnableSelect();
    delete actions_;
    // Cleared before the allocation, so that if new throws, the destructor does not delete the old
    // list a second time.
    actions_ = nullptr;
    if (other.actions_) {
        actions_ = new ElementList;
        // The cast is unchecked here and elsewhere, so only TagAkcja objects may be put in the
        // list.
        for (Tav_Element* item : *other.actions_)
            actions_->AddTail(new TagAkcja(*static_cast<TagAkcja*>(item)));
    }
}

void Tav_Akcja::CopyFrom(const Tav_Element& other)
{
    if (const auto* area = dynamic_cast<const Tav_Akcja*>(&other))
        Assign(*area);
}

// The list given must not be this area's own, because that one is emptied before the copying
// starts.
void Tav_Akcja::SetActions(const ElementList* list)
{
    if (!list)
        return;
    ElementList* mine = ClearedActions();
    for (Tav_Element* item : *list)
        mine->AddTail(new TagAkcja(*static_cast<TagAkcja*>(item)));
}

// An existing list object is reused, so a pointer obtained from GetActions survives this call.
// Assign, in contrast, replaces the object.
ElementList* Tav_Akcja::ClearedActions()
{
    if (!actions_)
        actions_ = new ElementList;
    else
        actions_->Clear();
    return actions_;
}

// Without a dc the rectangle is still normalised and the track rectangle still follows it, so hit
// testing keeps up even when nothing is painted.
void Tav_Akcja::Draw(Dc* dc, int hint)
{
    (void)hint;
    NormalizeRect();
    if (dc && !ElementHost::Current().IsRunTime())
        DrawOutline(*dc);
    SyncTrackRect();
}

void Tav_Akcja::DrawOutline(Dc& dc) const
{
    CRect r = GetRect();
    // Only the local copy is scaled; the stored rectangle stays in screen coordinates.
    if (dc.IsPrinting()) {
        const ElementHost& host = ElementHost::Current();
        host.ScaleForPrint(r.left, r.top);
        host.ScaleForPrint(r.right, r.bottom);
    }
    // XOR with a white pen flips every colour bit: 0x000000 becomes 0xFFFFFF, and a second pass
    // brings 0x000000 back. The old mode and pen are restored at the end.
    const int mode = dc.SetROP2(Dc::R2_XORPEN);
    const DcPen previous = dc.SelectPen(DcPen::Create(DcPen::PS_DASH, 0, 0xFFFFFF));
    dc.MoveTo(r.left, r.top);
    dc.LineTo(r.left, r.bottom);
    dc.LineTo(r.right, r.bottom);
    dc.LineTo(r.right, r.top);
    dc.LineTo(r.left, r.top);
    dc.SelectPen(previous);
    dc.SetROP2(mode);
}

void Tav_Akcja::ContextMenu(int x, int y)
{
    AkcjaMenu menu(ElementHost::Current(), *this);
    menu.Exec(x, y);
}

void Tav_Akcja::FindPoint(ElementList& hits, int32_t address, int screen)
{
    if (UsesPoint(address))
        AddScreenHit(hits, address, screen, GetRect().left, GetRect().top);
}

void Tav_Akcja::VisitScriptRefs(const std::function<void(int32_t& script)>& visit)
{
    if (actions_)
        for (Tav_Element* item : *actions_)
            static_cast<TagAkcja*>(item)->VisitScriptRef(visit);
}

void Tav_Akcja::NormalizeRect()
{
    SetRectOnly(GetRect().NormalizedRect());
}

int Tav_Akcja::Load(Archive& ar)
{
    bool normalize = true;
    try {
        // Emptied first, so after a failed read the list holds only actions from this record. It
        // also guarantees the non-null list that ReadRecord appends to.
        ClearedActions();
        ReadRecord(ar, normalize);
    } catch (const FileError&) {
        // In a screen file the screen reader reports it, once.
        if (ScreenRecord::InScreenFile())
            throw;
        Prompt::Show(QStringLiteral("Błąd w odczycie akcji"));
        return 0;
    }
    if (normalize)
        NormalizeRect();
    return 1;
}

// Must be called with actions_ present, as Load ensures. Versions 0 and 1 hold exactly one action
// and no trigger, level or condition, so those fields keep their earlier values.
void Tav_Akcja::ReadRecord(Archive& ar, bool& normalize)
{
    if (GetFileVersion() == 0) {
        ReadRect(ar, false);
        const int32_t kind = ar.ReadInt16();
        const int32_t point = ar.ReadInt16();
        int32_t argument = 0;
        // Only this kind stores an argument; reading one for another kind would shift everything
        // after it. The low 16 bits are taken as signed, so 0x0001FFFF gives -1.
        if (kind == AKCJA_USTAW)
            argument = static_cast<int16_t>(static_cast<uint32_t>(ar.ReadInt32()) & 0xFFFFu);
        actions_->AddTail(new TagAkcja(point, kind, argument, QString()));
        return;
    }
    if (GetFileVersion() == 1) {
        ReadRect(ar, true);
        const int32_t kind = ar.ReadInt32();
        const int32_t point = ar.ReadInt32();
        const int32_t argument = ar.ReadInt32();
        const QString text = ar.ReadLine();
        actions_->AddTail(new TagAkcja(point, kind, argument, text));
        return;
    }
    // Version 2 and above; the stand-alone record carries its own type code first.
    if (GetFileVersion() == WERSJA_OSOBNA)
        ar.ReadInt16();
    ReadRect(ar, true);
    trigger_ = ar.ReadInt32();
    level_ = ar.ReadInt32();
    const int32_t count = ar.ReadInt32();
    // Zero is valid and leaves the list empty. A negative count is handled by Load like any other
    // read failure.
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba akcji"));
    for (int32_t i = 0; i < count; ++i) {
        // The unique_ptr frees the action if its Load throws; ownership passes to the list only
        // once it has been read whole.
        auto action = std::make_unique<TagAkcja>();
        action->Load(ar);
        actions_->AddTail(action.release());
    }
    if (ar.ReadInt32() == 0) {
        // An old record without a condition: the next drawing normalises the rectangle.
        normalize = false;
        return;
    }
    condPoint_ = ar.ReadInt32();
    op1_ = ar.ReadInt32();
    op2_ = ar.ReadInt32();
    combine_ = ar.ReadInt32();
    value1_ = ar.ReadInt32();
    value2_ = ar.ReadInt32();
    // Zero or less ends the record here, and the hint and Tab key flag stay as they were.
    if (ar.ReadInt32() <= 0)
        return;
    hint_ = ar.ReadLine();
    tabKey_ = ar.ReadInt32();
    // Read only to move the archive on to whatever follows this record.
    ar.ReadInt32();   // reserved
}

int Tav_Akcja::Save(Archive& ar)
{
    try {
        ScreenRecord::WriteHead(ar, kTypeCode, GetRect());
        ar.WriteInt32(trigger_);
        ar.WriteInt32(level_);
        ar.WriteInt32(actions_ ? actions_->Count() : 0);
        if (actions_) {
            for (Tav_Element* item : *actions_)
                static_cast<TagAkcja*>(item)->Save(ar);
        }
        // ReadRecord tests this marker before it reads the condition; a 0 here would make it stop
        // at this place.
        ar.WriteInt32(1);
        ar.WriteInt32(condPoint_);
        ar.WriteInt32(op1_);
        ar.WriteInt32(op2_);
        ar.WriteInt32(combine_);
        ar.WriteInt32(value1_);
        ar.WriteInt32(value2_);
        // The second marker, which tells ReadRecord that the hint, the Tab key flag and the
        // reserved number follow.
        ar.WriteInt32(1);
        ar.WriteLine(hint_);
        ar.WriteInt32(tabKey_);
        ar.WriteInt32(0);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

// Refused, NotRun and Completed all become 0; a caller that has to tell them apart uses RunList.
int Tav_Akcja::Run(int x, int y, int trigger)
{
    return RunList(x, y, trigger) == RunResult::Stopped ? 1 : 0;
}

Tav_Akcja::RunResult Tav_Akcja::RunList(int x, int y, int trigger)
{
    // A negative trigger skips this test, so the list can be run whatever its own trigger is.
    if (trigger >= 0 && trigger != trigger_)
        return RunResult::NotRun;
    if (!actions_ || actions_->Count() == 0)
        return RunResult::NotRun;
    if (condPoint_ >= 0 && !ConditionAllowsRun())
        return RunResult::NotRun;
    // Tested last, so the refusal message appears only when the list would otherwise have run.
    // Level 100 still asks the host, while 101 does not.
    if (level_ <= kNoAccessNeeded && !AccessAllowsRun())
        return RunResult::Refused;
    // The list runs from a copy: a screen change destroys the element that holds it, and from
    // here on this element is not touched again.
    const std::unique_ptr<Tav_Akcja> copy(new Tav_Akcja(*this));
    // Taken from the copy too, because the first action may already have destroyed this element.
    const CRect rect = copy->GetRect();
    // An action returning 0 ends the loop, and the actions after it are not executed.
    for (Tav_Element* item : *copy->actions_) {
        if (static_cast<TagAkcja*>(item)->Execute(x, y, rect) == 0)
            return RunResult::Stopped;
    }
    return RunResult::Completed;
}

bool Tav_Akcja::ConditionAllowsRun() const
{
    // Without a project there are no point values to test, so the condition counts as false.
    BazaDocument* project = ElementHost::Current().Project();
    if (!project)
        return false;
    // A stored operator past the table compares false, never as another operator.
    const auto op = [](int32_t code) { return code >= 0 && code < LICZBA_OPERATOROW ? int(code) : 0xFF; };
    // The record version matters only to Load, which is not called on this object.
    Tav_Anim condition(Tav_Anim::kOldestVersion);
    condition.SetPoint(condPoint_);
    // The setter narrows to a byte, so an unmapped 263 would arrive as 7, the operator that is
    // always true. 0xFF matches no operator and compares false.
    condition.SetOperator1(op(op1_));
    condition.SetOperator2(op(op2_));
    // Reduced to 0 or 1 before the setter narrows it: a stored 256 would otherwise become 0 and
    // turn AND into OR.
    condition.SetAnd(combine_ != 0 ? 1 : 0);
    condition.SetValue1(value1_);
    condition.SetValue2(value2_);
    return condition.Evaluate(project->Values());
}

bool Tav_Akcja::AccessAllowsRun() const
{
    ElementHost& host = ElementHost::Current();
    if (host.HasAccess(level_))
        return true;
    Prompt::Show(kRefusedText, Prompt::Ok, QString(), host.Window());
    return false;
}

int Tav_Akcja::OnClick(int x, int y, int trigger)
{
    if (HitTest({x, y}) && actions_)
        return Run(x, y, trigger);
    return 0;
}

// Looks at neither the trigger nor the access level, so IsHot can report an area whose run is then
// refused.
int Tav_Akcja::ConditionHolds() const
{
    if (!actions_ || actions_->Count() == 0)
        return 0;
    if (condPoint_ < 0)
        return 1;
    return ConditionAllowsRun() ? 1 : 0;
}

bool Tav_Akcja::IsHot(int x, int y) const
{
    return HitTest({x, y}) && ConditionHolds() != 0;
}

int Tav_Akcja::GetHint(QString& text) const
{
    text = hint_;
    return 1;
}

int Tav_Akcja::UsesPoint(int32_t address) const
{
    if (address == condPoint_)
        return 1;
    if (actions_) {
        for (Tav_Element* item : *actions_) {
            if (static_cast<TagAkcja*>(item)->GetPointRef() == address)
                return 1;
        }
    }
    return 0;
}

void Tav_Akcja::GetCondition(int32_t& point, int32_t& op1, int32_t& op2, int32_t& combine, int32_t& value1,
                             int32_t& value2) const
{
    point = condPoint_;
    op1 = op1_;
    op2 = op2_;
    combine = combine_;
    value1 = value1_;
    value2 = value2_;
}

// Values are stored unchecked; ConditionAllowsRun maps unknown operators when the condition is
// tested.
void Tav_Akcja::SetCondition(int32_t point, int32_t op1, int32_t op2, int32_t combine, int32_t value1,
                             int32_t value2)
{
    condPoint_ = point;
    op1_ = op1;
    op2_ = op2;
    combine_ = combine;
    value1_ = value1;
    value2_ = value2;
}

// Begins with the present rectangle and stores it after each edge. If the third read fails, left
// and top are new while right and bottom keep their old values.
void Tav_Akcja::ReadRect(Archive& ar, bool wide)
{
    CRect rect = GetRect();
    for (int* edge : {&rect.left, &rect.top, &rect.right, &rect.bottom}) {
        *edge = wide ? ScreenRecord::Bounded(ar.ReadInt32()) : ar.ReadInt16();
        SetRectOnly(rect);   // a short read keeps the edges read before it
    }
}
