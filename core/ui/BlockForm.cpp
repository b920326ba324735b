/*
 * Turns a block record into plain values a dialog can edit and writes them back once they pass
 * their ranges. FromRecord fills the form, SetNumber changes its numbers, and WriteTo checks them
 * all before it touches the record. The type travels as text, and ResultType maps it back to a
 * code, which in turn decides how large the count may be.
 */
#include "core/ui/BlockForm.h"
#include "core/BlokRec.h"
#include "core/ModbusWords.h"
#include "core/PointsDatabase.h"
#include "core/ui/RecordChoices.h"

namespace {
constexpr int kByteMax = 255;   // the count is stored in one byte
}

FieldRange BlockForm::CountRange(int type)
{
    // Probes the rule with 255: a type that allows it gets 1 to 255, any other stops at
    // kMaxRegisterCount.
    return {1, ModbusWords::RegisterCountAllowed(type, kByteMax) ? kByteMax : ModbusWords::kMaxRegisterCount};
}

QString BlockForm::Caption(const BlokRec& block)
{
    return QStringLiteral("Blok: ") + block.name;
}

QStringList BlockForm::TypeChoices()
{
    // Cutting the front off shifts the positions, so a row in this list is not a type code;
    // ResultType looks the text up in the full table instead.
    return RecordChoices::BlockTypes().mid(BLOK_FLAGA);
}

QString BlockForm::ChannelText(const BlokRec& block, const PointsDatabase* database)
{
    const KanalRec* channel = database && block.channel < database->GetChannelCnt()
        ? database->GetChannel(block.channel) : nullptr;
    if (!channel || !channel->IsUsed())
        return QStringLiteral("Błędny kanał");
    return channel->name;
}

BlockForm BlockForm::FromRecord(const BlokRec& block, const PointsDatabase* database)
{
    BlockForm f;
    // "Lokalny" is not offered, so such a block (or one whose type is past the table) shows none.
    if (block.type != BLOK_LOKALNY)
        f.type = RecordChoices::TextOfIndex(RecordChoices::BlockTypes(), block.type, -1);
    f.channel = ChannelText(block, database);
    f.start = block.start;
    f.count = block.count;
    f.period = block.pollPeriod;
    f.unsignedValues = block.unsignedValues != 0;
    return f;
}

int BlockForm::ResultType(int recordType) const
{
    const int code = RecordChoices::IndexOfText(RecordChoices::BlockTypes(), type);
    return code >= 0 ? code : recordType;
}

FieldRange BlockForm::RangeOf(Field field, int recordType) const
{
    switch (field) {
    case Start: return kStartRange;
    case Count: return CountRange(ResultType(recordType));
    case Period: return kPeriodRange;
    }
    return {};
}

int BlockForm::Number(Field field) const
{
    switch (field) {
    case Start: return start;
    case Count: return count;
    case Period: return period;
    }
    return 0;
}

void BlockForm::SetNumber(Field field, int value)
{
    switch (field) {
    case Start: start = value; break;
    case Count: count = value; break;
    case Period: period = value; break;
    }
}

bool BlockForm::WriteTo(BlokRec& block) const
{
    // The count is checked against the newly chosen type, not the stored one. The start's range
    // ends at 65535, so its 16-bit cast below loses nothing.
    for (Field field : {Start, Count, Period})
        if (!RangeOf(field, block.type).Contains(Number(field)))
            return false;
    block.type = uint8_t(ResultType(block.type));
    block.start = uint16_t(start);
    block.count = uint8_t(count);
    block.pollPeriod = period;
    block.unsignedValues = unsignedValues ? 1 : 0;
    return true;
}
