/*
 * Ties a menu name and id to an action that runs without a screen. Copying, storing and editing
 * handle the name here and pass the rest to the action, whose result decides theirs.
 */
#include "automation/TagMenu.h"
#include "core/ui/XNazwaProf.h"
#include "platform/Archive.h"
#include "platform/UiServices.h"
#include <QApplication>

TagMenu::TagMenu() : name_(QStringLiteral("akcja menu")) {}

TagMenu::TagMenu(const TagMenu& other) : Tav_Element(other)
{
    CopyFrom(other);
}

void TagMenu::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const TagMenu*>(&other);
    if (!src || src == this)
        return;
    id_ = src->id_;
    name_ = src->name_;
    action_.Assign(src->action_);
}

int TagMenu::Save(Archive& ar)
{
    ar.WriteLine(name_);
    ar.WriteInt32(id_);
    if (!action_.Save(ar))
        return 0;
    ar.WriteInt32(0);
    return 1;
}

int TagMenu::Load(Archive& ar)
{
    name_ = ar.ReadLine();
    id_ = ar.ReadInt32();
    // Set before Load, so that the action reads its record as the stand-alone kind.
    action_.SetFileVersion(Tav_Akcja::WERSJA_OSOBNA);
    if (!action_.Load(ar))
        return 0;
    ar.ReadInt32();   // reserved
    return 1;
}

int TagMenu::Run()
{
    // No screen gives the action an area, so it gets a square from 0 to 100, and the click at 10,
    // 10 falls inside it.
    action_.SetTrackRect(CRect(0, 0, 100, 100));
    return action_.OnClick(10, 10, KLIK_ZWOLNIENIE);
}

int TagMenu::Edit()
{
    XNazwaProf prompt(QApplication::activeModalWidget());
    prompt.SetCaption(QStringLiteral("Nazwa Pozycji Menu"));
    prompt.SetText(name_);
    if (UiServices::Get().RunModal(prompt) != QDialog::Accepted)
        return 0;
    name_ = prompt.GetText();
    return action_.Edit();
}
