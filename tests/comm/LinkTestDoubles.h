#pragma once
#include "comm/CMsg.h"
#include "comm/LinkMsg.h"
#include "core/NetArchives.h"
#include "comm/NetHost.h"

#include <QDate>
#include <QStringList>
#include <QtEndian>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// The archive and report sections as the computer link sees them, kept in memory: archive records
// with the day files a server finds and the days a client writes, and report texts by name.
class FakeNetRecord : public NetArchiveRecord {
public:
    struct Written {
        QDate date;
        std::vector<int32_t> values;   // as the record writes them: 1440 or 96
    };

    explicit FakeNetRecord(int32_t point, bool quarter = false) : point_(point), quarter_(quarter) {}

    int32_t GetPoint() const override { return point_; }
    bool IsNetArchive() const override { return net; }
    bool IsNetFetchDone() const override { return done; }
    void SetNetFetchDone(bool flag) override
    {
        done = flag;
        next = 0;
    }
    int64_t GetNextFetchTime() const override { return next; }
    void SetNextFetchTime(int64_t time) override { next = time; }
    bool IsArch15() const override { return quarter_; }
    bool ReadDay(const QString& folder, int32_t* daySlots, int year, int month, int day) override
    {
        (void)folder;
        read.push_back(QDate(year, month, day));
        const auto it = days.find(QDate(year, month, day));
        if (it == days.end())
            return false;
        // A 15-minute file fills every 15th slot.
        for (size_t i = 0; i < it->second.size(); ++i)
            daySlots[quarter_ ? 15 * i : i] = it->second[i];
        return true;
    }
    void WriteDay(const QString& folder, const int32_t* values, int year, int month, int day) override
    {
        (void)folder;
        const int n = quarter_ ? LinkMsg::kDay15 : LinkMsg::kDay1;
        written.push_back({ QDate(year, month, day), std::vector<int32_t>(values, values + n) });
    }
    bool ExportBuffers(ArchBlok& block) override
    {
        block = state;
        return hasState;
    }
    bool ImportBuffers(const ArchBlok& block) override
    {
        imported.push_back(block);
        return true;
    }

    bool net = true;
    bool done = false;
    int64_t next = 0;
    std::map<QDate, std::vector<int32_t>> days;   // what this computer's day files hold
    std::vector<QDate> read;                       // the days asked of them
    std::vector<Written> written;
    ArchBlok state {};
    bool hasState = true;
    std::vector<ArchBlok> imported;

private:
    int32_t point_;
    bool quarter_;
};

class FakeNetArchives : public NetArchives {
public:
    QString ArchiveDir() override { return dir; }
    std::vector<NetArchiveRecord*> Records() override
    {
        std::vector<NetArchiveRecord*> out;
        for (auto& r : records)
            out.push_back(r.get());
        return out;
    }
    NetArchiveRecord* FindRecord(int32_t point) override
    {
        for (auto& r : records)
            if (r->GetPoint() == point)
                return r.get();
        return nullptr;
    }
    std::optional<QByteArray> ReportText(const QString& name, int year, int month, int day) override
    {
        asked << QStringLiteral("%1 %2-%3-%4").arg(name).arg(year).arg(month).arg(day);
        const auto it = reports.find(name);
        if (it == reports.end())
            return std::nullopt;
        return it->second;
    }

    FakeNetRecord& Add(int32_t point, bool quarter = false)
    {
        records.push_back(std::make_unique<FakeNetRecord>(point, quarter));
        return *records.back();
    }

    QString dir;
    std::vector<std::unique_ptr<FakeNetRecord>> records;
    std::map<QString, QByteArray> reports;
    QStringList asked;
};

// A host whose clock the test sets (or gives a source); journal lines collected.
class FakeNetHost : public NetHost {
public:
    int64_t ProjectTime() override { return timeSource ? timeSource() : time; }
    void WriteJournal(const QString& text) override { journal << text; }
    NetArchives& Archives() override { return archives; }

    int64_t time = 1'700'000'000;
    std::function<int64_t()> timeSource;
    QStringList journal;
    FakeNetArchives archives;
};

// A frame as it goes on the stream, written independently of CMsg.
inline QByteArray LinkFrameBytes(uint32_t type, const QByteArray& data)
{
    QByteArray frame(8, '\0');
    qToLittleEndian<uint32_t>(type, frame.data());
    qToLittleEndian<uint32_t>(uint32_t(data.size()), frame.data() + 4);
    return frame + data;
}

// The words of a message, for comparing in a failure text.
inline std::vector<int32_t> LinkWords(const QByteArray& data)
{
    std::vector<int32_t> words;
    for (int i = 0; i < LinkMsg::WordCount(data); ++i)
        words.push_back(LinkMsg::Word(data, i));
    return words;
}
