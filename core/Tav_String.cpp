/*
 * Gives a text and value entry its description, its modal edit dialog and its archive record. Save
 * and Load handle the same four fields in the same order, so a change to one has to be made in the
 * other.
 */
#include "core/Tav_String.h"
#include "core/ui/XListaElem.h"
#include "platform/Archive.h"
#include "platform/UiServices.h"

void Tav_String::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const Tav_String*>(&other);
    // An item of another class, or the item itself, changes nothing here.
    if (!src || src == this)
        return;
    id_ = src->id_;
    value_ = src->value_;
    text_ = src->text_;
}

void Tav_String::GetDescription(QString& text)
{
    // Joined, not through arg(): a "%1" inside the text must stay as written.
    text = text_ + QStringLiteral(" = ") + QString::number(value_);
}

int Tav_String::Edit()
{
    XListaElem dialog;
    dialog.SetElement(text_, value_);
    if (UiServices::Get().RunModal(dialog) != QDialog::Accepted)
        return 0;
    dialog.GetElement(text_, value_);
    return 1;
}

int Tav_String::Save(Archive& ar) const
{
    ar.WriteLine(text_);
    ar.WriteInt32(value_);
    ar.WriteInt32(id_);
    ar.WriteInt32(0);
    return 1;
}

int Tav_String::Load(Archive& ar)
{
    // All four reads finish before a member is written, so a throw part-way leaves the entry as it
    // was.
    QString text = ar.ReadLine();
    int32_t value = ar.ReadInt32();
    int32_t id = ar.ReadInt32();
    ar.ReadInt32();
    text_ = text;
    value_ = value;
    id_ = id;
    return 1;
}
