#pragma once
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;
struct DaoValue;

// Field types of the project databases.
enum PoleTyp : int32_t {
    POLE_TEKST = 0,      // text of the field's size
    POLE_LICZBA = 1,     // integer
    POLE_DATA = 2,       // seconds since 1970 kept as an integer
    POLE_FLOAT = 3,      // fixed point: the number times 10^format
    POLE_DATA_CZAS = 4,  // seconds since 1970, kept in the file as a local date and time
};

// A field of a table: its definition (kept in "bd.arc") and the value of the record last loaded
// or set by a script (kept nowhere).
class TagBDPole : public Tav_Element {
public:
    static constexpr int kMaxName = 32;

    TagBDPole() = default;
    TagBDPole(const TagBDPole& other);
    TagBDPole& operator=(const TagBDPole&) = delete;

    int GetId() override { return id_; }
    // The definition only: the text and the value stay.
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new TagBDPole; }
    void SetId(int id) override { id_ = id; }
    // Name, " (", the type's word, ")".
    void GetDescription(QString& text) override;
    // The field dialog; 1 on OK.
    int Edit() override;

    // The word of a type in lists ("???" for none of the five) and in the field dialog.
    static QString TypeWord(int32_t type);
    // The column type code of the store; sets the size as the type has it (texts at most 255).
    int GetDaoType();
    // The value as text: a text field its text, a float its fixed point in its format, a date and
    // time field "%H:%M:%S, %d-%m-%Y" in local time, the others the whole number; empty when the
    // record held nothing that converts.
    QString GetValueText() const;
    // The value from a text as a record gives it; false (the field empty) when it does not convert.
    bool SetValueText(const QString& text);
    // The field takes what a record holds: null or a value that does not convert leave it empty.
    void SetFromRecord(const DaoValue& value);
    // What the field writes into a record.
    DaoValue ToRecord() const;

    bool IsText() const { return type_ == POLE_TEKST; }
    bool IsEmpty() const { return empty_; }
    const QString& GetText() const { return text_; }
    void SetText(const QString& text) { text_ = text; empty_ = false; }
    int32_t GetValue() const { return value_; }
    void SetValue(int32_t value) { value_ = value; empty_ = false; }

    // The field record: version 2, id, type, size, shown, position, name, indexed, format, caption.
    void Write(Archive& ar) const;
    // Any version; FileError passes to the caller.
    void Read(Archive& ar);

    const QString& GetName() const { return name_; }
    void SetName(const QString& name) { name_ = name; }
    const QString& GetCaption() const { return caption_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    int32_t GetType() const { return type_; }
    void SetType(int32_t type) { type_ = type; }
    int32_t GetSize() const { return size_; }
    void SetSize(int32_t size) { size_ = size; }
    int32_t GetFormat() const { return format_; }
    void SetFormat(int32_t format) { format_ = format; }
    int32_t GetPosition() const { return position_; }
    void SetPosition(int32_t position) { position_ = position; }
    int32_t IsShown() const { return shown_; }
    void SetShown(int32_t shown) { shown_ = shown; }
    int32_t IsIndexed() const { return indexed_; }
    void SetIndexed(int32_t indexed) { indexed_ = indexed; }

private:
    QString caption_;
    int32_t format_ = 0;
    int32_t position_ = 0;
    int32_t shown_ = 0;
    QString text_;
    int32_t value_ = 0;
    int32_t size_ = 0;
    int32_t indexed_ = 0;
    int32_t type_ = POLE_TEKST;
    int32_t id_ = -1;
    QString name_;
    bool empty_ = false;
};

// The text of a record value by its variant type.
QString VariantToText(const DaoValue& value);
