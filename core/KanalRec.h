#pragma once
#include <QString>
#include <atomic>
#include <cstdint>

class Archive;

// Target of a channel (CelKan).
enum CelKan : int32_t { KAN_URZADZENIE = 0, KAN_SERWER_SIECIOWY = 1, KAN_SERWER_MODEMOWY = 2 };
// Protocol of a serial channel (ProtokolKan).
enum ProtokolKan : uint8_t { PROT_MODBUS_INVCRC = 0, PROT_MODBUS = 1, PROT_SYLVAC = 2, PROT_DANFOS = 3,
                             PROT_OLM_ZTRK = 4 };

// A communication channel. The run-time fields are written by the polling threads, hence atomic.
struct KanalRec {
    static constexpr int kBaudCodes = 5;      // "1200" .. "19200"
    static constexpr int kFrameCodes = 8;     // "8n2" .. "7n1"
    static constexpr int kProtocols = 5;
    static constexpr int kTargets = 3;

    int32_t unitAddress = 1;          // Modbus TCP unit address
    int32_t modbusTcp = 0;            // network channel that is a Modbus TCP device
    int32_t tcpPort = 502;
    std::atomic<int32_t> suspended{0};   // polling suspended by a script
    int32_t target = KAN_URZADZENIE;     // CelKan
    QString name;                     // empty: free slot
    uint8_t comPort = 0;
    uint8_t deviceAddress = 0;
    int16_t baudCode = 0;
    uint8_t reserved1 = 0;
    uint8_t frameCode = 0;
    uint8_t reserved2 = 0;
    uint8_t protocol = PROT_MODBUS_INVCRC;   // ProtokolKan
    std::atomic<int32_t> status{0};   // run time: 1 = no communication
    int32_t modem = 0;                // reached through a modem connection
    QString serverIp;
    int32_t modemServerLink = -1;     // connection definition id of a modem server, -1 none
    int32_t modemLink = -1;           // connection definition id to dial, -1 all
    int32_t replyTimeout = 0;         // extra reply time [ms]
    std::atomic<int32_t> okCount{0};
    std::atomic<int32_t> failCount{0};
    std::atomic<int64_t> lastGoodPoll{0};

    KanalRec() = default;
    KanalRec(const KanalRec& other) { Assign(other); }
    KanalRec& operator=(const KanalRec& other) { Assign(other); return *this; }

    bool IsUsed() const { return !name.isEmpty(); }
    bool IsNetwork() const { return target == KAN_SERWER_SIECIOWY; }

    // A file may carry a code past its table; it is kept as read (a save writes it back), and a
    // channel whose baud, frame, protocol or target code is not in its table is not polled.
    bool HasUsableCodes() const
    {
        return baudCode >= 0 && baudCode < kBaudCodes && frameCode < kFrameCodes && protocol < kProtocols
            && target >= 0 && target < kTargets;
    }
    // The unusable codes with their values ("szybkość 9, protokół 7"); empty when all are usable.
    QString UnusableFields() const;

    // Every field, run-time status, counters and last poll included.
    void Assign(const KanalRec& other);
    void Suspend() { suspended = 1; status = 1; }
    void Resume() { suspended = 0; status = 0; }

    // Project-file record; fields a version does not carry keep their defaults. Only a record cut
    // short throws FileError; the channel is then left as it was.
    void Load(Archive& ar, int version);
    void Save(Archive& ar) const;
};
