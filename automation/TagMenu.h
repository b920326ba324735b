#pragma once
#include "core/Tav_Element.h"
#include "screens/Tav_Akcja.h"
#include <QString>
#include <cstdint>

class Archive;

// A user menu item: a name shown in the run-time menu bar and an action area used on its own,
// outside any screen, whose actions run when the operator chooses the item.
class TagMenu : public Tav_Element {
public:
    TagMenu();
    TagMenu(const TagMenu& other);
    TagMenu& operator=(const TagMenu&) = delete;
    ~TagMenu() override = default;

    int GetId() override { return id_; }
    // Id, name and the action (its list deep-copied).
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new TagMenu; }
    void SetId(int id) override { id_ = id; }
    void GetDescription(QString& text) override { text = name_; }
    // The name prompt, then the action's own dialog; 1 when that dialog ended with OK. The name is
    // changed as soon as the prompt is confirmed.
    int Edit() override;

    // Item record: name line, id, the action's stand-alone record, reserved 0. Save gives 0 when
    // the action could not be written; Load gives 0 when the action could not be read.
    int Save(Archive& ar);
    int Load(Archive& ar);

    // Runs the item's actions as a button-up click inside the action's own area.
    int Run();

    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    Tav_Akcja& GetAction() { return action_; }
    const Tav_Akcja& GetAction() const { return action_; }

private:
    Tav_Akcja action_;
    QString name_;
    int32_t id_ = -1;
};
