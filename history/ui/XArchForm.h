#pragma once
#include <QString>
#include <cstdint>

// The settings of one archive record as its dialog shows them.
struct ArchSettings {
    int32_t point = -1;
    int32_t lockAddr = -1;
    bool oneMinute = false;    // "1 min", else "15 min"
    bool csvOn = false;
    int32_t csvFolders = -1;   // 0 "dzienne", 1 "miesięczne", -1 neither chosen
    int32_t valueType = 0;     // 0 "średnia", 1 "bieżąca"
    QString label;
};

// What the record dialog decides, apart from its widgets: the point and write-lock choices, which
// take effect on the record at once, and the check of "OK".
class XArchForm {
public:
    static constexpr int kMaxPoint = 2047;
    static constexpr int kLabelChars = 16;

    static QString BadPointMessage();
    static QString NoPointMessage();

    // The picker's result for the point: outside 0-2047 (cancelled included) the record loses its
    // point and the message is given; otherwise it takes it and the message is empty.
    static QString ChoosePoint(int32_t picked, int32_t& point);
    // Any address is taken; a cancelled picker (-1) clears the write lock.
    static void ChooseLock(int32_t picked, int32_t& lockAddr) { lockAddr = picked < 0 ? -1 : picked; }
    // "OK": empty when the record has a valid point, else the message (the dialog stays open).
    static QString Confirm(int32_t point);
    // The label as stored: at most 16 characters.
    static QString Label(const QString& text) { return text.left(kLabelChars); }
};
