#pragma once
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;
class ProjectValues;

// A controller-archive definition: the coils and registers through which a controller hands over
// the records of its own archive, and the points whose registers hold a record's values. The
// network section keeps the definitions in its record of the project file. Every point is an
// address of the points database, -1 for none.
class TagSterArch : public Tav_Element {
public:
    static constexpr int32_t kRecordVersion = 4;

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
    int32_t GetRecordsWanted() const { return recordsWanted_; }
    void SetRecordsWanted(int32_t count) { recordsWanted_ = count; }
    int32_t GetStartWord() const { return startWord_; }
    void SetStartWord(int32_t word) { startWord_ = word; }
    // The archived points (Tav_Idx: point address, dialog key), created empty on first use.
    ElementList* GetPointList();

    // Channel checks on the channel of the index register's point (none for a point, block or
    // channel that does not exist, and none for a channel whose target is the network server):
    // a directly polled channel gives the automatic-download flag to IsEnabledDirect, a modem
    // channel gives it to IsEnabledModem; IsOnModemChannel is 1 for a modem channel.
    int IsEnabledDirect(ProjectValues* project) const;
    int IsEnabledModem(ProjectValues* project) const;
    int IsOnModemChannel(ProjectValues* project) const;

    // One step of the download: mode 0 synchronous, 1 builds the request into the frame and sets
    // the length, 2 takes the reply of the given length; gives the new state, 100 when over (also
    // for an incomplete or disabled definition), 200 after more than 10 failed steps in a row. The
    // frame and the length are passed in modes 1 and 2 only.
    // Stand-in until the controller exchanges land: the checks of an incomplete or disabled
    // definition and the failure count are in place, but no request is built and every step that
    // needs the controller fails, so a download ends with 200 and nothing is stored.
    int DownloadStep(ProjectValues* project, int32_t& state, int32_t& done, int32_t& total, int mode,
                     uint8_t* frame = nullptr, int32_t* length = nullptr);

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
    int32_t startWord_ = 0;
    int32_t recordCount_ = 0;
    int32_t currentIndex_ = 0;
    int32_t failures_ = 0;
    int32_t minutesValue_ = -1;
};
