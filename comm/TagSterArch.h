#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <array>
#include <cstdint>

class Archive;
struct KanalRec;
class ProjectValues;

// A controller-archive definition: the coils and registers through which a controller hands over
// the records of its own archive, and the points whose registers hold a record's values. The
// network section keeps the definitions in its record of the project file. Every point is an
// address of the points database, -1 for none.
class TagSterArch : public Tav_Element {
public:
    static constexpr int32_t kRecordVersion = 4;
    // The steps of a download: the state DownloadStep is given and gives back.
    enum Step : int32_t {
        kReadCount = 0,
        kAskAccess = 1,
        kWaitAccess = 5,
        kClearDataFlag = 6,
        kSelectRecord = 7,
        kReadDate = 8,
        kReadTime = 9,
        kReadMinutes = 10,
        kReadValues = 11,
        kPositionAtEnd = 12,
        kSetDataFlag = 13,
        kClearArchive = 14,
        kOver = 100,
        kFailed = 200,
    };
    // Failed steps in a row after which the next call reports the download failed.
    static constexpr int32_t kFailureLimit = 10;
    // Archived points of one record, and their registers' span (highest - lowest).
    static constexpr int kMaxPoints = 100;
    static constexpr int kMaxSpan = 100;

    TagSterArch();
    ~TagSterArch() override;
    TagSterArch(const TagSterArch&) = delete;
    TagSterArch& operator=(const TagSterArch&) = delete;

    int GetId() override { return id_; }
    // Every setting and a rebuilt archived-point list (both values of each item); the run-time
    // state stays.
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new TagSterArch; }
    void SetId(int id) override { id_ = id; }
    void GetDescription(QString& text) override { text = name_; }
    void SetName(const QString& name) { name_ = name; }
    const QString& GetName() const { return name_; }
    // The definition's dialog; 1 when it closed with OK. Picks and list changes reach this
    // definition at once, so the list dialog hands it a working copy.
    int Edit() override;

    void GetPoints(int32_t& accessRequest, int32_t& accessState, int32_t& indexReg, int32_t& dateReg,
                   int32_t& timeReg, int32_t& dataFlag) const;
    void SetPoints(int32_t accessRequest, int32_t accessState, int32_t indexReg, int32_t dateReg, int32_t timeReg,
                   int32_t dataFlag);
    void GetMinutes(int32_t& flag, int32_t& reg) const;
    void SetMinutes(int32_t flag, int32_t reg);
    void GetClearing(int32_t& flag, int32_t& coil) const;
    void SetClearing(int32_t flag, int32_t coil);
    int32_t GetAutoDownload() const { return autoDownload_; }
    void SetAutoDownload(int32_t flag) { autoDownload_ = flag; }
    int32_t GetMinimalDelays() const { return minimalDelays_; }
    void SetMinimalDelays(int32_t flag) { minimalDelays_ = flag; }
    // 0: every record; N: only the last N (a download a script starts over the modem).
    int32_t GetRecordsWanted() const { return recordsWanted_; }
    void SetRecordsWanted(int32_t count) { recordsWanted_ = count; }
    // The archived points (Tav_Idx: point address, dialog key), created empty on first use.
    ElementList* GetPointList();
    // Why the archived points cannot be read as one record: empty when they can, else the reason
    // in Polish. They must be 1 to 100 existing points on the index register's channel, their
    // registers at most 100 apart. A definition read from a file outside that is kept as read and
    // never downloaded.
    QString ListProblem(ProjectValues* project) const;
    // Why the point cannot join the archived points: empty when it can. It must be a point of a
    // controller, on the index register's channel once that is chosen, and keep the list within
    // its bounds.
    QString AddProblem(ProjectValues* project, int32_t point) const;

    // Channel checks on the channel of the index register's point (none for a point, block or
    // channel that does not exist, and none for a channel whose target is the network server):
    // a directly polled channel gives the automatic-download flag to IsEnabledDirect, a modem
    // channel gives it to IsEnabledModem; IsOnModemChannel is 1 for a modem channel.
    int IsEnabledDirect(ProjectValues* project) const;
    int IsEnabledModem(ProjectValues* project) const;
    int IsOnModemChannel(ProjectValues* project) const;

    // One step of the download (start with state 0). Mode 0 carries the step out over the serial
    // port of its point's channel (the date, time, minutes and values steps of one record in one
    // call); mode 1 builds the step's Modbus RTU request into the frame (8 bytes, length set; 0
    // when the step needs none) and changes nothing else; mode 2 takes the frame of the given
    // length as the reply to that request. Gives the new state (also left in `state`), 100 when
    // the download is over (at once for an incomplete, disabled or unusable definition) and 200
    // when more than 10 steps in a row have failed. Done and total tell the progress in records.
    int DownloadStep(ProjectValues* project, int32_t& state, int32_t& done, int32_t& total, int mode,
                     uint8_t* frame = nullptr, int32_t* length = nullptr);
    // The record just read into the archive day files at its own date and time, the register
    // buffer holding the registers from `lowestRegister` on. A record with an impossible date or
    // time is skipped (1); 0 without an archive section or archived points.
    int StoreRecord(ProjectValues* project, int32_t lowestRegister);
    // Run-time state, for the progress and for tests.
    int32_t GetRecordCount() const { return recordCount_; }
    int32_t GetCurrentIndex() const { return currentIndex_; }
    int32_t GetFailures() const { return failures_; }

    // The record, written as version 4; versions 0 to 4 are read, and a field an older version
    // does not carry keeps its value. The archive's FileError passes to the caller; a negative
    // point count is a damaged record.
    int Save(Archive& ar);
    int Load(Archive& ar);

private:
    int32_t minimalDelays_ = 0;
    int32_t autoDownload_ = 1;
    int32_t dataFlagCoil_ = -1;
    int32_t timeReg_ = -1;
    int32_t dateReg_ = -1;
    int32_t indexReg_ = -1;
    int32_t accessStateCoil_ = -1;
    int32_t accessRequestCoil_ = -1;
    QString name_;
    int32_t id_ = -1;
    int32_t minutesFlag_ = 0;
    int32_t minutesReg_ = -1;
    int32_t clearFlag_ = 0;
    int32_t clearCoil_ = -1;
    ElementList* points_ = nullptr;

    // Run-time state: not stored, not copied.
    int32_t recordsWanted_ = 0;
    int32_t timeWord_ = 0;
    int32_t dateWord_ = 0;
    int32_t recordCount_ = 0;
    int32_t currentIndex_ = 0;
    std::array<int32_t, 256> registers_{};
    int32_t failures_ = 0;
    int32_t minutesValue_ = -1;

    // One Modbus exchange of a step: on the channel of the step's point, at its register.
    struct Request {
        const KanalRec* channel = nullptr;
        int function = 0;
        int start = 0;
        int countOrValue = 0;   // registers or coils read, or the value written
        int bit = 0;            // the access state coil's bit within its block
    };
    bool PlanRequest(ProjectValues* project, int32_t state, Request& request) const;
    // The archived points' channel and lowest and highest registers; false with the reason.
    bool ValuesSpan(ProjectValues* project, Request& request, QString* why) const;
    // Carries out the exchange over the channel's port (mode 0), or takes the reply frame (mode 2);
    // the values read go to the register buffer.
    bool Exchange(const Request& request);
    bool TakeReply(const Request& request, const uint8_t* frame, int32_t length);
    // The step of the state, moved on when it succeeds; false when it failed.
    bool TakeStep(ProjectValues* project, int32_t& state, int mode, const uint8_t* frame, int32_t length);
};
