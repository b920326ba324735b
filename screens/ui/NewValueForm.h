#pragma once
#include "core/Adres.h"
#include <QString>
#include <cstdint>

class BazaDocument;

// What the value dialog (XNewValue) does, without its widgets: the caption, the text it opens with
// and what OK does with the typed text. A refused entry shows its message and stores nothing; the
// dialog then stays open with the text.
class NewValueForm {
public:
    enum Mode : int32_t {
        kPointValue = 0,
        kControllerAddress = 1,   // the dial window's controller address
    };
    static constexpr int kMaxChars = 10;
    static constexpr int kMinAddress = 1;
    static constexpr int kMaxAddress = 240;

    // The project whose value is edited (null: none; OK then refuses in the point mode).
    void SetProject(BazaDocument* project) { project_ = project; }
    void SetPoint(Adres point) { point_ = point; }
    Adres GetPoint() const { return point_; }
    void SetCaption(const QString& caption) { caption_ = caption; }
    // The caption as given (empty: none).
    const QString& GetCaption() const { return caption_; }
    void SetAddressMode() { mode_ = kControllerAddress; }
    int32_t GetMode() const { return mode_; }
    void SetAddress(int32_t address) { address_ = address; }
    // After OK in the address mode: the address entered.
    int32_t GetAddress() const { return address_; }

    // The given caption, or "Podaj nową wartość".
    QString Caption() const;
    // The point's value in its display format ("???" without a value), or the address in decimal.
    QString StartText() const;
    // OK with the typed text: in the point mode a value readable in the point's format and within
    // its limits is stored (through SetValue, so a device point goes to its device); in the
    // address mode an address from 1 to 240 is taken. False, after the message, for anything else.
    bool Accept(const QString& text);

private:
    BazaDocument* project_ = nullptr;
    Adres point_ = -1;
    int32_t mode_ = kPointValue;
    int32_t address_ = -1;
    QString caption_;
};
