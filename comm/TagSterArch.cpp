/*
 * Downloads a controller's archive records over Modbus and puts their values into the project's
 * archive store. The caller keeps the state and calls DownloadStep repeatedly. Mode 0 does the
 * serial exchange itself, while mode 1 builds the request frame and mode 2 takes the reply to it.
 * Both ways go through PlanRequest, which turns the state into one request, and TakeStep, which
 * takes the result and moves the state on. The record count, current index, date and time words
 * and last decoded reply stay in the object between calls, so the steps must run in state order.
 * The rest edits, checks, saves and loads the settings: point addresses, optional steps and the
 * list of archived points.
 */
#include "comm/TagSterArch.h"
#include "comm/SerialMaster.h"
#include "core/ModbusWords.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/SectionRoles.h"
#include "core/Tav_Idx.h"
#include "platform/Archive.h"
#include <algorithm>

namespace {
// The block of a point; none for a point or block past its table's count or an internal point.
const BlokRec* BlockOfPoint(ProjectValues* project, int32_t address)
{
    if (!project)
        return nullptr;
    const PointsDatabase& db = project->Database();
    // An unset address (-1) ends here too, so callers may pass a setting without testing it first.
    if (!db.HasTables() || address < 0 || address >= db.GetPointCnt())
        return nullptr;
    const PktRec* point = db.GetPoint(address);
    if (!point || point->IsInternal() || point->block >= db.GetBlockCnt())
        return nullptr;
    return db.GetBlock(point->block);
}

// The channel of a point: through its block; none as above and for a block without a channel.
const KanalRec* ChannelOfPoint(ProjectValues* project, int32_t address)
{
    const BlokRec* block = BlockOfPoint(project, address);
    // The database pointer is null only when the project is, and then there is no block either, so
    // the test below does not reach it.
    const PointsDatabase* db = project ? &project->Database() : nullptr;
    if (!block || block->channel == BlokRec::kNoChannel || block->channel >= db->GetChannelCnt())
        return nullptr;
    return db->GetChannel(block->channel);
}

// The point's register address as the controller has it.
int RegisterOf(ProjectValues* project, int32_t address)
{
    // The cast brings a register number stored as negative back to 0..65535, for example -25536 to
    // 40000. The point is not checked here: the caller must first have found its block or channel.
    return uint16_t(project->Database().GetPoint(address)->reg);
}

// The "Modbus invCRC" variant for protocol 0, the standard checksum for any other.
int CrcModeOf(const KanalRec& channel) { return channel.protocol == PROT_MODBUS_INVCRC ? 1 : 0; }

// The word a write carries: a coil ON or OFF, a register in sign and magnitude.
int WriteWord(int function, int value)
{
    return function == 5 ? ModbusWords::CoilWord(value) : ModbusWords::RegisterWord(value);
}

// 2000 and 2024 are leap years, 2100 is not.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month)
{
    // The month must be 1..12, as it indexes the table; StoreRecord tests it before it calls here.
    static const int days[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}
}

TagSterArch::TagSterArch() : name_(QStringLiteral("archiwum sterownika 1")) {}

TagSterArch::~TagSterArch()
{
    // The list belongs to this object and may still be null, as it is made on first use.
    delete points_;
}

void TagSterArch::CopyFrom(const Tav_Element& other)
{
    // An element of another type leaves this one unchanged. Copying onto itself must stop here,
    // since the list is cleared below before the source list is read.
    const auto* src = dynamic_cast<const TagSterArch*>(&other);
    if (!src || src == this)
        return;
    // Only settings are copied. The progress of a download (record count, index, failures, wanted
    // records) stays that of this object.
    minimalDelays_ = src->minimalDelays_;
    autoDownload_ = src->autoDownload_;
    dataFlagCoil_ = src->dataFlagCoil_;
    timeReg_ = src->timeReg_;
    dateReg_ = src->dateReg_;
    indexReg_ = src->indexReg_;
    accessStateCoil_ = src->accessStateCoil_;
    accessRequestCoil_ = src->accessRequestCoil_;
    name_ = src->name_;
    id_ = src->id_;
    minutesFlag_ = src->minutesFlag_;
    minutesReg_ = src->minutesReg_;
    clearFlag_ = src->clearFlag_;
    clearCoil_ = src->clearCoil_;
    ElementList* list = GetPointList();
    list->Clear();
    if (src->points_) {
        for (Tav_Element* item : *src->points_) {
            const auto* idx = static_cast<const Tav_Idx*>(item);
            // Each entry is made anew, so the two lists share no elements.
            list->AddTail(new Tav_Idx(idx->GetFirst(), idx->GetSecond()));
        }
    }
}

void TagSterArch::GetPoints(int32_t& accessRequest, int32_t& accessState, int32_t& indexReg, int32_t& dateReg,
                            int32_t& timeReg, int32_t& dataFlag) const
{
    accessRequest = accessRequestCoil_;
    accessState = accessStateCoil_;
    indexReg = indexReg_;
    dateReg = dateReg_;
    timeReg = timeReg_;
    dataFlag = dataFlagCoil_;
}

void TagSterArch::SetPoints(int32_t accessRequest, int32_t accessState, int32_t indexReg, int32_t dateReg,
                            int32_t timeReg, int32_t dataFlag)
{
    accessRequestCoil_ = accessRequest;
    accessStateCoil_ = accessState;
    indexReg_ = indexReg;
    dateReg_ = dateReg;
    timeReg_ = timeReg;
    dataFlagCoil_ = dataFlag;
}

void TagSterArch::GetMinutes(int32_t& flag, int32_t& reg) const
{
    flag = minutesFlag_;
    reg = minutesReg_;
}

// A nonzero flag adds the step that reads the minutes from their own register. With zero they come
// from the last digit of the time word.
void TagSterArch::SetMinutes(int32_t flag, int32_t reg)
{
    minutesFlag_ = flag;
    minutesReg_ = reg;
}

void TagSterArch::GetClearing(int32_t& flag, int32_t& coil) const
{
    flag = clearFlag_;
    coil = clearCoil_;
}

// A nonzero flag adds a last step that sets the clearing coil once the records are read and the
// data flag is set.
void TagSterArch::SetClearing(int32_t flag, int32_t coil)
{
    clearFlag_ = flag;
    clearCoil_ = coil;
}

ElementList* TagSterArch::GetPointList()
{
    // A null list and an empty one mean the same to the code here. Const methods cannot call this,
    // so they test the pointer themselves.
    if (!points_)
        points_ = new ElementList;
    return points_;
}

int TagSterArch::Save(Archive& ar)
{
    // The version goes first because Load decides by it which fields follow. The order here must
    // match Load, and a new field needs a higher version and a matching test there.
    ar.WriteInt32(kRecordVersion);
    ar.WriteLine(name_);
    ar.WriteInt32(id_);
    ar.WriteInt32(accessRequestCoil_);
    ar.WriteInt32(accessStateCoil_);
    ar.WriteInt32(indexReg_);
    ar.WriteInt32(dateReg_);
    ar.WriteInt32(timeReg_);
    ar.WriteInt32(dataFlagCoil_);
    ar.WriteInt32(autoDownload_);
    ar.WriteInt32(minimalDelays_);
    ar.WriteInt32(minutesFlag_);
    ar.WriteInt32(minutesReg_);
    ar.WriteInt32(clearFlag_);
    ar.WriteInt32(clearCoil_);
    // The count is written even without a list, as Load always expects it. Only the first number
    // of each entry is kept; Load sets the second to 0.
    ar.WriteInt32(points_ ? points_->Count() : 0);
    if (points_) {
        for (Tav_Element* item : *points_)
            ar.WriteInt32(static_cast<Tav_Idx*>(item)->GetFirst());
    }
    return 1;
}

int TagSterArch::Load(Archive& ar)
{
    const int32_t version = ar.ReadInt32();
    name_ = ar.ReadLine();
    id_ = ar.ReadInt32();
    accessRequestCoil_ = ar.ReadInt32();
    accessStateCoil_ = ar.ReadInt32();
    indexReg_ = ar.ReadInt32();
    dateReg_ = ar.ReadInt32();
    timeReg_ = ar.ReadInt32();
    dataFlagCoil_ = ar.ReadInt32();
    // Fields that an older record lacks keep the value they had before the load. A version 2
    // record, for instance, holds autoDownload_ and minimalDelays_ and then goes straight to the
    // point count, leaving the minutes and clearing settings as they were.
    if (version >= 1)
        autoDownload_ = ar.ReadInt32();
    if (version >= 2)
        minimalDelays_ = ar.ReadInt32();
    if (version >= 3) {
        minutesFlag_ = ar.ReadInt32();
        minutesReg_ = ar.ReadInt32();
    }
    if (version >= 4) {
        clearFlag_ = ar.ReadInt32();
        clearCoil_ = ar.ReadInt32();
    }
    const int32_t count = ar.ReadInt32();
    // A negative count would pass the loop below as an empty list, so it is reported as a bad
    // format. The fields above are already overwritten by then, but the list is still the old one.
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba punktów archiwum sterownika"));
    ElementList* list = GetPointList();
    list->Clear();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t address = ar.ReadInt32();
        list->AddTail(new Tav_Idx(address, 0));
    }
    return 1;
}

int TagSterArch::IsEnabledDirect(ProjectValues* project) const
{
    // The index register's point stands for the whole archive: its channel decides whether the
    // download goes directly or by modem.
    const KanalRec* channel = ChannelOfPoint(project, indexReg_);
    if (!channel || channel->IsNetwork() || channel->modem)
        return 0;
    return autoDownload_;
}

int TagSterArch::IsEnabledModem(ProjectValues* project) const
{
    // For one channel at most one of this and IsEnabledDirect is nonzero; a network channel gives
    // 0 from both.
    return IsOnModemChannel(project) ? autoDownload_ : 0;
}

int TagSterArch::IsOnModemChannel(ProjectValues* project) const
{
    const KanalRec* channel = ChannelOfPoint(project, indexReg_);
    return channel && !channel->IsNetwork() && channel->modem ? 1 : 0;
}

QString TagSterArch::ListProblem(ProjectValues* project) const
{
    Request request;
    QString why;
    // This is the same check DownloadStep makes before it touches the controller, so the text
    // tells why a download would end at once. An empty string means that the list can be read.
    return ValuesSpan(project, request, &why) ? QString() : why;
}

QString TagSterArch::AddProblem(ProjectValues* project, int32_t point) const
{
    // The test is for one point more, so a full list is refused already; ValuesSpan checks a
    // finished list and allows exactly kMaxPoints.
    if (points_ && points_->Count() >= kMaxPoints)
        return QStringLiteral("Lista danych archiwowanych może mieć najwyżej %1 punktów").arg(kMaxPoints);
    const PointsDatabase* db = project ? &project->Database() : nullptr;
    // The range test must come before GetPoint, which is called with the address as it was given.
    if (!db || point < 0 || point >= db->GetPointCnt() || !db->GetPoint(point)->IsUsed())
        return QStringLiteral("Brak punktu o adresie %1").arg(point);
    const QString& name = db->GetPoint(point)->name;
    const KanalRec* channel = ChannelOfPoint(project, point);
    if (!channel)
        return QStringLiteral("Punkt %1 nie jest punktem sterownika").arg(name);
    const KanalRec* indexChannel = ChannelOfPoint(project, indexReg_);
    // Channels are compared by record pointer. While the index point has no channel yet the test
    // is left out, and ValuesSpan makes it when the list is used.
    if (indexChannel && channel != indexChannel)
        return QStringLiteral("Punkt %1 nie należy do kanału indeksu danych").arg(name);
    int lowest = RegisterOf(project, point), highest = lowest;
    if (points_) {
        for (Tav_Element* item : *points_) {
            const int32_t other = static_cast<const Tav_Idx*>(item)->GetFirst();
            // A listed point that no longer leads to a block does not stop another from being
            // added. It has no register to measure, and ValuesSpan reports it later.
            if (!BlockOfPoint(project, other))
                continue;
            lowest = std::min(lowest, RegisterOf(project, other));
            highest = std::max(highest, RegisterOf(project, other));
        }
    }
    if (highest - lowest > kMaxSpan)
        return QStringLiteral("Rejestry danych archiwowanych mogą być odległe najwyżej o %1").arg(kMaxSpan);
    return QString();
}

bool TagSterArch::ValuesSpan(ProjectValues* project, Request& request, QString* why) const
{
    // Lets each check below end in one line: the text is stored only when the caller asked for it,
    // and the result is false either way.
    auto fail = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    const int count = points_ ? points_->Count() : 0;
    if (count < 1)
        return fail(QStringLiteral("Lista danych archiwowanych jest pusta"));
    if (count > kMaxPoints)
        return fail(QStringLiteral("Lista danych archiwowanych ma więcej niż %1 punktów").arg(kMaxPoints));
    const KanalRec* channel = ChannelOfPoint(project, indexReg_);
    if (!channel)
        return fail(QStringLiteral("Indeks danych nie jest punktem sterownika"));
    int lowest = 0, highest = 0;
    bool first = true;
    // The project cannot be null from here on, since a channel was found through it.
    const PointsDatabase& db = project->Database();
    for (Tav_Element* item : *points_) {
        const int32_t point = static_cast<const Tav_Idx*>(item)->GetFirst();
        if (point < 0 || point >= db.GetPointCnt() || !db.GetPoint(point)->IsUsed())
            return fail(QStringLiteral("Brak punktu o adresie %1").arg(point));
        const QString& name = db.GetPoint(point)->name;
        const KanalRec* own = ChannelOfPoint(project, point);
        if (!own)
            return fail(QStringLiteral("Punkt %1 nie jest punktem sterownika").arg(name));
        if (own != channel)
            return fail(QStringLiteral("Punkt %1 nie należy do kanału indeksu danych").arg(name));
        const int reg = RegisterOf(project, point);
        // The first point sets both bounds; starting from 0 would stretch the span down to
        // register 0.
        lowest = first ? reg : std::min(lowest, reg);
        highest = first ? reg : std::max(highest, reg);
        first = false;
    }
    if (highest - lowest > kMaxSpan)
        return fail(QStringLiteral("Rejestry danych archiwowanych są odległe o więcej niż %1").arg(kMaxSpan));
    // The request is filled only when every check has passed. One read covers the whole span, gaps
    // included: registers 100, 104 and 110 give start 100 and count 11, and StoreRecord picks the
    // listed ones out.
    request.channel = channel;
    request.function = 3;
    request.start = lowest;
    request.countOrValue = highest - lowest + 1;
    return true;
}

bool TagSterArch::PlanRequest(ProjectValues* project, int32_t state, Request& request) const
{
    // The member countOrValue is a number of registers or coils for a read (functions 1 and 3),
    // and the value to write for functions 5 and 6.
    int32_t point = -1;
    switch (state) {
    // The index register has two uses: read, it gives the number of records; written, it selects
    // the record whose date, time and values are read next.
    case kReadCount: point = indexReg_; request.function = 3; request.countOrValue = 1; break;
    case kAskAccess: point = accessRequestCoil_; request.function = 5; request.countOrValue = 1; break;
    case kWaitAccess: point = accessStateCoil_; request.function = 1; break;
    case kClearDataFlag: point = dataFlagCoil_; request.function = 5; request.countOrValue = 0; break;
    case kSelectRecord: point = indexReg_; request.function = 6; request.countOrValue = currentIndex_; break;
    case kReadDate: point = dateReg_; request.function = 3; request.countOrValue = 1; break;
    case kReadTime: point = timeReg_; request.function = 3; request.countOrValue = 1; break;
    case kReadMinutes: point = minutesReg_; request.function = 3; request.countOrValue = 1; break;
    case kReadValues: return ValuesSpan(project, request, nullptr);
    // Writes the index just past the last record: with 5 records, numbered 0 to 4, it writes 5.
    case kPositionAtEnd: point = indexReg_; request.function = 6; request.countOrValue = recordCount_; break;
    case kSetDataFlag: point = dataFlagCoil_; request.function = 5; request.countOrValue = 1; break;
    case kClearArchive: point = clearCoil_; request.function = 5; request.countOrValue = 1; break;
    default: return false;
    }
    request.channel = ChannelOfPoint(project, point);
    // A state whose point is unset or has no channel fails here, which TakeStep counts as a failed
    // exchange.
    if (!request.channel || !request.channel->HasUsableCodes())
        return false;
    request.start = RegisterOf(project, point);
    if (state == kWaitAccess) {
        // The whole block of coils is read; the point's coil is one bit of it.
        const BlokRec& block = *BlockOfPoint(project, point);
        // With a block of 16 coils starting at 64 and the point at 70, the request reads 16 coils
        // from 64 and the bit is 6. A point outside its block is refused, as the reply would not
        // hold its coil.
        request.bit = request.start - block.start;
        if (request.bit < 0 || request.bit >= block.count)
            return false;
        request.start = block.start;
        request.countOrValue = block.count;
    }
    return true;
}

bool TagSterArch::Exchange(const Request& request)
{
    const KanalRec& channel = *request.channel;
    SerialMaster master(1);
    if (!master.Open(channel.comPort, channel.baudCode, channel.frameCode, channel.protocol, 0))
        return false;
    master.SetCrcMode(CrcModeOf(channel));
    // Functions 5 and 6 send a value and the others a count, so only a write has its word
    // converted.
    const bool write = request.function == 5 || request.function == 6;
    const int word = write ? WriteWord(request.function, request.countOrValue) : request.countOrValue;
    if (!master.ModbusTransact(channel.deviceAddress, request.start, request.function, word))
        return false;
    // A write brings no data, so registers_ keeps what the last read left there.
    if (!write)
        master.Decode(registers_.data(), request.function, request.countOrValue, PROT_MODBUS, false);
    return true;
}

bool TagSterArch::TakeReply(const Request& request, const uint8_t* frame, int32_t length)
{
    if (!frame || length <= 0)
        return false;
    const KanalRec& channel = *request.channel;
    const bool write = request.function == 5 || request.function == 6;
    // A Modbus write reply repeats the address, so it is checked against the one asked. A read
    // reply does not carry it, hence -1.
    const SerialMaster::ModbusRequest asked { channel.deviceAddress, request.function,
                                              write ? WriteWord(request.function, request.countOrValue)
                                                    : request.countOrValue,
                                              write ? request.start : -1 };
    const SerialMaster::ReplyVerdict verdict = SerialMaster::CheckReply(asked, frame, length, CrcModeOf(channel));
    if (verdict.status != SerialMaster::ReplyComplete)
        return false;
    if (request.function == 1 || request.function == 2) {
        // Data starts at byte 3, after the device address, function and byte count. Coils are
        // packed eight to a byte, lowest bit first: coil 10 is bit 2 of byte 4.
        for (int i = 0; i < request.countOrValue; ++i)
            registers_[size_t(i)] = (frame[3 + i / 8] >> (i % 8)) & 1;
    } else if (!write) {
        // Each register is two bytes, high byte first, so 0x01 0x2C is joined to 300 before it is
        // decoded. Register i starts at byte 3 + 2i.
        for (int i = 0; i < request.countOrValue; ++i)
            registers_[size_t(i)] =
                ModbusWords::DecodeRegister(uint16_t((frame[3 + 2 * i] << 8) | frame[4 + 2 * i]), false);
    }
    return true;
}

// Takes the step the state names and moves the state on. On false the state is unchanged, so the
// next call tries the same exchange again.
bool TagSterArch::TakeStep(ProjectValues* project, int32_t& state, int mode, const uint8_t* frame, int32_t length)
{
    // Steps that need no exchange without their flag.
    if (state == kReadMinutes && !minutesFlag_) {
        state = kReadValues;
        return true;
    }
    if (state == kClearArchive && !clearFlag_) {
        state = kOver;
        return true;
    }
    Request request;
    // Without a valid plan nothing is sent or taken. In the modes with frames the request is
    // planned a second time here, to check the reply against it.
    const bool exchanged = PlanRequest(project, state, request)
        && (mode == 0 ? Exchange(request) : TakeReply(request, frame, length));
    if (!exchanged) {
        // Without a count, the numbers left from an earlier download must not be used as this
        // one's progress.
        if (state == kReadCount)
            recordCount_ = currentIndex_ = 0;
        return false;
    }
    switch (state) {
    case kReadCount: {
        const int32_t count = registers_[0];
        if (count < 0) {
            recordCount_ = currentIndex_ = 0;
            return false;
        }
        recordCount_ = count;
        if (count == 0) {
            // Nothing to read: no access is asked, the controller is only told so.
            state = kPositionAtEnd;
            return true;
        }
        currentIndex_ = 0;
        // When a number of records is wanted, the newest are taken: of 100 records with 30 wanted,
        // reading starts at index 70 and ends at 99.
        if (recordsWanted_ != 0) {
            currentIndex_ = count - recordsWanted_;
            // Fewer records than wanted: all are read, and the wanted number is set to 0 so that
            // progress is counted over the whole archive.
            if (currentIndex_ < 0) {
                currentIndex_ = 0;
                recordsWanted_ = 0;
            }
        }
        state = kAskAccess;
        return true;
    }
    case kAskAccess: state = kWaitAccess; return true;
    case kWaitAccess:
        // Access not granted yet counts as a failed step: the controller gets eleven tries.
        if (registers_[size_t(request.bit)] == 0)
            return false;
        state = kClearDataFlag;
        return true;
    case kClearDataFlag: state = kSelectRecord; return true;
    case kSelectRecord: state = kReadDate; return true;
    case kReadDate:
        dateWord_ = registers_[0];
        state = kReadTime;
        return true;
    case kReadTime:
        timeWord_ = registers_[0];
        // Without the flag the minutes step is passed over here; the test at the top of this
        // method covers a state that already stands on it.
        state = minutesFlag_ ? kReadMinutes : kReadValues;
        return true;
    case kReadMinutes:
        minutesValue_ = registers_[0];
        state = kReadValues;
        return true;
    case kReadValues:
        // False means there was nowhere to store the values, so the record is read again. A record
        // skipped for an impossible date returns 1 and is counted as done.
        if (!StoreRecord(project, request.start))
            return false;
        ++currentIndex_;
        // The index already points to the next record. With 5 records it becomes 5 after the last
        // one, and the reading ends.
        state = currentIndex_ < recordCount_ ? kSelectRecord : kPositionAtEnd;
        return true;
    case kPositionAtEnd: state = kSetDataFlag; return true;
    case kSetDataFlag: state = clearFlag_ ? kClearArchive : kOver; return true;
    case kClearArchive: state = kOver; return true;
    default: return false;
    }
}

int TagSterArch::DownloadStep(ProjectValues* project, int32_t& state, int32_t& done, int32_t& total, int mode,
                              uint8_t* frame, int32_t* length)
{
    // In mode 1 a length left at 0 tells the caller that there is nothing to send. In mode 2 the
    // length is input, that of the received reply, and must be kept.
    if (mode != 2 && length)
        *length = 0;
    if (!points_ || points_->Count() == 0 || accessRequestCoil_ == -1 || accessStateCoil_ == -1 || indexReg_ == -1
        || dateReg_ == -1)
        return kOver;
    // A request being built changes nothing: the failure is told by the call that takes its reply.
    if (mode != 1 && failures_ > kFailureLimit) {
        // The count starts again from zero, so a later call may try once more. The state is left
        // as it was; only the return value tells of the failure.
        failures_ = 0;
        return kFailed;
    }
    if (!autoDownload_)
        return kOver;
    // Archived points that cannot be read as one record: the controller is not touched at all,
    // rather than asked for access and left with its data flag cleared.
    Request span;
    // The span itself is not used here, PlanRequest works it out again. Passing this check also
    // means that the project is not null.
    if (!ValuesSpan(project, span, nullptr))
        return kOver;

    // Two ranges are tested because the values between kAskAccess and kWaitAccess are not steps.
    const bool known = (state >= kReadCount && state <= kAskAccess) || (state >= kWaitAccess && state <= kClearArchive);
    if (mode == 1) {
        Request request;
        // These steps are skipped when their flag is off. No frame is built for them, and the
        // following mode 2 call moves the state on before it looks at any reply.
        const bool needsNone = (state == kReadMinutes && !minutesFlag_) || (state == kClearArchive && !clearFlag_);
        if (known && !needsNone && frame && length && PlanRequest(project, state, request)) {
            SerialMaster master(1);
            master.SetCrcMode(CrcModeOf(*request.channel));
            // BuildRequest makes a coil's word itself; a register goes in sign and magnitude.
            const int word = request.function == 6 ? WriteWord(6, request.countOrValue) : request.countOrValue;
            *length = master.BuildRequest(request.channel->deviceAddress, request.start, request.function, word,
                                          frame);
        }
        // Mode 1 leaves the state, the index and the counters alone, so the mode 2 call plans the
        // same request and can check the reply against it. The progress outputs are not set
        // either.
        return state;
    }

    if (!known) {
        state = kOver;
    } else {
        // Mode 0 reads a whole record in one call: the time, minutes and values steps follow a
        // successful date step at once.
        for (;;) {
            if (!TakeStep(project, state, mode, frame, length ? *length : 0)) {
                ++failures_;
                break;
            }
            // Only failures in a row count: one successful step clears those before it.
            failures_ = 0;
            if (mode != 0 || (state != kReadTime && state != kReadMinutes && state != kReadValues))
                break;
        }
    }
    if (recordsWanted_ == 0) {
        done = currentIndex_;
        total = recordCount_;
    } else {
        // Progress counts from the first wanted record: with 30 wanted of 100, index 70 gives 0 of
        // 30 and index 85 gives 15 of 30.
        done = currentIndex_ - recordCount_ + recordsWanted_;
        total = recordsWanted_;
    }
    return state;
}

int TagSterArch::StoreRecord(ProjectValues* project, int32_t lowestRegister)
{
    // The time word holds the year after 2000, the hour and the quarter as decimal digits: 23142
    // is 2023, hour 14, quarter 2, so 14:30. With a minutes register the last digit is ignored. A
    // digit above 3 gives 60 minutes or more and fails the check below.
    const int minute = minutesFlag_ ? minutesValue_ : (timeWord_ % 10) * 15;
    const int year = timeWord_ / 1000 + 2000;
    const int hour = (timeWord_ % 1000) / 10;
    // The date word is month times 100 plus day: 1231 is 31 December.
    const int day = dateWord_ % 100;
    const int month = dateWord_ / 100;
    // An impossible date or time is skipped, the download going on with the next record. A
    // negative time word carries no year of the encoding: the day files would name a year before
    // 2000 that the controller never meant.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || month < 1 || month > 12 || year < 2000 || day < 1
        || day > DaysInMonth(year, month))
        return 1;
    ArchiveStore* store = project ? project->ArchiveStorage() : nullptr;
    // Returning 0 makes TakeStep report a failed step, unlike the skipped record above.
    if (!store || !points_ || points_->Count() == 0)
        return 0;
    int todayYear = 0, todayMonth = 0, todayDay = 0;
    store->ProjectDate(todayYear, todayMonth, todayDay);
    // Today is the project's date as the store gives it, and the result is handed on with each
    // value.
    const bool today = year == todayYear && month == todayMonth && day == todayDay;
    for (Tav_Element* item : *points_) {
        const int32_t point = static_cast<const Tav_Idx*>(item)->GetFirst();
        if (!BlockOfPoint(project, point))
            continue;
        // The reply starts at the lowest listed register, so with 100 as the lowest, register 104
        // is found at registers_[4].
        const int offset = RegisterOf(project, point) - lowestRegister;
        if (offset < 0 || offset >= int(registers_.size()))
            continue;
        store->StoreArchiveValue(point, registers_[size_t(offset)], year, month, day, hour, minute, today);
    }
    return 1;
}
