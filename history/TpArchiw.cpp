#include "history/TpArchiw.h"
#include "history/DayFileWrite.h"
#include <QElapsedTimer>
#include "core/AddressSpace.h"
#include "core/MTime.h"
#include "core/ProjectValues.h"
#include "core/ui/XLista.h"
#include "platform/Archive.h"
#include "platform/FileError.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include <QFile>
#include <QFileInfo>

namespace {
const QString kFolderName = QStringLiteral("ARCHIWUM");
const QString kFileName = QStringLiteral("archiwum.arc");

// Clears a flag when it goes out of scope.
struct Busy {
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    bool& flag_;
};
}

TpArchiw::TpArchiw(RunTimeServices& services, LinkControl& links) : services_(services), links_(links) {}

TpArchiw::~TpArchiw() { delete records_; }

QString TpArchiw::FolderOf(const QString& projectPath)
{
    const QString projectFolder = QFileInfo(Paths::FromStored(projectPath)).path();
    return Paths::Resolve(Paths::Join(projectFolder, kFolderName));
}

void TpArchiw::EnsureList()
{
    if (!records_)
        records_ = new ElementList;
}

void TpArchiw::Reset()
{
    if (records_)
        records_->Clear();
    lastTick_ = 0;
    skipped_.clear();
    damaged_.Clear();
}

void TpArchiw::Load(const QString& projectPath)
{
    folder_ = FolderOf(projectPath);
    EnsureList();
    records_->Clear();
    skipped_.clear();
    damaged_.Clear();
    QFile file(Paths::Resolve(Paths::Join(folder_, kFileName)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    Archive ar(&file, Archive::Load);
    if (!LoadRecords(ar))
        damaged_.Note(file.fileName(), QStringLiteral("Liczba wczytanych rekordów archiwizacji: %1.")
                                           .arg(records_->Count()));
}

void TpArchiw::SetPath(const QString& projectPath) { folder_ = FolderOf(projectPath); }

QString TpArchiw::FilePath() const { return Paths::Resolve(Paths::Join(folder_, kFileName)); }

int TpArchiw::Save()
{
    if (folder_.isEmpty())
        return 0;
    // Another section may have made the folder under another letter case meanwhile.
    folder_ = Paths::Resolve(folder_);
    if (!Paths::MakeFolder(folder_)) {
        Prompt::Show(QStringLiteral("Nie mogę utworzyć katalogu: ") + folder_);
        return 0;
    }
    const QString path = FilePath();
    // A file read damaged stays as it is while its copy cannot be made.
    if (!damaged_.MayWrite(path))
        return 0;
    int result = 0;
    const bool written = Paths::WriteAtomically(path, [&](QIODevice& device) {
        try {
            Archive ar(&device, Archive::Store);
            result = SaveRecords(ar);
        } catch (const FileError&) {
            result = 0;
        }
        return result != 0;
    });
    if (!written)
        return 0;
    damaged_.Written(path);
    return result;
}

int TpArchiw::LoadRecords(Archive& ar)
{
    EnsureList();
    try {
        int32_t count = ar.ReadInt32();
        // The oldest layout begins with the count; the current one with a negative marker.
        if (count < 0) {
            const int32_t version = ar.ReadInt32();
            if (version > 0) {
                wordA_ = ar.ReadInt32();
                wordB_ = ar.ReadInt32();
            }
            count = ar.ReadInt32();
        }
        for (int32_t i = 0; i < count; ++i) {
            Tav_Rekord record(&services_, &reports_);
            record.Load(ar);
            // A file written by an older list dialog may hold a second record of a point: it is
            // skipped, the records after it are read, and the opening says so.
            if (!AddRecord(record)) {
                QString name = services_.Project().Values().GetAddrName(record.GetPoint());
                skipped_ << (name.isEmpty() ? QString::number(record.GetPoint()) : name);
            }
        }
    } catch (const FileError&) {
        return 0;
    }
    return 1;
}

int TpArchiw::SaveRecords(Archive& ar)
{
    ar.WriteInt32(kMarker);
    ar.WriteInt32(kVersion);
    ar.WriteInt32(wordA_);
    ar.WriteInt32(wordB_);
    ar.WriteInt32(records_ ? records_->Count() : 0);
    if (records_)
        for (Tav_Element* item : *records_)
            static_cast<Tav_Rekord*>(item)->Save(ar);
    return 1;
}

int TpArchiw::AddRecord(const Tav_Rekord& record)
{
    EnsureList();
    if (FindRecord(record.GetPoint()))
        return 0;
    auto* copy = new (std::nothrow) Tav_Rekord(record);
    if (!copy)
        return 0;
    copy->SetServices(&services_, &reports_);
    // FindRecord above left the index current: the new record goes into it, not a new index per
    // record read.
    const bool current = indexed_ && indexedChanges_ == records_->Changes();
    records_->AddTail(copy);
    if (current) {
        byPoint_.insert(copy->GetPoint(), copy);
        indexedChanges_ = records_->Changes();
    }
    return 1;
}

void TpArchiw::Reindex() const
{
    byPoint_.clear();
    for (Tav_Element* item : *records_) {
        auto* record = static_cast<Tav_Rekord*>(item);
        if (!byPoint_.contains(record->GetPoint()))
            byPoint_.insert(record->GetPoint(), record);
    }
    indexedChanges_ = records_->Changes();
    indexed_ = true;
}

Tav_Rekord* TpArchiw::FindRecord(int32_t point) const
{
    if (!records_)
        return nullptr;
    if (!indexed_ || indexedChanges_ != records_->Changes())
        Reindex();
    Tav_Rekord* record = byPoint_.value(point, nullptr);
    // A record whose point was changed in place (the list dialog edits its items so): the index
    // is made again.
    if (record && record->GetPoint() != point) {
        Reindex();
        record = byPoint_.value(point, nullptr);
    }
    return record;
}

int TpArchiw::ReadDay(int32_t point, int32_t* values, int year, int month, int day)
{
    Tav_Rekord* record = FindRecord(point);
    if (!record)
        return 0;
    return record->ReadDay(services_, folder_, values, year, month, day);
}

void TpArchiw::Tick(int64_t now)
{
    // A box shown from inside a record's step lets the timer run: the step is not entered again.
    if (ticking_ || !records_ || records_->IsEmpty() || now == lastTick_)
        return;
    Busy busy(ticking_);
    lastTick_ = now;
    // One calendar split for all records; their writes go to the file worker in one job.
    const MTime::Calendar local = MTime::LocalCalendar(now * 1000);
    std::vector<DayFileWrite> writes;
    for (Tav_Element* item : *records_)
        static_cast<Tav_Rekord*>(item)->Tick(folder_, now, local, writes);
    DayFileWrite::HandOver(services_, &reports_, std::move(writes));
}

void TpArchiw::OnRunStart()
{
    reports_.NewRun();
    if (!records_)
        return;
    const int64_t now = services_.ProjectTime();
    // Each record reads two day files: on a slow disk the operator is told how far it is.
    QElapsedTimer clock;
    clock.start();
    qint64 lastShown = -1;
    const int total = records_->Count();
    int done = 0;
    for (Tav_Element* item : *records_) {
        auto* record = static_cast<Tav_Rekord*>(item);
        record->SetServices(&services_, &reports_);
        record->OnRunStart(services_, folder_, now);
        ++done;
        const qint64 elapsed = clock.elapsed();
        if (elapsed >= progressDelayMs_ && (lastShown < 0 || elapsed - lastShown >= 100 || done == total)) {
            services_.ShowProgress(QStringLiteral("Odtwarzanie archiwum: %1 z %2 rekordów").arg(done).arg(total));
            lastShown = elapsed;
        }
    }
    if (lastShown >= 0)
        services_.ShowProgress(QString());
}

void TpArchiw::FetchNetArchivesAgain()
{
    if (!records_)
        return;
    for (Tav_Element* item : *records_) {
        auto* record = static_cast<Tav_Rekord*>(item);
        if (record->IsNetArchive())
            record->SetNetFetchDone(false);
    }
}

bool TpArchiw::EditRecords(QWidget* parent)
{
    EnsureList();
    Tav_Rekord factory(&services_, &reports_);
    // The section keeps no id counter: ids go on from the highest in the list.
    int32_t nextId = 0;
    const bool changed =
        XLista::EditSectionList(QStringLiteral("Struktura Archiwizacji"), records_, factory, nextId, parent,
                                [this](const Tav_Element& item, const Tav_Element* replaced) {
                                    return CheckRecord(static_cast<const Tav_Rekord&>(item), replaced);
                                });
    // The dialog edits records in place: their points may have changed.
    indexed_ = false;
    return changed;
}

QString TpArchiw::DuplicateMessage(const QString& pointName)
{
    return QStringLiteral("Punkt %1 jest już archiwizowany!\nDrugi rekord archiwizacji tego punktu nie może być dodany.")
        .arg(pointName);
}

QString TpArchiw::CheckRecord(const Tav_Rekord& record, const Tav_Element* replaced) const
{
    if (!records_ || record.GetPoint() < 0)
        return QString();
    for (Tav_Element* item : *records_) {
        if (item == replaced)
            continue;
        if (static_cast<Tav_Rekord*>(item)->GetPoint() == record.GetPoint())
            return DuplicateMessage(services_.Project().Values().GetAddrName(record.GetPoint()));
    }
    return QString();
}

QString TpArchiw::TakeLoadNotice()
{
    QStringList parts;
    if (damaged_.IsNoted())
        parts << damaged_.Take();
    if (!skipped_.isEmpty())
        parts << QStringLiteral("Plik archiwum.arc zawiera powtórzone rekordy punktów:\n%1\n"
                                "Pominięto je; pozostałe rekordy zostały wczytane.")
                     .arg(skipped_.join(QStringLiteral(", ")));
    skipped_.clear();
    return parts.join(QStringLiteral("\n\n"));
}
