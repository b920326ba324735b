#pragma once
#include "core/Adres.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>
#include <functional>

class Archive;
class ProjectValues;
class QWidget;

// Kinds of a value reference, as its record stores them.
enum ArgKind : int32_t {
    ARG_STALA = 0,     // a constant in fixed point with the reference's own decimal count
    ARG_PUNKT = 1,     // an address of the project (-1: not set)
    ARG_BRAK = 2,      // no meaning: such a reference has no value
    ARG_PLANSZA = 3,   // a screen's file number
    ARG_TEKST = 4,     // the reference's text is the literal
};

// A value reference: a constant, a point (any address of the address space), a screen number or a
// literal text. Script statements keep their inputs and outputs as these; a library symbol keeps
// the source of each of its tags and texts as one.
//
// The project is passed in (null: none, every point reference then has no value); the screens'
// titles come from the screen namer the screens register, since the core cannot reach them.
class TagFunArg : public Tav_Element {
public:
    static constexpr int32_t kRecordVersion = 1;
    // The kinds offered to the editor.
    static constexpr int kKindCount = 5;
    // Bytes of the shortest record (version 0, no text line).
    static constexpr int kMinRecordBytes = 20;

    // A point reference without an address: id -1, no decimals, no text.
    TagFunArg() = default;
    TagFunArg(const TagFunArg& other);
    TagFunArg& operator=(const TagFunArg& other);
    ~TagFunArg() override = default;

    int GetId() override { return id_; }
    void SetId(int id) override { id_ = id; }
    TagFunArg* NewInstance() override { return new TagFunArg; }
    // Another reference's fields; other kinds of item are ignored.
    void CopyFrom(const Tav_Element& other) override;
    using Tav_Element::Edit;

    // The record: decimals, id, kind, value, version (int32 each), then, unless the version is 0,
    // the text as a line. Always written with version 1. A short record throws FileError and
    // leaves the reference as it was. Both give 1.
    int Load(Archive& ar);
    int Save(Archive& ar) const;

    // The four editable fields at once (the argument dialog's exchange).
    void Set(int32_t decimals, int32_t value, int32_t kind, const QString& text);
    void Get(int32_t& decimals, int32_t& value, int32_t& kind, QString& text) const;

    static int GetKindCount() { return kKindCount; }
    // "stała", "punkt", "?????", "plansza", "tekst"; empty outside 0 to 4.
    static void GetKindName(int kind, QString& text);
    static QString KindName(int kind);

    // A constant's own count; a point's display format (the no-value mark without an address);
    // 0 for the other kinds. Callers take a result above 3 as 0.
    int32_t GetDecimals(ProjectValues* document) const;
    // A constant's or a screen's stored value; a point's current value; the no-value mark for a
    // point without an address and for every other kind.
    int32_t GetValue(ProjectValues* document) const;
    // Stores the value at a point reference's valid address; any other reference ignores it.
    void SetPointValue(ProjectValues* document, int32_t value) const;
    // The reference as a text: a constant's stored digits (no decimal point); for a point the
    // operator's name, a text point's text, a database item's name, or else the stored value's
    // digits (a point without an address leaves the text as given); a literal's text; "???" for
    // kinds 2 and 3.
    void GetText(ProjectValues* document, QString& text) const;
    // Stores the text into a point reference's text address; any other reference ignores it.
    void SetPointText(ProjectValues* document, const QString& text) const;
    // 1 when this is a point reference to exactly that address.
    int RefersTo(Adres address) const;
    // Appends the description: a constant in its own decimals ("1.25"), a point's name, "?????",
    // a screen's title (nothing for a number no screen has), a literal's text.
    void Describe(QString& text, ProjectValues* document) const;

    // The argument dialog on this reference with the caption (the dialog's own file). With
    // forcePoint another kind first becomes a point without address and the kind stays locked.
    // 1 when the dialog ended with OK.
    int Edit(const QString& caption, bool forcePoint, QWidget* parent = nullptr);

    // The title of the screen with that file number; a null text when there is none. The screens
    // register it (the program's screens section); without one screens have no title.
    // A global that stays: it is the program's wiring from screens/, which core cannot include.
    using ScreenNamer = std::function<QString(int number)>;
    static ScreenNamer SetScreenNamer(ScreenNamer namer);
    static bool HasScreenNamer();

    int32_t GetKind() const { return kind_; }
    int32_t GetValueField() const { return value_; }
    int32_t GetDecimalsField() const { return decimals_; }
    const QString& GetTextField() const { return text_; }

    bool operator==(const TagFunArg& other) const;

private:
    int32_t id_ = -1;
    QString text_;
    int32_t kind_ = ARG_PUNKT;
    int32_t decimals_ = 0;
    int32_t value_ = -1;
};
