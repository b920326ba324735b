#pragma once
#include "core/Tav_Element.h"
#include <QString>
#include <cstdint>

class Archive;
class ProjectValues;
class TpAlarmy;

// One alarm definition: a value of the project watched against a high limit, a low limit or both,
// with its run-time state (which side is active, the acknowledgement, the last message), which is
// stored with it so that a restart keeps active alarms active.
class Tav_Alarm : public Tav_Element {
public:
    // Below or at this a value is missing: the state freezes.
    static constexpr int32_t kNoValue = -100000;
    // The first version whose records carry the group, and the one that also carries append value.
    static constexpr int32_t kVersionGroups = 100;
    static constexpr int32_t kVersionAppendValue = 101;

    // The settings the definition dialog edits in one call.
    struct Settings {
        int32_t highCheck = 0;
        int32_t lowCheck = 0;
        int32_t priority = 1;
        int32_t point = -1;
        int32_t highLimit = 0;
        int32_t lowLimit = 0;
        QString highText = QStringLiteral("Za dużo");
        QString lowText = QStringLiteral("Za mało");
        bool operator==(const Settings&) const = default;
    };

    Tav_Alarm() = default;
    // Every field, the run-time state included; the copy is in no list.
    Tav_Alarm(const Tav_Alarm&) = default;
    Tav_Alarm& operator=(const Tav_Alarm&) = default;
    ~Tav_Alarm() override = default;

    int GetId() override { return key_; }
    void SetId(int id) override { key_ = id; }
    int GetKey() const { return key_; }

    // The once-a-second evaluation; the section takes the events.
    void Check(TpAlarmy* section);
    // Clears the waiting acknowledgement and the "*" of the last message; true when it was waiting.
    bool Acknowledge();
    // The line of the alarm window ("*" in front while unacknowledged); 0 and "" when inactive.
    int GetMessage(QString& out) const;
    bool IsActive() const { return lowActive_ != 0 || highActive_ != 0; }
    // Inactive without a message: the next check raises a side still beyond its limit again.
    void ResetState();
    // The line of the configuration list.
    void GetListText(QString& out, ProjectValues& project) const;

    // "dd-mm-yyyy hh:mm:ss" of the local time of t (seconds since 1970) and two blanks.
    static void AppendTimeStamp(QString& text, int64_t time);
    // The name and value of the second point (else the point) when append value is on; two blanks.
    void AppendPointValue(QString& text, ProjectValues& project) const;

    Settings GetSettings() const;
    void SetSettings(const Settings& s);
    int32_t GetGroup() const { return group_; }
    void SetGroup(int32_t group) { group_ = group; }
    int32_t GetSecondPoint() const { return secondPoint_; }
    void SetSecondPoint(int32_t point) { secondPoint_ = point; }
    int32_t GetAppendValue() const { return appendValue_; }
    void SetAppendValue(int32_t on) { appendValue_ = on; }
    bool IsUnacknowledged() const { return unacknowledged_ != 0; }
    int32_t GetPoint() const { return point_; }
    int32_t GetPriority() const { return priority_; }
    bool IsHighActive() const { return highActive_ != 0; }
    bool IsLowActive() const { return lowActive_ != 0; }
    const QString& GetLastMessage() const { return lastMessage_; }
    int64_t GetChangeTime() const { return changeTime_; }

    // The version of the file the next Load reads from.
    void SetFileVersion(int32_t version) { fileVersion_ = version; }
    // The record of "alarmy.arc"; a short stream throws FileError.
    void Load(Archive& ar);
    void Save(Archive& ar) const;

private:
    int32_t fileVersion_ = 0;
    int32_t group_ = -1;
    int32_t unacknowledged_ = 0;
    QString lastMessage_;
    int64_t changeTime_ = 0;
    int32_t lowActive_ = 0;
    int32_t highActive_ = 0;
    int32_t key_ = 0;
    int32_t lowLimit_ = 0;
    int32_t highLimit_ = 0;
    int32_t priority_ = 1;
    int32_t lowCheck_ = 0;
    int32_t point_ = -1;
    int32_t secondPoint_ = -1;
    int32_t highCheck_ = 0;
    QString highText_ = QStringLiteral("Za dużo");
    QString lowText_ = QStringLiteral("Za mało");
    int32_t appendValue_ = 1;

    void Raise(TpAlarmy& section, int32_t& side, const QString& text);
    void Return(TpAlarmy& section);
};
