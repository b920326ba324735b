#pragma once
#include "comm/SerialMaster.h"
#include "comm/TagSterArch.h"
#include "common/TablesProject.h"
#include "core/SectionRoles.h"
#include "core/Tav_Idx.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <vector>

// A controller that keeps an archive of its own, answering Modbus RTU request frames as the
// scripted controller of tests/comm/peers/archive_controller.py does over a line:
//   holding register 10 index (reads as the record count, a write selects a record), 11 date,
//   12 time, 13 minute, 20... the selected record's values; coil 0 access request (a 1 grants
//   access at once unless `grant` is off), 1 access state, 2 data flag, 3 clear request.
struct FrameController {
    struct Record {
        int date, time, minute;
        std::vector<int> values;
    };
    int address = 1;
    int crcMode = 0;
    bool grant = true;
    std::vector<Record> records;
    std::map<int, int> registers;    // raw words
    std::map<int, int> coils;
    std::vector<std::array<int, 3>> writes;   // function, address, value as sent

    static int Word(int value) { return value < 0 ? 0x8000 | (-value & 0x7FFF) : value & 0xFFFF; }

    void Add(int date, int time, int minute, std::vector<int> values)
    {
        records.push_back({ date, time, minute, std::move(values) });
        registers[10] = int(records.size());
    }

    QByteArray WithCrc(QByteArray frame) const
    {
        const int crc = SerialMaster::Crc16(reinterpret_cast<const uint8_t*>(frame.constData()), int(frame.size()),
                                            crcMode);
        frame.append(char(crc & 0xFF));
        frame.append(char(crc >> 8));
        return frame;
    }

    // The reply to a request; empty for a request it does not take (another address, a bad
    // checksum), as a controller stays silent then.
    QByteArray Answer(const uint8_t* request, int length)
    {
        if (length != 8 || request[0] != address)
            return {};
        const int crc = SerialMaster::Crc16(request, 6, crcMode);
        if (request[6] != (crc & 0xFF) || request[7] != (crc >> 8))
            return {};
        const int function = request[1];
        const int start = (request[2] << 8) | request[3];
        const int word = (request[4] << 8) | request[5];
        QByteArray reply;
        reply.append(char(address));
        reply.append(char(function));
        switch (function) {
        case 1:
            reply.append(char((word + 7) / 8));
            for (int byte = 0; byte < (word + 7) / 8; ++byte) {
                int bits = 0;
                for (int i = 0; i < 8 && byte * 8 + i < word; ++i)
                    bits |= (coils[start + byte * 8 + i] ? 1 : 0) << i;
                reply.append(char(bits));
            }
            break;
        case 3:
            reply.append(char(2 * word));
            for (int i = 0; i < word; ++i) {
                reply.append(char(registers[start + i] >> 8));
                reply.append(char(registers[start + i] & 0xFF));
            }
            break;
        case 5:
        case 6:
            writes.push_back({ function, start, word });
            reply.append(reinterpret_cast<const char*>(request) + 2, 4);
            if (function == 5) {
                coils[start] = word == 0xFF00;
                if (start == 0 && word == 0xFF00 && grant)
                    coils[1] = 1;
            } else if (start == 10) {
                if (word < int(records.size())) {
                    const Record& r = records[size_t(word)];
                    registers[11] = Word(r.date);
                    registers[12] = Word(r.time);
                    registers[13] = Word(r.minute);
                    for (size_t i = 0; i < r.values.size(); ++i)
                        registers[20 + int(i)] = Word(r.values[i]);
                }
                registers[10] = int(records.size());
            } else {
                registers[start] = word;
            }
            break;
        default:
            return {};
        }
        return WithCrc(reply);
    }
};

// The archive section as a test sees it: what was stored, and which points have a record.
struct RecordingStore : ArchiveStore {
    struct Stored {
        int32_t point, value;
        int year, month, day, hour, minute;
        bool today;
        bool operator==(const Stored&) const = default;
    };
    std::vector<Stored> stored;
    std::vector<int32_t> withRecord;
    int todayYear = 2007, todayMonth = 12, todayDay = 30;

    void ProjectDate(int& year, int& month, int& day) override
    {
        year = todayYear;
        month = todayMonth;
        day = todayDay;
    }
    bool StoreArchiveValue(int32_t point, int32_t value, int year, int month, int day, int hour, int minute,
                           bool today) override
    {
        if (std::find(withRecord.begin(), withRecord.end(), point) == withRecord.end())
            return false;
        stored.push_back({ point, value, year, month, day, hour, minute, today });
        return true;
    }
};

// A project laid out for FrameController: channel 0 (device 1) with a block of eight coils (the
// access request, access state, data flag and clear coil at 0 to 3), a block of the handshake
// registers 10 to 13 and a block of value registers from 20; channel 1 is another device.
struct DownloadProject : TablesProject {
    RecordingStore store;
    bool withArchives = true;
    enum : int32_t { kRequest, kState, kDataFlag, kClear, kIndex, kDate, kTime, kMinute, kValue0, kValue1,
                     kValue2, kFar, kFarther, kOtherChannel, kInternal, kOutsideCoils, kPoints };

    explicit DownloadProject(int protocol = PROT_MODBUS)
    {
        db.AllocBaza();
        db.SetChannelCnt(2);
        for (int c = 0; c < 2; ++c) {
            KanalRec& channel = *db.GetChannel(c);
            channel.name = QStringLiteral("k%1").arg(c);
            channel.deviceAddress = uint8_t(1 + c);
            channel.protocol = uint8_t(protocol);
            channel.baudCode = 3;
            channel.frameCode = 3;
        }
        db.SetBlockCnt(4);
        auto block = [&](int b, int channel, int type, int start, int count) {
            BlokRec& r = *db.GetBlock(b);
            r.name = QStringLiteral("b%1").arg(b);
            r.channel = uint8_t(channel);
            r.type = uint8_t(type);
            r.start = uint16_t(start);
            r.count = uint8_t(count);
        };
        block(0, 0, BLOK_FLAGA, 0, 8);
        block(1, 0, BLOK_REJESTR, 10, 4);
        block(2, 0, BLOK_REJESTR, 20, 120);
        block(3, 1, BLOK_REJESTR, 20, 4);
        db.SetPointCnt(kPoints);
        const struct {
            int block, reg;
        } points[kPoints] = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 10 }, { 1, 11 }, { 1, 12 }, { 1, 13 },
                              { 2, 20 }, { 2, 21 }, { 2, 22 }, { 2, 120 }, { 2, 121 }, { 3, 20 }, { -1, 0 },
                              { 0, 9 } };
        for (int p = 0; p < kPoints; ++p) {
            PktRec& r = *db.GetPoint(p);
            r.name = QStringLiteral("p%1").arg(p);
            r.block = int16_t(points[p].block);
            r.reg = int16_t(points[p].reg);
        }
        store.withRecord = { kValue0, kValue1, kValue2, kFar };
    }
    ArchiveStore* ArchiveStorage() override { return withArchives ? &store : nullptr; }
};

// A definition over DownloadProject's handshake points with these archived points.
inline void SetUpDefinition(TagSterArch& def, std::initializer_list<int32_t> archived)
{
    def.SetPoints(DownloadProject::kRequest, DownloadProject::kState, DownloadProject::kIndex, DownloadProject::kDate,
                  DownloadProject::kTime, DownloadProject::kDataFlag);
    def.GetPointList()->Clear();
    for (int32_t p : archived)
        def.GetPointList()->AddTail(new Tav_Idx(p, 0));
}

// A download as the modem state machine drives it: the request of each step built (mode 1), the
// controller's reply handed back (mode 2); every reply passes `garble` first.
struct FrameDownload {
    struct Progress {
        int32_t done, total;
        bool operator==(const Progress&) const = default;
    };
    std::vector<QByteArray> requests;
    std::vector<int32_t> states;   // after each reply
    std::vector<Progress> progress;
    std::function<QByteArray(QByteArray)> garble;

    // The result that ended it: 100, 200, or the state where no request was built.
    int32_t Run(TagSterArch& def, ProjectValues& project, FrameController& controller, int limit = 2000)
    {
        int32_t state = 0;
        for (int i = 0; i < limit; ++i) {
            uint8_t frame[262] = {};
            int32_t length = 0, done = 0, total = 0;
            const int32_t built = def.DownloadStep(&project, state, done, total, 1, frame, &length);
            if (length <= 0)
                return built;
            requests.emplace_back(reinterpret_cast<const char*>(frame), length);
            QByteArray reply = controller.Answer(frame, length);
            if (garble)
                reply = garble(reply);
            int32_t replyLength = int32_t(reply.size());
            state = def.DownloadStep(&project, state, done, total, 2, reinterpret_cast<uint8_t*>(reply.data()),
                                     &replyLength);
            states.push_back(state);
            progress.push_back({ done, total });
            if (state == TagSterArch::kOver || state == TagSterArch::kFailed)
                return state;
        }
        return -1;
    }
};
