#pragma once
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;

// A value/text pair: an entry of a text list, a text point's name or text, an alarm group.
class Tav_String : public Tav_Element {
public:
    Tav_String() = default;
    Tav_String(int32_t value, const QString& text) : text_(text), value_(value) {}
    ~Tav_String() override = default;

    int GetId() override { return id_; }
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new Tav_String; }
    void SetId(int id) override { id_ = id; }
    // "text = value"
    void GetDescription(QString& text) override;
    // The entry dialog; 1 on OK.
    int Edit() override;

    const QString& GetText() const { return text_; }
    void SetText(const QString& text) { text_ = text; }
    int32_t GetValue() const { return value_; }
    void SetValue(int32_t value) { value_ = value; }

    // Entry record: text line, int32 value, int32 id, int32 0 (skipped on reading). Both give 1;
    // a short or failed stream throws FileError.
    int Save(Archive& ar) const;
    int Load(Archive& ar);

private:
    int32_t id_ = -1;
    QString text_;
    int32_t value_ = 0;
};
