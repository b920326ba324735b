/*
 * Carries out, stores and describes one operator action on the project reached through the active
 * ElementHost. Execute branches on the kind, which also decides whether point_ is an address, a
 * screen number or a script index. Setting, negating and stepping end in Store, which checks the
 * address, writes the value and then logs it. The value dialog and the list pop-up write the value
 * on their own, so LogChange is called separately after them.
 */
#include "screens/TagAkcja.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/FormatPkt.h"
#include "core/PointsDatabase.h"
#include "platform/Archive.h"
#include "platform/UiServices.h"
#include "screens/ElementHost.h"
#include "screens/ValueEntry.h"
#include "screens/ui/PopupMenu.h"
#include "screens/ui/XNewValue.h"
#include "screens/ui/XTekstEd.h"
#include "screens/ui/XTekstEdL.h"
#include <QDialog>
#include <limits>
#include <vector>

namespace {
// Indexed by the RodzajAkcji number, so the order must follow the enum: entry 7 belongs to
// AKCJA_USTAW. The trailing spaces matter, because Describe appends the value or the list name
// directly.
const char* const kDescriptionNames[TagAkcja::kKindCount] = {
    "zmiana planszy", "zeruj", "ustaw = 1", "negacja", "edycja", "+1", "-1", "ustaw = ", "skrypt ", "z listy: ",
};
// Same index order as the table above; a new kind needs an entry in both and a larger kKindCount,
// or its name pointer is null.
const char* const kDialogNames[TagAkcja::kKindCount] = {
    "zmiana obrazu", "zeruj", "ustaw =1", "negacja", "edycja", "+1", "- 1", "ustaw = ?", "skrypt", "z listy",
};

constexpr Adres kOperatorAddr = ADR_SYS + 10;

// The entry dialogs of the edit action, run through the UI services. Each gives true when the
// operator confirmed the entry and the dialog stored it, false when he cancelled (Escape).
bool ValueDialog(Adres address, const QString& caption, QWidget* parent)
{
    XNewValue dialog(parent);
    dialog.SetPoint(address);
    dialog.SetCaption(caption);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted;
}

// The text box with its top-left corner at (x, y) of the parent: XTekstEdL when multiLine, else
// XTekstEd, holding the text and taking at most maxLength characters.
template <class Box>
bool TextBox(Adres address, const QString& text, int maxLength, int x, int y, QWidget* parent)
{
    Box dialog(parent);
    dialog.SetText(text);
    dialog.SetPosition(x, y);
    dialog.SetMaxLength(maxLength);
    dialog.SetAddress(address);
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted;
}

bool TextDialog(Adres address, const QString& text, int maxLength, int x, int y, bool multiLine, QWidget* parent)
{
    return multiLine ? TextBox<XTekstEdL>(address, text, maxLength, x, y, parent)
                     : TextBox<XTekstEd>(address, text, maxLength, x, y, parent);
}

// Dialogs and menus open over the view, whose coordinates the click's are.
QWidget* ViewOrMainWindow(const ElementHost& host)
{
    return host.Window() ? host.Window() : host.MainWindow();
}

}   // namespace

TagAkcja::TagAkcja(int32_t point, int32_t kind, int32_t argument, const QString& text)
    : kind_(kind), point_(point), argument_(argument), text_(text)
{
}

// The dialog key is left out of the list, so a copy starts with the member's default of 0.
TagAkcja::TagAkcja(const TagAkcja& other)
    : Tav_Element(other), kind_(other.kind_), point_(other.point_), argument_(other.argument_), text_(other.text_)
{
}

void TagAkcja::Get(int32_t& point, int32_t& kind, int32_t& argument, QString& text) const
{
    point = point_;
    kind = kind_;
    argument = argument_;
    text = text_;
}

void TagAkcja::Set(int32_t point, int32_t kind, int32_t argument, const QString& text)
{
    point_ = point;
    kind_ = kind;
    argument_ = argument;
    text_ = text;
}

void TagAkcja::VisitScriptRef(const std::function<void(int32_t& script)>& visit)
{
    if (kind_ == AKCJA_SKRYPT)
        visit(point_);
}

int32_t TagAkcja::GetPointRef() const
{
    if (kind_ == AKCJA_PLANSZA || kind_ == AKCJA_SKRYPT)
        return -1;
    return point_;
}

int TagAkcja::Load(Archive& ar)
{
    // The record starts with the kind, while the constructor and Set take the point first. The
    // numbers are not range-checked here; Execute and Describe test them before use.
    kind_ = ar.ReadInt32();
    point_ = ar.ReadInt32();
    argument_ = ar.ReadInt32();
    text_ = ar.ReadLine();
    // Must be read although it is unused, or the next record would start four bytes early.
    ar.ReadInt32();   // reserved
    return 1;
}

int TagAkcja::Save(Archive& ar)
{
    ar.WriteInt32(kind_);
    ar.WriteInt32(point_);
    ar.WriteInt32(argument_);
    ar.WriteLine(text_);
    ar.WriteInt32(0);
    return 1;
}

int TagAkcja::Execute(int x, int y, const CRect& rect)
{
    // A default-made action has kind and point -1 and is refused here. The result is 1, so the
    // rest of the list still runs.
    if (point_ < 0 || kind_ < 0 || kind_ >= kKindCount)
        return 1;
    ElementHost& host = ElementHost::Current();
    BazaDocument* project = host.Project();
    // This holds for every kind: even a screen change or a script needs a project whose database
    // has tables.
    if (!project || !project->Database().HasTables())
        return 1;
    AddressSpace& values = project->Values();
    switch (kind_) {
    case AKCJA_PLANSZA:
        // The element that runs the list is gone after this; the list runs from a copy of it.
        host.OpenScreen(point_);
        return 0;
    case AKCJA_ZERUJ:
        Store(values, 0);
        return 1;
    case AKCJA_USTAW_1:
        Store(values, 1);
        return 1;
    case AKCJA_NEGACJA:
        // Zero becomes 1 and every other value, such as 5, becomes 0. The address is tested before
        // its value is read.
        if (ValueEntry::TakesValue(values, point_))
            Store(values, values.GetValue(point_) == 0 ? 1 : 0);
        return 1;
    case AKCJA_USTAW:
        Store(values, argument_);
        return 1;
    case AKCJA_PLUS_1:
    case AKCJA_MINUS_1:
        Step(values, kind_ == AKCJA_PLUS_1 ? 1 : -1);
        return 1;
    case AKCJA_EDYCJA:
        return EditEntry(values, rect);
    case AKCJA_SKRYPT:
        host.RunScript(point_);
        return 1;
    case AKCJA_Z_LISTY:
        // PickFromList stores without logging, so the journal line is written here, and only when
        // a value was stored.
        if (PickFromList(x, y))
            LogChange();
        return 1;
    default:
        return 1;
    }
}

bool TagAkcja::Store(AddressSpace& values, int32_t value) const
{
    // The order matters: an unsuitable address never reaches SetValue, and a refused store leaves
    // no journal line.
    if (!ValueEntry::TakesValue(values, point_) || !values.SetValue(point_, value))
        return false;
    LogChange();
    return true;
}

// Equal limits are no limits: the value steps on without wrapping. A point without a value (or
// one whose step would leave 32 bits) is left alone.
void TagAkcja::Step(AddressSpace& values, int delta) const
{
    if (!ValueEntry::TakesValue(values, point_))
        return;
    const int32_t current = values.GetValue(point_);
    if (current == BRAK_WARTOSCI)
        return;
    const int32_t upper = values.GetMax(point_);
    const int32_t lower = values.GetMin(point_);
    // Computed in 64 bits so that a step past the 32-bit range can be detected instead of
    // overflowing.
    int64_t next = int64_t(current) + delta;
    if (upper != lower) {
        // Only the limit in the direction of the step is tested. With limits 0 to 10, 10 + 1 wraps
        // to 0 and 0 - 1 wraps to 10, while 15 stepped down simply becomes 14.
        if (delta > 0 && next > upper)
            next = lower;
        else if (delta < 0 && next < lower)
            next = upper;
    }
    // Reached, for example, by 2147483647 + 1 on a point without limits; the value then stays as
    // it was.
    if (next < std::numeric_limits<int32_t>::min() || next > std::numeric_limits<int32_t>::max())
        return;
    Store(values, int32_t(next));
}

int TagAkcja::EditEntry(AddressSpace& values, const CRect& rect) const
{
    QWidget* parent = ViewOrMainWindow(ElementHost::Current());
    if (AddressSpace::IsTextAddr(point_)) {
        // Past the text-point slots the address names no text.
        if (point_ != kOperatorAddr && point_ >= ADR_TEKST + MAX_TEKST)
            return 1;
        // The operator's name is shown by the system, not typed: its dialog opens empty and
        // keeps nothing.
        QString text;
        if (point_ != kOperatorAddr)
            values.GetValueText(point_, text);
        // Normalized so that left and top are the upper left corner even when the rectangle's
        // corners are stored swapped.
        const CRect at = rect.NormalizedRect();
        // Here the argument is the maximum length: 127 still opens the one-line box, 128 the
        // multi-line one. A cancelled dialog gives 0 and so stops the action list.
        return TextDialog(point_, text, argument_, at.left, at.top, argument_ > kOneLineMaxLength, parent) ? 1 : 0;
    }
    // A refused address gives 1 and lets the list go on, unlike a cancelled dialog below.
    if (!ValueEntry::TakesValue(values, point_))
        return 1;
    if (!ValueDialog(point_, text_, parent))
        return 0;
    // The confirmed dialog has already stored the value, so only the journal line is left to do.
    LogChange();
    return 1;
}

int TagAkcja::PickFromList(int x, int y)
{
    // The argument is the id of the text list, so a negative one names no list.
    if (argument_ < 0)
        return 0;
    ElementHost& host = ElementHost::Current();
    BazaDocument* project = host.Project();
    if (!project || !ValueEntry::TakesValue(project->Values(), point_))
        return 0;
    AddressSpace& values = project->Values();
    const std::vector<ElementHost::TextListEntry> entries = host.TextListEntries(argument_);
    if (entries.empty())
        return 0;
    const int32_t current = values.GetValue(point_);
    std::vector<PopupItem> items;
    // Command numbers run on from the base, so the third entry gets 32904. Each entry whose value
    // equals the current one is checked.
    for (size_t i = 0; i < entries.size(); ++i)
        items.push_back(PopupItem::Cmd(entries[i].text, ID_LISTA_PIERWSZY + int(i), entries[i].value == current));
    // Subtracting the base turns the command back into an index. A result that is no entry's
    // command, such as 0, falls outside the range and stores nothing.
    const int index = PopupMenu::Track(items, ViewOrMainWindow(host), x, y) - ID_LISTA_PIERWSZY;
    if (index < 0 || index >= int(entries.size()))
        return 0;
    return values.SetValue(point_, entries[size_t(index)].value) ? 1 : 0;
}

void TagAkcja::LogChange() const
{
    ElementHost& host = ElementHost::Current();
    BazaDocument* project = host.Project();
    if (!project || !host.IsJournalOn())
        return;
    AddressSpace& values = project->Values();
    // The value is read back from the address space, so this must run after the store.
    const QString value = FormatValue(values.GetValue(point_), values.GetFormat(point_));
    // One arg call with all three strings fills the placeholders in a single pass, so a "%2"
    // inside the action's text is not replaced.
    host.WriteJournal(QStringLiteral("Ustawiono wartość ( %1 ) %2 = %3").arg(text_, values.GetAddrName(point_), value));
}

void TagAkcja::Describe(QString& text) const
{
    if (point_ < 0 || kind_ < 0 || kind_ >= kKindCount) {
        text = QStringLiteral("brak parametru");
        return;
    }
    ElementHost& host = ElementHost::Current();
    // Stays null without a project: a value is then formatted with format 0 and the address name
    // is left out.
    AddressSpace* values = nullptr;
    if (BazaDocument* project = host.Project())
        values = &project->Values();
    text = DescriptionName(kind_);
    if (kind_ == AKCJA_USTAW)
        text += FormatValue(argument_, values ? values->GetFormat(point_) : 0);
    else if (kind_ == AKCJA_Z_LISTY)
        text += host.TextListName(argument_);
    text += QStringLiteral(", argument: ");
    if (kind_ == AKCJA_PLANSZA) {
        text += host.ScreenName(point_);
    } else if (kind_ == AKCJA_SKRYPT) {
        const QString name = host.ScriptName(point_);
        // Only a null name is replaced by dots; an empty but non-null one is shown as empty.
        text += name.isNull() ? QStringLiteral(".....") : name;
    } else if (values) {
        text += values->GetAddrName(point_);
    }
    text += QStringLiteral(", [") + text_ + QStringLiteral("]");
}

QString TagAkcja::Describe() const
{
    QString text;
    Describe(text);
    return text;
}

QString TagAkcja::DescriptionName(int32_t kind)
{
    // Guards the table index; an unset kind of -1 gives a null string.
    if (kind < 0 || kind >= kKindCount)
        return QString();
    return QString::fromUtf8(kDescriptionNames[kind]);
}

QString TagAkcja::DialogName(int32_t kind)
{
    if (kind < 0 || kind >= kKindCount)
        return QString();
    return QString::fromUtf8(kDialogNames[kind]);
}
