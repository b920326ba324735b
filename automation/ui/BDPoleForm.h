#pragma once
#include <QString>
#include <cstdint>

// What the field dialog edits and its rules, without the widgets: the type decides whether the
// size can be typed (texts only) and whether the decimals can be chosen (floats only).
struct BDPoleForm {
    static constexpr int kMaxName = 32;

    QString name;
    int32_t size = 1;
    int32_t indexed = 0;
    int32_t shown = 0;
    int32_t position = 0;
    int32_t type = 0;
    int32_t format = 0;
    QString caption;

    // The definition given to the dialog: a size of 0 becomes 1.
    void Set(const QString& name, int32_t type, int32_t size, int32_t shown, int32_t position, int32_t indexed,
             int32_t format);
    // A type button: numbers and dates take 4, floats and dates with time 8, texts keep their size.
    void ChooseType(int32_t type);
    bool SizeEditable() const { return type == 0; }
    bool FormatVisible() const { return type == 3; }
};
