#include "history/TpRaporty.h"
#include "core/LongStep.h"
#include "core/SectionCalls.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "platform/Archive.h"
#include "platform/FileWorker.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <new>

TpRaporty::TpRaporty(RunTimeServices& services, ArchiveQueries& archives, LinkControl& links)
    : services_(services), archives_(archives), links_(links),
      clock_([] { return QDateTime::currentSecsSinceEpoch(); }), busyDelayMs_(LongStep::kDefaultDelayMs)
{
}

TpRaporty::~TpRaporty() = default;

QString TpRaporty::FolderOf(const QString& projectPath)
{
    const QString projectFolder = QFileInfo(Paths::FromStored(projectPath)).path();
    return Paths::Resolve(Paths::Join(projectFolder, QString::fromLatin1(kFolderName)));
}

void TpRaporty::EnsureList()
{
    if (!reports_)
        reports_ = std::make_unique<ElementList>();
}

void TpRaporty::Reset()
{
    SectionCalls::Record("reports.Reset");
    if (reports_)
        reports_->Clear();
    lastTick_ = 0;
    nextId_ = 0;
    damaged_.Clear();
    told_.clear();
    written_.clear();
    ForgetFolders();
}

void TpRaporty::ForgetFolders()
{
    stateNames_.Clear();
    dayNames_.Clear();
    dayStored_.clear();
}

void TpRaporty::Load(const QString& projectPath)
{
    SectionCalls::Record("reports.Load");
    folder_ = FolderOf(projectPath);
    ForgetFolders();
    EnsureList();
    reports_->Clear();
    damaged_.Clear();
    told_.clear();
    written_.clear();
    QFile file(Paths::Resolve(Paths::Join(folder_, QString::fromLatin1(kFileName))));
    if (!file.open(QIODevice::ReadOnly))
        return;
    Archive ar(&file, Archive::Load);
    if (!LoadReports(ar))
        damaged_.Note(file.fileName(), QStringLiteral("Liczba wczytanych raportów: %1.").arg(reports_->Count()));
}

QString TpRaporty::FilePath() const
{
    return Paths::Resolve(Paths::Join(folder_, QString::fromLatin1(kFileName)));
}

void TpRaporty::SetPath(const QString& projectPath)
{
    SectionCalls::Record("reports.SetPath");
    folder_ = FolderOf(projectPath);
    ForgetFolders();
}

int TpRaporty::LoadReports(Archive& ar)
{
    EnsureList();
    try {
        const int32_t count = ar.ReadInt32();
        for (int32_t k = 0; k < count; ++k) {
            Tav_Raport report;
            report.Load(ar);
            if (!folder_.isEmpty())
                report.LoadState(folder_);
            if (!AddReport(report))
                return 0;
        }
        return count >= 0 ? 1 : 0;
    } catch (const FileError&) {
        return 0;
    }
}

void TpRaporty::SaveReports(Archive& ar) const
{
    ar.WriteInt32(reports_ ? reports_->Count() : 0);
    if (reports_)
        for (Tav_Element* item : *reports_)
            static_cast<const Tav_Raport*>(item)->Save(ar);
}

int TpRaporty::Save()
{
    SectionCalls::Record("reports.Save");
    if (folder_.isEmpty())
        return 0;
    folder_ = Paths::Resolve(folder_);
    if (!Paths::MakeFolder(folder_)) {
        Prompt::Show(QStringLiteral("Nie mogę utworzyć katalogu: ") + folder_);
        return 0;
    }
    const QString path = FilePath();
    // A file read damaged stays as it is while its copy cannot be made.
    if (!damaged_.MayWrite(path))
        return 0;
    const bool written = Paths::WriteAtomically(path, [this](QIODevice& device) {
        try {
            Archive ar(&device, Archive::Store);
            SaveReports(ar);
            return true;
        } catch (const FileError&) {
            return false;
        }
    });
    if (!written)
        return 0;
    damaged_.Written(path);
    return 1;
}

int TpRaporty::AddReport(Tav_Raport& report)
{
    try {
        EnsureList();
        auto* copy = new Tav_Raport(report);
        copy->SetId(nextId_);
        report.SetId(nextId_);
        ++nextId_;
        reports_->AddTail(copy);
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

int TpRaporty::DeleteReport(int id)
{
    Tav_Raport* report = FindById(id);
    if (!report)
        return 0;
    reports_->Delete(report);
    return 1;
}

QByteArray TpRaporty::Snapshot() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    SaveReports(ar);
    return bytes;
}

int TpRaporty::HasRunTimeReports() const
{
    if (reports_)
        for (Tav_Element* item : *reports_)
            if (static_cast<const Tav_Raport*>(item)->GetMode() != Tav_Raport::Manual)
                return 1;
    return 0;
}

Tav_Raport* TpRaporty::FindById(int id) const
{
    if (reports_)
        for (Tav_Element* item : *reports_)
            if (static_cast<Tav_Raport*>(item)->GetKey() == id)
                return static_cast<Tav_Raport*>(item);
    return nullptr;
}

void TpRaporty::GetReportName(int id, QString& text) const
{
    if (const Tav_Raport* report = FindById(id))
        text = report->GetName();
}

Tav_Raport* TpRaporty::FindByName(const QString& name) const
{
    if (reports_)
        for (Tav_Element* item : *reports_)
            if (static_cast<Tav_Raport*>(item)->GetName() == name)
                return static_cast<Tav_Raport*>(item);
    return nullptr;
}

void TpRaporty::FindPoint(ElementList* hits, int32_t address) const
{
    if (reports_)
        for (Tav_Element* item : *reports_)
            static_cast<const Tav_Raport*>(item)->FindPoint(hits, address);
}

void TpRaporty::EditReport(int id, int line)
{
    Tav_Raport* report = FindById(id);
    if (report && editor_)
        editor_(*report, line);
}

ProjectValues& TpRaporty::Project() { return services_.Project(); }

void TpRaporty::SetHeldLine(std::unique_ptr<Tav_RapLn> line) { heldLine_ = std::move(line); }

void TpRaporty::Tick()
{
    SectionCalls::Record("reports.Tick");
    // A box opened meanwhile lets the timer run: the schedule is not entered again.
    if (ticking_ || !HasReports() || editLock_)
        return;
    const int64_t now = clock_();
    if (now == lastTick_)
        return;
    lastTick_ = now;
    ticking_ = true;
    LongStep step(services_, busyDelayMs_);
    for (Tav_Element* item : *reports_) {
        auto* report = static_cast<Tav_Raport*>(item);
        const int32_t hourBefore = report->GetLastHour();
        const int64_t hourKeyBefore = report->GetLastHourKey();
        if (!report->CheckSchedule(now, services_))
            continue;
        if (report->GetPeriod() != Tav_Raport::Controlled && report->TakeFirstSinceLoad() && WrittenBeforeLoad(*report, now))
            continue;
        step.Step();
        QString folderError;
        Tav_Raport::Draft out = Prepare(*report, now, &folderError, &step);
        if (!out.failure.isEmpty()) {
            services_.WriteJournal(QStringLiteral("Raport %1 nie został zapisany: %2").arg(report->GetName(), out.failure));
            if (report->GetPeriod() != Tav_Raport::Controlled)
                TryAgainNextMinute(*report, hourBefore, hourKeyBefore, now);
            if (!folderError.isEmpty())
                Tell(out.failure);
            continue;
        }
        told_.clear();
        const int64_t generationBefore = report->GetLastGeneration();
        if (report->GetPeriod() != Tav_Raport::Controlled) {
            report->SetRetryAt(0);
            report->SetLastGeneration(services_.ProjectTime());
        }
        WriteReport(*report, std::move(out), hourBefore, hourKeyBefore, generationBefore, now);
    }
    ticking_ = false;
}

bool TpRaporty::MakeDayFolder(const MTime::Calendar& date, QString& failed)
{
    const QString stored = folder_ + QStringLiteral("/ROK_%1/MSC_%2/DZN_%3").arg(date.year).arg(date.month).arg(date.day);
    if (dayNames_.IsUsed() && stored == dayStored_)
        return true;
    QString path = folder_;
    for (const QString& part : { QStringLiteral("/ROK_%1").arg(date.year), QStringLiteral("/MSC_%1").arg(date.month),
                                 QStringLiteral("/DZN_%1").arg(date.day) }) {
        path = Paths::Resolve(path + part);
        if (!Paths::MakeFolder(path)) {
            failed = path;
            return false;
        }
    }
    dayStored_ = stored;
    dayNames_.Use(path);
    return true;
}

Tav_Raport::Draft TpRaporty::Prepare(Tav_Raport& report, int64_t now, QString* folderError, LongStep* step)
{
    QString failed;
    if (!MakeDayFolder(MTime::LocalCalendar(services_.ProjectTime() * 1000), failed)) {
        if (folderError)
            *folderError = failed;
        Tav_Raport::Draft draft;
        draft.failure = QStringLiteral("Nie mogę utworzyć katalogu: ") + failed;
        return draft;
    }
    Tav_Raport::Draft draft = report.DraftText(services_, archives_, step);
    draft.path = dayNames_.Path(report.PlannedName(now));
    return draft;
}

QString TpRaporty::StateFile(const Tav_Raport& report)
{
    stateNames_.Use(folder_);
    const QString path = stateNames_.Path(QFileInfo(report.StatePath(folder_)).fileName());
    stateNames_.Add(QFileInfo(path).fileName());
    return path;
}

bool TpRaporty::WrittenBeforeLoad(Tav_Raport& report, int64_t now)
{
    // The file goes before its state: a run killed between the two left this report written and
    // its state from the generation before. The file this generation would write, dated after
    // that generation and not written by this run, is that report: kept, and its state written.
    QString failed;
    if (!MakeDayFolder(MTime::LocalCalendar(services_.ProjectTime() * 1000), failed))
        return false;
    const QString name = report.PlannedName(now);
    if (!dayNames_.Has(name))
        return false;
    const QString file = dayNames_.Path(name);
    if (written_.contains(file))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const std::optional<int64_t> stamp = Tav_Raport::StampOf(f.read(4096));
    if (!stamp || *stamp <= report.GetLastGeneration())
        return false;
    report.SetRetryAt(0);
    report.SetLastGeneration(*stamp);
    const QString stateName = report.StatePath(folder_);
    const QString statePath = StateFile(report);
    const QByteArray state = report.StateBytes();
    services_.WriteFile(statePath, [statePath, state] { return Paths::WriteAtomically(statePath, state); },
                        QStringLiteral("Raport %1: nie mogę zapisać stanu %2").arg(report.GetName(), stateName));
    return true;
}

void TpRaporty::TryAgainNextMinute(Tav_Raport& report, int32_t hourBefore, int64_t hourKeyBefore, int64_t now)
{
    // Not generated: the state stays and the report is tried again from the next minute.
    report.SetLastHour(hourBefore, hourKeyBefore);
    report.SetRetryAt(now - ((now % 60) + 60) % 60 + 60);
}

void TpRaporty::WriteReport(Tav_Raport& report, Tav_Raport::Draft out, int32_t hourBefore, int64_t hourKeyBefore,
                            int64_t generationBefore, int64_t now)
{
    // The tick took the current values; the run time's file worker (here and now without one)
    // reads the archive statistics, after the day-file writes handed over before it, and writes
    // the report file and then its state file whole. A report file not written takes the state
    // back as if the report had not been generated, when the result comes back.
    const bool scheduled = report.GetPeriod() != Tav_Raport::Controlled;
    // The path as the day folder holds it (Prepare): the folder is not listed again.
    const QString file = out.path;
    written_.insert(file);
    dayNames_.Add(QFileInfo(file).fileName());
    const QString stateName = report.StatePath(folder_);
    const QString statePath = StateFile(report);
    const QByteArray state = scheduled ? report.StateBytes() : QByteArray();
    auto stateWritten = std::make_shared<bool>(true);
    auto draft = std::make_shared<const Tav_Raport::Draft>(std::move(out));
    FileWorker::Job job = [file, draft, statePath, state, scheduled, stateWritten] {
        // The day folder was made once today: one taken away since is made again. Its names are
        // looked at again here, off the window thread: a file of this name that another program
        // put there since, under another letter case, is the one replaced.
        const QByteArray text = draft->Text();
        if (!FolderNames::WriteMakingFolder(file, [&] { return Paths::WriteAtomically(Paths::Resolve(file), text); }))
            return false;
        if (scheduled)
            *stateWritten = Paths::WriteAtomically(statePath, state);
        return true;
    };
    const int id = report.GetKey();
    const QString name = report.GetName();
    const QString reportPath = draft->path;
    FileWorker::Done done = [this, id, name, file, reportPath, statePath, stateName, scheduled, stateWritten, hourBefore, hourKeyBefore,
                             now, generationBefore](bool ok) {
        services_.WriteOutcome(file, ok,
                               QStringLiteral("Raport %1 nie został zapisany: %2").arg(name, Tav_Raport::WriteFailure(reportPath)));
        Tav_Raport* report = FindById(id);
        if (!ok && scheduled && report) {
            report->SetLastGeneration(generationBefore);
            TryAgainNextMinute(*report, hourBefore, hourKeyBefore, now);
        }
        if (ok && scheduled)
            services_.WriteOutcome(statePath, *stateWritten,
                                   QStringLiteral("Raport %1: nie mogę zapisać stanu %2").arg(name, stateName));
    };
    // Its statistics read the day files through the worker, as the writes before it leave them: a
    // reader of the report may have it made ahead of the rest of the queue.
    if (FileWorker* worker = services_.Files())
        worker->Post({ file, statePath }, std::move(job), std::move(done), FileWorker::Order::AheadForReader);
    else
        done(job());
}

void TpRaporty::Tell(const QString& text)
{
    if (told_.contains(text))
        return;
    told_ << text;
    messages_ << text;
}

std::optional<QByteArray> TpRaporty::LoadReportText(const Tav_Raport& report, int year, int month, int day,
                                                     int hour) const
{
    if (folder_.isEmpty())
        return std::nullopt;
    // A report the file worker still holds is read once written; the other files it holds are
    // not waited for (the report's job goes ahead of them).
    if (FileWorker* worker = services_.Files()) {
        const QString path = report.TextPath(folder_, year, month, day, hour);
        worker->WaitFor(path);
        // A write on its way goes by the name the report gives the file, which one of another
        // case there takes.
        const QString planned = QFileInfo(path).path() + QLatin1Char('/')
            + QFileInfo(report.PlannedTextPath(folder_, year, month, day, hour)).fileName();
        if (planned != path)
            worker->WaitFor(planned);
    }
    return report.LoadReportText(folder_, year, month, day, hour);
}

std::optional<QByteArray> TpRaporty::AnswerRequest(const QString& name, int year, int month, int day) const
{
    if (reports_)
        for (Tav_Element* item : *reports_) {
            const auto* report = static_cast<const Tav_Raport*>(item);
            if (report->GetMode() != Tav_Raport::Network && report->GetName() == name)
                return LoadReportText(*report, year, month, day, 0);
        }
    return std::nullopt;
}

std::optional<QByteArray> TpRaporty::FetchReportText(const Tav_Raport& report, int year, int month, int day, int hour)
{
    if (report.GetMode() == Tav_Raport::Network)
        return links_.RequestReport(report.GetName(), report.GetTitle().trimmed(), year, month, day);
    return LoadReportText(report, year, month, day, hour);
}
