#include "screens/Tav_Akcja.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include "screens/ScreenRecord.h"
#include "screens/TagAkcja.h"
#include <memory>

Tav_Akcja::Tav_Akcja() : Tav_ObrElem(kTypeCode) {}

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
    actions_ = nullptr;
    if (other.actions_) {
        actions_ = new ElementList;
        for (Tav_Element* item : *other.actions_)
            actions_->AddTail(new TagAkcja(*static_cast<TagAkcja*>(item)));
    }
}

void Tav_Akcja::CopyFrom(const Tav_Element& other)
{
    if (const auto* area = dynamic_cast<const Tav_Akcja*>(&other))
        Assign(*area);
}

void Tav_Akcja::SetActions(const ElementList* list)
{
    if (!list)
        return;
    ElementList* mine = ClearedActions();
    for (Tav_Element* item : *list)
        mine->AddTail(new TagAkcja(*static_cast<TagAkcja*>(item)));
}

ElementList* Tav_Akcja::ClearedActions()
{
    if (!actions_)
        actions_ = new ElementList;
    else
        actions_->Clear();
    return actions_;
}

void Tav_Akcja::Draw(Dc* dc, int hint)
{
    (void)dc;
    (void)hint;
    NormalizeRect();
    SyncTrackRect();
}

void Tav_Akcja::NormalizeRect()
{
    SetRectOnly(GetRect().NormalizedRect());
}

int Tav_Akcja::Load(Archive& ar)
{
    bool normalize = true;
    try {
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

void Tav_Akcja::ReadRecord(Archive& ar, bool& normalize)
{
    if (GetFileVersion() == 0) {
        ReadRect(ar, false);
        const int32_t kind = ar.ReadInt16();
        const int32_t point = ar.ReadInt16();
        int32_t argument = 0;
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
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba akcji"));
    for (int32_t i = 0; i < count; ++i) {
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
    if (ar.ReadInt32() <= 0)
        return;
    hint_ = ar.ReadLine();
    tabKey_ = ar.ReadInt32();
    ar.ReadInt32();   // reserved
}

int Tav_Akcja::Save(Archive& ar)
{
    try {
        const CRect& rect = GetRect();
        ar.WriteInt16(kTypeCode);
        ar.WriteInt32(rect.left);
        ar.WriteInt32(rect.top);
        ar.WriteInt32(rect.right);
        ar.WriteInt32(rect.bottom);
        ar.WriteInt32(trigger_);
        ar.WriteInt32(level_);
        ar.WriteInt32(actions_ ? actions_->Count() : 0);
        if (actions_) {
            for (Tav_Element* item : *actions_)
                static_cast<TagAkcja*>(item)->Save(ar);
        }
        ar.WriteInt32(1);
        ar.WriteInt32(condPoint_);
        ar.WriteInt32(op1_);
        ar.WriteInt32(op2_);
        ar.WriteInt32(combine_);
        ar.WriteInt32(value1_);
        ar.WriteInt32(value2_);
        ar.WriteInt32(1);
        ar.WriteLine(hint_);
        ar.WriteInt32(tabKey_);
        ar.WriteInt32(0);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

int Tav_Akcja::Run(int x, int y, int trigger)
{
    if (trigger >= 0 && trigger != trigger_)
        return 0;
    if (!actions_ || actions_->Count() == 0)
        return 0;
    if (condPoint_ >= 0 && !ConditionAllowsRun())
        return 0;
    if (level_ <= kNoAccessNeeded && !AccessAllowsRun())
        return 0;
    // The list runs from a copy: a screen change destroys the element that holds it.
    std::unique_ptr<Tav_Akcja> copy(new Tav_Akcja(*this));
    const CRect& rect = copy->GetRect();
    for (Tav_Element* item : *copy->actions_) {
        if (static_cast<TagAkcja*>(item)->Execute(x, y, rect.left, rect.top, rect.right, rect.bottom) == 0)
            return 1;
    }
    return 0;
}

// Stand-in until animation conditions land with the screens subsystem: the condition on the point
// is taken as holding.
bool Tav_Akcja::ConditionAllowsRun() const
{
    return true;
}

// Stand-in until the run-time access check is wired to the document's users section: the access
// is taken as granted.
bool Tav_Akcja::AccessAllowsRun() const
{
    return true;
}

int Tav_Akcja::OnClick(int x, int y, int trigger)
{
    if (HitTest({x, y}) && actions_)
        return Run(x, y, trigger);
    return 0;
}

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

void Tav_Akcja::ReadRect(Archive& ar, bool wide)
{
    CRect rect = GetRect();
    for (int* edge : {&rect.left, &rect.top, &rect.right, &rect.bottom}) {
        *edge = wide ? ar.ReadInt32() : ar.ReadInt16();
        SetRectOnly(rect);   // a short read keeps the edges read before it
    }
}
