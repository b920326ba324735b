#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;

// A named text list: value/text pairs (Tav_String) in the order in which they are shown. Elements
// and actions refer to the list by its id.
class TagLista : public Tav_Element {
public:
    TagLista();
    TagLista(const TagLista& other);
    TagLista& operator=(const TagLista&) = delete;
    ~TagLista() override;

    int GetId() override { return id_; }
    // Id and name; the entries are replaced by copies of the other list's entries.
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new TagLista; }
    void SetId(int id) override { id_ = id; }
    // The list's name.
    void GetDescription(QString& text) override { text = name_; }
    // The name prompt, then the list dialog over the entries; 1 when that dialog ended with OK.
    // The name is changed as soon as the prompt is confirmed.
    int Edit() override;

    // The list record: name line, id, entry count, the entries, reserved 0. The archive's
    // FileError passes to the caller.
    int Save(Archive& ar);
    // Reads name, id and count, creates the entry list or empties the present one and appends the
    // entries in order; a negative count is a damaged record (FileError).
    int Load(Archive& ar);

    // The entries; null when the list never had any.
    ElementList* GetEntries() const { return entries_; }
    // The entries, created empty on first use.
    ElementList* GetOrCreateEntries();
    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }

private:
    ElementList* entries_ = nullptr;
    QString name_;
    int32_t id_ = -1;

    void CopyEntries(const TagLista& other);
};
