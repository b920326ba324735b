/*
 * Runs a modem call one tick at a time: Cycle moves the line on, checks that the call still has
 * what it needs, and hands the tick to the function of the current state. Dialling leads through
 * the modem's answers to MODEM_CONNECTED, where a queued write goes out before the next block is
 * polled. The reply states share countdown_, set from SendRequest's estimate, and return to
 * MODEM_CONNECTED once the port is read. An archive download takes the place of polling,
 * alternating its own requests and replies. A hang-up leads back to MODEM_IDLE, where stale block
 * values are invalidated.
 */
#include "comm/ModemConnection.h"
#include "comm/ModemConnectionParts.h"
#include "comm/SerialMaster.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "comm/ui/XDial.h"
#include "core/AddressSpace.h"
#include "core/ModbusWords.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/Tav_Idx.h"
#include "comm/TagSterArch.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <algorithm>

// The call's state machine, its requests and replies, the queued writes and the controller
// archive download.

using namespace ModemConnectionParts;

namespace {

constexpr int kOkTicks = 20;           // waiting for "OK" after the initialisation string
constexpr int kWriteAttempts = 5;
constexpr int kDownloadStartTicks = 5;
// Results of an archive step that are not ordinary step numbers: one archive finished, or the
// whole download given up.
constexpr int kStepDone = 100;
constexpr int kStepFailed = 200;
// A Modbus write is answered by an echo of the request: address, function, register (2), value (2)
// and CRC (2).
constexpr int kWriteReplyBytes = 8;
// More writes than points cannot be meant: a queue this long is a connection that does not move.
constexpr int kMaxQueuedWrites = MAX_PKT;
constexpr int kArchiveFrameSize = 262;

const QString kInitFailed = QStringLiteral("Bład inicjowania modemu");
const QString kConnected = QStringLiteral("Połączony");
const QString kDialling = QStringLiteral("Wybieranie numeru : ");
const QString kNoCarrier = QStringLiteral("Brak Połączenia");
const QString kError = QStringLiteral("Błąd");
const QString kNoDialTone = QStringLiteral("Brak sygnału centrali");
const QString kBusy = QStringLiteral("Numer zajęty");
const QString kNoAnswer = QStringLiteral("Brak Odpowiedzi");
const QString kGaveUp = QStringLiteral("Próba zakończona niepomyślnie");
const QString kCarrierLost = QStringLiteral("Zerwane połączenie !!!");
const QString kDownloadStart = QStringLiteral("Pobieranie archiwum 0 %");
const QString kDownloadProgress = QStringLiteral("Pobieranie archiwum - %1 %");
const QString kWriteFailed = QStringLiteral("Błąd ustawiania wartości punktu: ");
const QString kNotConnected = QStringLiteral("Brak połączenia z urządzeniem");
const QString kTransmissionError
    = QStringLiteral("Błąd transmisji !\n\rSprawdź połączenia !\n\rUruchom ponownie program !");

// The line speed of a baud code in the table, 0 for any other.
int BaudOf(int code) { return code >= 0 && code < KanalRec::kBaudCodes ? QByteArray(kBaudTexts[code]).toInt() : 0; }

// Retries until the lock is taken, so the caller always owns it afterwards and must unlock it. The
// window thread stands still meanwhile: whoever else holds a block's lock must hold it briefly.
void LockWithoutLimit(BlockBuffer& lock)
{
    while (!lock.Lock(1000)) {
    }
}

}   // namespace

// ---- The state machine ----

// False when the tick ends here: the carrier is missing (counted down) or lost for good.
bool ModemConnection::CarrierLost()
{
    // Both options are needed: a leased line whose modem is initialised still has its carrier
    // watched.
    if (leasedLine_ && noModemInit_)
        return false;   // a bare line has no carrier to watch
    if (modem_.control->GetCarrier()) {
        carrierCountdown_ = kCarrierTicks;
        return false;
    }
    // From 20, twenty ticks in a row without carrier are let pass and the twenty-first ends the
    // call; a single tick with carrier starts the count again.
    if (carrierCountdown_ > 0) {
        --carrierCountdown_;
        return true;
    }
    Failed(kCarrierLost);
    QApplication::beep();
    QApplication::beep();
    // HangUp replaces the MODEM_FAILED just set with MODEM_IDLE and lets go of the control, so
    // callers must leave the tick at once. The status text stays in the window.
    HangUp();
    return true;
}

void ModemConnection::Cycle(ProjectValues* project)
{
    if (!project)
        project = host_.project;
    // The line goes first, before the idle return below: a hang-up has already made the call idle,
    // and its remaining steps still need their ticks.
    StepLine();
    if (state_ == MODEM_IDLE) {
        StepIdle(project);
        return;
    }
    // An answered call (state 4 on) has no link.
    if (!project || !modem_.control || !modem_.window || (!CurrentLink() && state_ < MODEM_WAIT_CONNECT)) {
        // Before MODEM_WAIT_CONNECT a missing link ends the call, which is why StepDial may use
        // CurrentLink() unchecked. Later states go on without one.
        Disconnect();
        return;
    }
    SerialControl& control = *modem_.control;
    // Looks for an archive before the switch, so a download found here sends its first request in
    // this same tick instead of a poll.
    if (state_ == MODEM_CONNECTED && section_.HasArchiveDownload() && !downloading_ && !downloadSought_ && connected_)
        SeekDownload(project);

    switch (state_) {
    case MODEM_INIT: StepInit(control); break;
    case MODEM_WAIT_OK: StepWaitOk(control); break;
    case MODEM_DIAL: StepDial(control); break;
    case MODEM_WAIT_CONNECT: StepWaitConnect(control); break;
    case MODEM_CONNECTED: StepConnected(project); break;
    case MODEM_READ_REPLY: StepReadReply(project, control); break;
    case MODEM_WRITE_REPLY: StepWriteReply(project, control); break;
    case MODEM_DOWNLOAD_REQUEST: StepDownloadRequest(project, control); break;
    case MODEM_DOWNLOAD_REPLY: StepDownloadReply(project, control); break;
    case MODEM_DOWNLOAD_START: StepDownloadStart(); break;
    default: break;   // failed: the window waits for the operator
    }
}

void ModemConnection::StepIdle(ProjectValues* project)
{
    // Clearing downloadSought_ here lets the next call look for a download again. While a dial
    // window is open the blocks keep their values, even though the call is idle.
    archiveIndex_ = 0;
    downloadStep_ = 0;
    downloading_ = 0;
    downloadSought_ = 0;
    if (!modem_.window && project)
        InvalidateIdleChannel(project);
}

void ModemConnection::SeekDownload(ProjectValues* project)
{
    // The index counts skipped archives too, because ArchiveAt finds an archive by its place in
    // the whole list.
    for (int i = 0; TagSterArch* archive = ArchiveAt(i); ++i) {
        if (!archive->IsEnabledModem(project))
            continue;
        downloading_ = 1;
        archiveIndex_ = i;
        downloadStep_ = 0;
        state_ = MODEM_DOWNLOAD_REQUEST;
        SetStatus(kDownloadStart);
        modem_.window->showNormal();
        return;
    }
    // Nothing to download: without this mark the whole list would be searched again on every
    // connected tick.
    downloadSought_ = 1;
}

void ModemConnection::StepInit(SerialControl& control)
{
    if (noModemInit_) {
        state_ = MODEM_DIAL;
        return;
    }
    // Both the port's input and the collected text are emptied, so that an "OK" from before the
    // initialisation string cannot pass for its answer.
    TakeInput();
    control.SetOutput(ParamsOf(section_).init + QLatin1Char('\r'));
    receivedText_.clear();
    countdown_ = kOkTicks;
    state_ = MODEM_WAIT_OK;
}

void ModemConnection::StepWaitOk(SerialControl& control)
{
    // The text is searched before the countdown is touched, so an "OK" that arrives on the last
    // tick still counts.
    AppendReceived(control.GetInputText());
    if (receivedText_.contains(QLatin1String("OK"))) {
        state_ = MODEM_DIAL;
        return;
    }
    if (countdown_ > 0)
        --countdown_;
    if (countdown_ == 0)
        Failed(kInitFailed);
}

void ModemConnection::StepDial(SerialControl& control)
{
    // A leased line has no number to dial and no "CONNECT" to wait for: the call counts as
    // connected at once.
    if (leasedLine_) {
        connected_ = 1;
        state_ = MODEM_CONNECTED;
        SetStatus(kConnected);
        carrierCountdown_ = kCarrierTicks;
        return;
    }
    const QString phone = CurrentLink()->GetPhone();
    connectionError_ = 0;
    SetStatus(kDialling + phone);
    receivedText_.clear();
    TakeInput();
    control.SetOutput((ParamsOf(section_).tone ? QStringLiteral("ATDT") : QStringLiteral("ATDP")) + phone
                      + QLatin1Char('\r'));
    countdown_ = kConnectTicks;
    state_ = MODEM_WAIT_CONNECT;
}

void ModemConnection::StepWaitConnect(SerialControl& control)
{
    AppendReceived(control.GetInputText());
    // An answer of the modem that ends the attempt. Those with error set also raise
    // connectionError_, which stays up until the next number is dialled; no carrier and no answer
    // do not raise it.
    struct Answer {
        const char* word;
        const QString* status;
        bool error;
    };
    // "NO CARRIER" before "CARRIER": the one holds the other.
    static const Answer failures[] = {
        { "NO CARRIER", &kNoCarrier, false }, { "ERROR", &kError, true },
        { "NO DIALTONE", &kNoDialTone, true }, { "BUSY", &kBusy, true }, { "NO ANSWER", &kNoAnswer, false },
    };
    for (const Answer& a : failures) {
        if (receivedText_.contains(QLatin1String(a.word))) {
            Failed(*a.status);
            if (a.error)
                connectionError_ = 1;
            return;
        }
    }
    if (receivedText_.contains(QLatin1String("CONNECT")) || receivedText_.contains(QLatin1String("CARRIER"))) {
        connected_ = 1;
        state_ = MODEM_CONNECTED;
        SetStatus(kConnected);
        modem_.window->MinimizeAlone();
        carrierCountdown_ = kCarrierTicks;
        return;
    }
    if (countdown_ > 0)
        --countdown_;
    if (countdown_ == 0)
        Failed(kGaveUp);
}

void ModemConnection::StepConnected(ProjectValues* project)
{
    if (CarrierLost())
        return;
    // Writes go before polling, one request a tick. The write stays at the head of the queue until
    // its reply is judged, so a bad reply leads to the same write being sent again.
    if (auto* head = static_cast<Tav_Idx*>(writes_.Head())) {
        writePoint_ = head->GetFirst();
        writeValue_ = head->GetSecond();
        countdown_ = SendRequest(project, 0);
        if (countdown_ > 0) {
            state_ = MODEM_WRITE_REPLY;
        } else {
            // A write that cannot be sent (no such block, a value outside the register).
            writes_.Delete(head);
            writeRetries_ = 0;
            project->Values().RaiseFailedWrites();
        }
        return;
    }
    const int blocks = project->Database().GetBlockCnt();
    // Blocks that cannot be asked are passed over within the tick. One try more than there are
    // blocks means that each is reached whatever currentBlock_ was; if none applies, the state
    // stays and the next tick tries again.
    for (int tries = 0; tries <= blocks; ++tries) {
        countdown_ = SendRequest(project, 1);
        if (countdown_ > 0) {
            // The reply is read when the count falls to 0, so a read gets one tick more than
            // SendRequest estimated; a write gets exactly the estimate.
            ++countdown_;
            state_ = MODEM_READ_REPLY;
            return;
        }
        NextBlock(project);
    }
}

void ModemConnection::StepReadReply(ProjectValues* project, SerialControl& control)
{
    if (countdown_ > 0)
        --countdown_;
    if (countdown_ >= 1)
        return;
    if (control.GetInBufferCount() > 0) {
        QByteArray reply = control.GetInput();
        ParseReply(project, int(reply.size()), reinterpret_cast<const uint8_t*>(reply.constData()), 1);
    } else if (BlokRec* block = project->Database().GetBlock(currentBlock_)) {
        // Silence counts as a bad reply does in ParseReply. The channel is marked failed only when
        // the block's count already stands at kFailedErrorCount, so single misses leave it alone.
        if (block->errorCount.load() < BlokRec::kFailedErrorCount)
            block->errorCount.fetch_add(1);
        else if (KanalRec* channel = project->Database().GetChannel(block->channel))
            channel->status = 1;
        block->failCount.fetch_add(1);
    }
    // The poll moves on after a bad reply as well: the block gets its next chance when its turn
    // comes round again, so one silent block does not hold up the others.
    NextBlock(project);
    state_ = MODEM_CONNECTED;
}

void ModemConnection::StepWriteReply(ProjectValues* project, SerialControl& control)
{
    if (countdown_ > 0)
        --countdown_;
    if (countdown_ >= 1)
        return;
    bool good = false;
    if (control.GetInBufferCount() > 0) {
        QByteArray reply = control.GetInput();
        // Only the first eight bytes are judged, so noise after a complete echo does not spoil it.
        good = ParseReply(project, int(std::min<qsizetype>(reply.size(), kWriteReplyBytes)),
                          reinterpret_cast<const uint8_t*>(reply.constData()), 0)
            == 1;
    }
    state_ = MODEM_CONNECTED;
    // The queue may have been emptied by EndServices while the reply was awaited, so there may be
    // no head to delete.
    auto* head = static_cast<Tav_Idx*>(writes_.Head());
    if (good) {
        QApplication::beep();
        if (head)
            writes_.Delete(head);
        writeRetries_ = 0;
        return;
    }
    // Until the fifth bad attempt the write remains at the head and StepConnected sends it again;
    // then it is dropped, counted as failed and reported, so that it cannot block the writes
    // behind it.
    if (++writeRetries_ >= kWriteAttempts) {
        writeRetries_ = 0;
        const QString name = project->Values().GetAddrName(writePoint_);
        if (head)
            writes_.Delete(head);
        project->Values().RaiseFailedWrites();
        PostMessage(kWriteFailed + name, Prompt::Ok | Prompt::IconWarning);
    }
}

void ModemConnection::StepDownloadRequest(ProjectValues* project, SerialControl& control)
{
    if (CarrierLost())
        return;
    TagSterArch* archive = ArchiveAt(archiveIndex_);
    // Also the normal end of a download: after the last archive is done, archiveIndex_ points past
    // the list.
    if (!archive) {
        EndArchiveDownload();
        return;
    }
    // A step must fit its request into this frame; a length of 0 or above the frame's size ends
    // the download before anything is sent.
    uint8_t frame[kArchiveFrameSize] = {};
    int32_t length = 0, done = 0, total = 0;
    // The step reached here only chooses the wait below. downloadStep_ changes when the reply has
    // been taken, so the request is always built from the step last confirmed.
    const int reached = RunArchiveStep(project, 1, frame, &length, done, total);
    if (length <= 0 || length > kArchiveFrameSize) {
        EndArchiveDownload();
        return;
    }
    TakeInput();
    control.SetOutput(QByteArray(reinterpret_cast<const char*>(frame), length));
    const bool quick = archive->GetMinimalDelays() != 0;
    // Ticks until the reply is read: 10, 5 or 3 by the step reached, or 5, 4 or 2 for an archive
    // with minimal delays.
    countdown_ = reached == 7 ? (quick ? 5 : 10) : reached == 10 ? (quick ? 4 : 5) : (quick ? 2 : 3);
    state_ = MODEM_DOWNLOAD_REPLY;
}

void ModemConnection::StepDownloadReply(ProjectValues* project, SerialControl& control)
{
    if (countdown_ > 0)
        --countdown_;
    if (countdown_ >= 1)
        return;
    // An empty reply is passed on too, with length 0: the archive step decides whether silence
    // means another try or failure.
    QByteArray reply = control.GetInput();
    int32_t length = int32_t(reply.size()), done = 0, total = 0;
    downloadStep_ = RunArchiveStep(project, 2, reinterpret_cast<uint8_t*>(reply.data()), &length, done, total);
    if (downloadStep_ == kStepFailed) {
        EndArchiveDownload();
        PostMessage(kTransmissionError, Prompt::Ok | Prompt::IconError);
        return;
    }
    if (downloadStep_ == kStepDone) {
        // The next archive starts from step 0, and the progress below is left alone for this tick.
        ++archiveIndex_;
        downloadStep_ = 0;
    }
    if (downloadStep_ > 0 && total != 0) {
        // Multiplied in 64 bits, since done * 100 would overflow 32 bits from 21474837 on. The
        // division rounds down: 1 of 3 shows 33 %.
        SetStatus(kDownloadProgress.arg(int(int64_t(done) * 100 / total)));
        modem_.window->SetProgress(total, done);
    }
    state_ = MODEM_DOWNLOAD_REQUEST;
}

void ModemConnection::StepDownloadStart()
{
    if (countdown_ > 0)
        --countdown_;
    if (countdown_ == 0) {
        // A download can be started while a poll or write still awaits its reply. The pause lets
        // that reply come in and this drops it, so it is not taken for the archive's.
        TakeInput();
        state_ = MODEM_DOWNLOAD_REQUEST;
    }
}

// Mode 1 builds a request into frame, mode 2 takes the reply from it. The step works on a copy of
// downloadStep_: only the returned value can move the download on, and the caller decides whether
// to keep it.
int ModemConnection::RunArchiveStep(ProjectValues* project, int mode, uint8_t* frame, int32_t* length, int32_t& done,
                          int32_t& total)
{
    TagSterArch* archive = ArchiveAt(archiveIndex_);
    if (!archive)
        return kStepDone;
    int32_t step = downloadStep_;
    if (archiveStep_)
        return archiveStep_(*archive, project, step, done, total, mode, frame, length);
    return archive->DownloadStep(project, step, done, total, mode, frame, length);
}

// Wraps to 0 after the last block, and also when the project has no blocks.
void ModemConnection::NextBlock(ProjectValues* project)
{
    ++currentBlock_;
    if (currentBlock_ >= project->Database().GetBlockCnt() || currentBlock_ < 0)
        currentBlock_ = 0;
}

// ---- Requests and replies ----

int ModemConnection::SendRequest(ProjectValues* project, int read)
{
    if (!project || !modem_.control || !project->Database().HasTables())
        return 0;
    PointsDatabase& db = project->Database();
    int blockIndex = currentBlock_;
    int reg = 0;
    if (!read) {
        // A write finds its block and register through the point and leaves currentBlock_ alone,
        // so polling resumes where it was.
        const PktRec* point = writePoint_ >= 0 && writePoint_ < db.GetPointCnt() ? db.GetPoint(writePoint_) : nullptr;
        if (!point || !point->IsUsed() || point->IsInternal())
            return 0;
        blockIndex = point->block;
        // Registers are taken as unsigned 16-bit numbers: a stored -1 addresses register 65535.
        reg = uint16_t(point->reg);
    }
    if (blockIndex < 0 || blockIndex >= db.GetBlockCnt())
        return 0;
    BlokRec& block = *db.GetBlock(blockIndex);
    if (!block.IsUsed() || block.type < BLOK_FLAGA || block.type > BLOK_ANALOG_WEJ || !block.HasUsableSettings()
        || block.count < 1 || !ChannelOnCall(project, block.channel))
        return 0;
    // A block without a buffer is not running and is not asked. The lock covers only this look, as
    // building the request does not need the buffer.
    LockWithoutLimit(block.lock);
    const bool running = block.GetBuffer() != nullptr;
    block.lock.Unlock();
    if (!running)
        return 0;
    const KanalRec& channel = *db.GetChannel(block.channel);
    // A baud code outside the table has no speed to time the reply by: not polled.
    const int baud = BaudOf(channel.baudCode);
    if (baud <= 0 || (channel.protocol != PROT_MODBUS_INVCRC && channel.protocol != PROT_MODBUS))
        return 0;
    // With a variable address, the one entered in the dial window replaces the channel's.
    // ParseReply must choose in the same way, or good replies would be refused.
    const int address = variableAddress_ ? deviceAddress_ : channel.deviceAddress;

    SerialMaster frames;
    frames.SetCrcMode(channel.protocol == PROT_MODBUS_INVCRC ? 1 : 0);
    uint8_t request[8] = {};
    if (read) {
        frames.BuildRequest(address, block.start, block.type, block.count, request);
    } else if (BlokRec::IsBitType(block.type)) {
        frames.BuildRequest(address, reg, 5, writeValue_, request);   // ON exactly when non-zero
    } else {
        // Written as read: sign and magnitude, or the raw word of a block of unsigned registers.
        const bool raw = block.unsignedValues != 0;
        if (raw ? (writeValue_ < 0 || writeValue_ > 65535) : (writeValue_ < -32767 || writeValue_ > 32767))
            return 0;
        frames.BuildRequest(address, reg, 6, ModbusWords::RegisterWord(writeValue_), request);
    }
    // A late reply to an earlier request must not be taken for this one's.
    TakeInput();
    // If the port does not take the request, 0 is returned as for a request that does not apply: a
    // poll passes to the next block, while a write is dropped as failed.
    if (!modem_.control->SetOutput(QByteArray(reinterpret_cast<const char*>(request), sizeof request)))
        return 0;
    const int extra = std::max(0, ParamsOf(section_).extra);
    // The wait grows with the block and falls with the speed, in whole ticks. For 100 values at
    // 1200 baud: 108 * 19200 / 1200 = 1728, / 50 = 34, + 1 = 35 ticks, besides extra. For 10
    // values at 9600 it is 36 / 50 = 0, + 1 = 1.
    if (read)
        return extra + ((block.count + 8) * 19200 / baud) / 50 + 1;
    // A write's reply has a fixed length, so only the speed counts: at 1200 baud 211200 / 1200 =
    // 176, / 50 = 3, + 1 = 4 ticks; at 9600 it is 1.
    return extra + (211200 / baud) / 50 + 1;
}

int ModemConnection::ParseReply(ProjectValues* project, int count, const uint8_t* bytes, int read)
{
    if (!project || !bytes || count <= 0 || !project->Database().HasTables())
        return 0;
    PointsDatabase& db = project->Database();
    int blockIndex = currentBlock_;
    int reg = 0;
    if (!read) {
        const PktRec* point = writePoint_ >= 0 && writePoint_ < db.GetPointCnt() ? db.GetPoint(writePoint_) : nullptr;
        if (!point || point->IsInternal())
            return 0;
        blockIndex = point->block;
        reg = uint16_t(point->reg);
    }
    if (blockIndex < 0 || blockIndex >= db.GetBlockCnt())
        return 0;
    BlokRec& block = *db.GetBlock(blockIndex);
    if (block.channel >= db.GetChannelCnt())
        return 0;
    KanalRec& channel = *db.GetChannel(block.channel);
    const int crcMode = channel.protocol == PROT_MODBUS_INVCRC ? 1 : 0;
    const int address = variableAddress_ ? deviceAddress_ : channel.deviceAddress;

    // A write is judged against writePoint_ and writeValue_ as StepConnected set them. It changes
    // neither the block's values nor its error counts; the new value shows with a later poll.
    if (!read) {
        const bool bits = BlokRec::IsBitType(block.type);
        const int function = bits ? 5 : 6;
        const int word = bits ? ModbusWords::CoilWord(writeValue_) : ModbusWords::RegisterWord(writeValue_);
        const SerialMaster::ReplyVerdict v
            = SerialMaster::CheckReply({ address, function, word, reg }, bytes, count, crcMode);
        // The echo must carry the value written, not only its register.
        return v.status == SerialMaster::ReplyComplete && ((bytes[4] << 8) | bytes[5]) == word ? 1 : 0;
    }

    // The block's type serves as the function code, as in the request. A read reply does not name
    // its register, hence the -1.
    const int function = block.type;
    const SerialMaster::ReplyVerdict v = SerialMaster::CheckReply({ address, function, block.count, -1 }, bytes,
                                                                  count, crcMode);
    if (v.status != SerialMaster::ReplyComplete) {
        if (block.errorCount.load() < BlokRec::kFailedErrorCount)
            block.errorCount.fetch_add(1);
        else
            channel.status = 1;
        block.failCount.fetch_add(1);
        return 0;
    }
    // The values and the cleared error count change under the lock, so that code taking the same
    // lock does not meet a half-filled block.
    LockWithoutLimit(block.lock);
    block.errorCount = 0;
    channel.status = 0;
    // The block may have lost its buffer since the request. The reply still counts as good, but
    // there is nowhere to put the values.
    if (int32_t* buffer = block.GetBuffer()) {
        const int n = std::min<int>(block.count, block.lock.GetBufferSize());
        // The data follow the address, the function and the byte count.
        const uint8_t* data = bytes + 3;
        // Bits are packed lowest first: value 10 is bit 2 of data[1]. Registers come high byte
        // first: value 1 is data[2] and data[3], so bytes 1 and 44 give the word 300.
        for (int i = 0; i < n; ++i) {
            if (BlokRec::IsBitType(function))
                buffer[i] = (data[i / 8] >> (i % 8)) & 1;
            else
                buffer[i] = ModbusWords::DecodeRegister(uint16_t((data[2 * i] << 8) | data[2 * i + 1]),
                                                        block.unsignedValues != 0);
        }
    }
    block.lock.Unlock();
    block.okCount.fetch_add(1);
    channel.okCount.fetch_add(1);
    return 1;
}

// ---- Writes ----

void ModemConnection::QueuePointWrite(ProjectValues* project, Adres point)
{
    if (!project || !project->Database().HasTables() || point < 0 || point >= MAX_PKT)
        return;
    // Without a call the write is refused, not kept for the next one; the failure is counted and
    // the operator told. A full queue, below, is only counted, with no message for each write.
    if (!connected_) {
        project->Values().RaiseFailedWrites();
        PostMessage(kNotConnected, Prompt::Ok | Prompt::IconWarning);
        return;
    }
    if (writes_.Count() >= kMaxQueuedWrites) {
        project->Values().RaiseFailedWrites();
        return;
    }
    // The value is taken now, not when the write is sent: two quick changes of a point make two
    // entries, sent in that order.
    writes_.AddTail(new Tav_Idx(point, project->Database().GetValues()[point]));
}

// The writes of a call that ended never go out on the next one.
void ModemConnection::DropWrites(ProjectValues* project)
{
    // Counted before the queue is cleared, as each lost write is reported on its own: three queued
    // writes raise three failures.
    const int dropped = writes_.Count();
    writes_.Clear();
    writeRetries_ = 0;
    if (project)
        for (int i = 0; i < dropped; ++i)
            project->Values().RaiseFailedWrites();
}

// ---- Controller archives ----

void ModemConnection::StartArchiveDownload(ProjectValues* project, int32_t startWord)
{
    if (!project)
        project = host_.project;
    if (!section_.HasArchiveDownload() || downloading_ || !connected_)
        return;
    for (int i = 0; TagSterArch* archive = ArchiveAt(i); ++i) {
        if (!archive->IsOnModemChannel(project))
            continue;
        // The number wanted goes to the first archive on a modem channel only, and the download
        // begins with it.
        archive->SetRecordsWanted(startWord);
        downloading_ = 1;
        downloadSought_ = 0;
        // Replaces whatever the call was waiting for. A write still without its reply stays queued
        // and is sent again after the download.
        state_ = MODEM_DOWNLOAD_START;
        archiveIndex_ = i;
        downloadStep_ = 0;
        countdown_ = kDownloadStartTicks;
        SetStatus(kDownloadStart);
        if (modem_.window)
            modem_.window->showNormal();
        return;
    }
    downloading_ = 0;
    downloadSought_ = 1;
}

void ModemConnection::EndArchiveDownload()
{
    downloading_ = 0;
    // Marked as sought, or Cycle would find the same archive on the next connected tick and start
    // over.
    downloadSought_ = 1;
    state_ = MODEM_CONNECTED;
    if (modem_.window) {
        SetStatus(kConnected);
        modem_.window->MinimizeAlone();
        modem_.window->SetProgress(0, 0);
    }
}

void ModemConnection::InvalidateIdleChannel(ProjectValues* project)
{
    if (!project || !project->Database().HasTables())
        return;
    PointsDatabase& db = project->Database();
    if (db.GetBlockCnt() <= 0)
        return;
    // The index is shared with polling and may come from a project with more blocks.
    if (currentBlock_ < 0 || currentBlock_ >= db.GetBlockCnt())
        currentBlock_ = 0;
    BlokRec& block = *db.GetBlock(currentBlock_);
    // One block is looked at per call, whether it belongs to a modem channel or not: with 50
    // blocks, a full round takes 50 idle ticks.
    if (block.type != BLOK_LOKALNY && block.channel < db.GetChannelCnt()
        && IsModemChannel(*db.GetChannel(block.channel))) {
        bool invalidated = false;
        LockWithoutLimit(block.lock);
        if (int32_t* buffer = block.GetBuffer()) {
            // The whole buffer is filled, not just the block's count, so no old value remains.
            std::fill(buffer, buffer + block.lock.GetBufferSize(), BRAK_WARTOSCI);
            invalidated = true;
        }
        block.lock.Unlock();
        if (invalidated) {
            // No call: no communication, as the value conditions read it.
            db.GetChannel(block.channel)->status = 1;
            // Starting from the full count, the first missed reply of a new call keeps the channel
            // marked as failed; only a good reply clears both.
            block.errorCount = BlokRec::kFailedErrorCount;
        }
    }
    NextBlock(project);
}
