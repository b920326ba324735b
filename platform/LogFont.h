#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class Archive;

// The 60-byte font record as the screen and symbol files hold it: height, width, escapement,
// orientation and weight (int32 each, little-endian), then one byte each for italic, underline,
// strike-out, character set, output precision, clip precision, quality and pitch-and-family, then
// the face name, 32 bytes NUL-terminated in code page 1250. The bytes are kept as read, so a record
// is written back exactly as it came, including whatever follows the face name's NUL.
class LogFont {
public:
    static constexpr int Size = 60;
    static constexpr int FaceSize = 32;   // bytes of the face name, its NUL included

    // Character sets the program writes.
    static constexpr uint8_t ANSI_CHARSET = 0;
    static constexpr uint8_t DEFAULT_CHARSET = 1;
    static constexpr uint8_t EASTEUROPE_CHARSET = 238;
    // Weights.
    static constexpr int FW_DONTCARE = 0;
    static constexpr int FW_NORMAL = 400;
    static constexpr int FW_BOLD = 700;

    // Zero-filled: height 0, no face name.
    LogFont();
    // A record with the given height and face, every other field 0 except the character set.
    static LogFont Make(int32_t height, const QString& face, uint8_t charSet = EASTEUROPE_CHARSET,
                        int32_t weight = 0);
    // From exactly Size bytes; any other size clears *ok and gives a zero-filled record.
    static LogFont FromBytes(const QByteArray& bytes, bool* ok = nullptr);
    QByteArray ToBytes() const;
    const std::array<uint8_t, Size>& Raw() const { return bytes_; }

    // Archive: exactly 60 bytes; a short read throws FileError like every other record field.
    void Read(Archive& ar);
    void Write(Archive& ar) const;

    int32_t Height() const { return GetInt(0); }
    int32_t Width() const { return GetInt(4); }
    int32_t Escapement() const { return GetInt(8); }
    int32_t Orientation() const { return GetInt(12); }
    int32_t Weight() const { return GetInt(16); }
    uint8_t Italic() const { return bytes_[20]; }
    uint8_t Underline() const { return bytes_[21]; }
    uint8_t StrikeOut() const { return bytes_[22]; }
    uint8_t CharSet() const { return bytes_[23]; }
    uint8_t OutPrecision() const { return bytes_[24]; }
    uint8_t ClipPrecision() const { return bytes_[25]; }
    uint8_t Quality() const { return bytes_[26]; }
    uint8_t PitchAndFamily() const { return bytes_[27]; }
    // The face name up to its NUL (all 32 bytes when a damaged record has none), decoded from
    // code page 1250.
    QString FaceName() const;

    void SetHeight(int32_t v) { SetInt(0, v); }
    void SetWidth(int32_t v) { SetInt(4, v); }
    void SetEscapement(int32_t v) { SetInt(8, v); }
    void SetOrientation(int32_t v) { SetInt(12, v); }
    void SetWeight(int32_t v) { SetInt(16, v); }
    void SetItalic(uint8_t v) { bytes_[20] = v; }
    void SetUnderline(uint8_t v) { bytes_[21] = v; }
    void SetStrikeOut(uint8_t v) { bytes_[22] = v; }
    void SetCharSet(uint8_t v) { bytes_[23] = v; }
    void SetOutPrecision(uint8_t v) { bytes_[24] = v; }
    void SetClipPrecision(uint8_t v) { bytes_[25] = v; }
    void SetQuality(uint8_t v) { bytes_[26] = v; }
    void SetPitchAndFamily(uint8_t v) { bytes_[27] = v; }
    // Encodes the name in code page 1250 into the 32 bytes, zero-filling the rest. A name of more
    // than 31 characters is refused (false, the record unchanged): cutting a face name would name
    // another font.
    bool SetFaceName(const QString& face);

    bool operator==(const LogFont& o) const { return bytes_ == o.bytes_; }
    bool operator!=(const LogFont& o) const { return !(*this == o); }

private:
    std::array<uint8_t, Size> bytes_{};
    int32_t GetInt(int at) const;
    void SetInt(int at, int32_t v);
};

// The name the file formats give the record.
using LOGFONTA = LogFont;
