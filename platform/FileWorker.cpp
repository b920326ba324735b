#include "platform/FileWorker.h"
#include <algorithm>
#include <climits>
#include <cerrno>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The writes yield to the window thread: ten nice steps below it, this thread gets about a tenth of
// a CPU they share and never keeps the window thread waiting when that wakes (a click, the next
// tick). The idle scheduling class would yield more, but on a computer busy with anything else
// the files would then not be written at all.
void YieldToWindowThread()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);   // this thread's own (Linux)
    if (nice == -1 && errno != 0)
        return;
    setpriority(PRIO_PROCESS, id_t(gettid()), std::min(nice + FileWorker::kNiceSteps, 19));
}

// A job as pieces, one a file it writes (none named: any file): the first piece runs the job, the
// others stand for the files it wrote with it.
class SingleJobWork final : public FileWorker::Work {
public:
    SingleJobWork(std::vector<QString> paths, FileWorker::Job job) : paths_(std::move(paths)), job_(std::move(job))
    {
        if (paths_.empty())
            paths_.emplace_back();
    }
    int Pieces() const override { return int(paths_.size()); }
    QString Path(int i) const override { return paths_[size_t(i)]; }
    bool Make(int i) override
    {
        if (i > 0)
            return true;
        const bool ok = job_();
        job_ = nullptr;
        return ok;
    }

private:
    std::vector<QString> paths_;
    FileWorker::Job job_;
};

}   // namespace

FileWorker::~FileWorker()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FileWorker::Post(Job job, Done done) { Post(QString(), std::move(job), std::move(done)); }

void FileWorker::Post(const QString& path, Job job, Done done, Order order)
{
    Post(std::vector<QString> { path }, std::move(job), std::move(done), order);
}

void FileWorker::Post(const std::vector<QString>& paths, Job job, Done done, Order order)
{
    Enqueue(std::make_shared<SingleJobWork>(paths, std::move(job)), std::move(done), order);
}

void FileWorker::Post(std::shared_ptr<Work> work, Done done, Order order)
{
    Enqueue(std::move(work), std::move(done), order);
}

void FileWorker::Enqueue(std::shared_ptr<Work> work, Done done, Order order)
{
    auto entry = std::make_shared<Entry>();
    entry->work = std::move(work);
    entry->done = std::move(done);
    entry->ahead = order == Order::AheadForReader;
    {
        std::lock_guard lock(mutex_);
        entry->seq = ++posted_;
        queue_.push_back(std::move(entry));
        if (!thread_.joinable())
            thread_ = std::thread([this] { Loop(); });
        // A held thread is woken by the last Release.
        if (holds_ > 0)
            return;
    }
    wake_.notify_one();
}

void FileWorker::Hold()
{
    std::lock_guard lock(mutex_);
    ++holds_;
}

void FileWorker::Release()
{
    {
        std::lock_guard lock(mutex_);
        if (holds_ == 0 || --holds_ > 0 || queue_.empty())
            return;
    }
    wake_.notify_one();
}

void FileWorker::WaitForJobs(std::unique_lock<std::mutex>& lock)
{
    ++waiters_;
    wake_.notify_all();
    ran_.wait(lock);
    --waiters_;
}

void FileWorker::Loop()
{
    // Named for ps, top and the debugger.
    pthread_setname_np(pthread_self(), "v2-zapis");
    YieldToWindowThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || MayTake(); });
        if (queue_.empty())
            return;
        ServeReaders(lock);
        if (!queue_.empty()) {
            const std::shared_ptr<Entry> next = queue_.front();
            RunEntry(next, lock);
        }
    }
}

bool FileWorker::OnWorker() const { return thread_.joinable() && thread_.get_id() == std::this_thread::get_id(); }

void FileWorker::RunEntry(const std::shared_ptr<Entry>& entry, std::unique_lock<std::mutex>& lock)
{
    entry->started = true;
    running_.push_back(entry);
    wanted_.erase(std::remove(wanted_.begin(), wanted_.end(), entry->seq), wanted_.end());
    const int pieces = entry->work->Pieces();
    for (int i = 0; i < pieces; ++i) {
        // A reader waiting for a job that may go ahead gets it between two pieces of this one.
        ServeReaders(lock);
        const QString path = entry->work->Path(i);
        // A file being read past the queue is not written meanwhile.
        wake_.wait(lock, [&] {
            if (path.isEmpty())
                return reading_.empty();
            return std::find(reading_.begin(), reading_.end(), path) == reading_.end();
        });
        busy_ = path;
        busyAny_ = path.isEmpty();
        pieceRunning_ = true;
        lock.unlock();
        bool ok = false;
        try {
            ok = entry->work->Make(i);
        } catch (...) {
            ok = false;
        }
        lock.lock();
        pieceRunning_ = false;
        busyAny_ = false;
        busy_.clear();
        entry->made = i + 1;
        entry->ok = entry->ok && ok;
        ran_.notify_all();
    }
    running_.pop_back();
    queue_.erase(std::find(queue_.begin(), queue_.end(), entry));
    finished_.push_back(Finished { std::move(entry->done), entry->ok });
    ran_.notify_all();
}

void FileWorker::ServeReaders(std::unique_lock<std::mutex>& lock)
{
    while (!wanted_.empty()) {
        const std::shared_ptr<Entry> next = NextAhead();
        if (!next)
            return;
        RunEntry(next, lock);
    }
}

std::shared_ptr<FileWorker::Entry> FileWorker::NextAhead() const
{
    for (const std::shared_ptr<Entry>& entry : queue_)
        if (!entry->started && std::find(wanted_.begin(), wanted_.end(), entry->seq) != wanted_.end()
            && MayGoAhead(*entry))
            return entry;
    return nullptr;
}

bool FileWorker::MayGoAhead(const Entry& entry) const
{
    if (!entry.ahead)
        return false;
    std::vector<QString> paths;
    const int pieces = entry.work->Pieces();
    for (int i = 0; i < pieces; ++i) {
        paths.push_back(entry.work->Path(i));
        if (paths.back().isEmpty())
            return false;
    }
    // Nothing queued before it writes one of its files (or may write any).
    for (const std::shared_ptr<Entry>& before : queue_) {
        if (before->seq >= entry.seq)
            break;
        const int n = before->work->Pieces();
        for (int i = before->made; i < n; ++i) {
            const QString path = before->work->Path(i);
            if (path.isEmpty() || std::find(paths.begin(), paths.end(), path) != paths.end())
                return false;
        }
    }
    return true;
}

bool FileWorker::Read(const QString& path, const std::function<bool(QByteArray&)>& read, QByteArray& bytes)
{
    std::vector<std::pair<std::shared_ptr<Work>, int>> overlays;
    std::unique_lock lock(mutex_);
    // Inside a job, the jobs after it do not count, and none can be waited for.
    const bool onWorker = OnWorker();
    const int64_t bound = onWorker && !running_.empty() ? running_.back()->seq : INT64_MAX;
    for (;;) {
        overlays.clear();
        if (!onWorker && pieceRunning_ && (busyAny_ || busy_ == path)) {
            WaitForJobs(lock);
            continue;
        }
        std::shared_ptr<Entry> blocking;
        for (const std::shared_ptr<Entry>& entry : queue_) {
            if (entry->seq >= bound || blocking)
                break;
            const int pieces = entry->work->Pieces();
            for (int i = entry->made; i < pieces; ++i) {
                const QString piecePath = entry->work->Path(i);
                if (!piecePath.isEmpty() && piecePath != path)
                    continue;
                if (!piecePath.isEmpty() && entry->work->CanOverlay(i)) {
                    overlays.emplace_back(entry->work, i);
                } else if (!onWorker) {
                    blocking = entry;
                    break;
                }
            }
        }
        if (!blocking)
            break;
        if (blocking->ahead && !blocking->started
            && std::find(wanted_.begin(), wanted_.end(), blocking->seq) == wanted_.end())
            wanted_.push_back(blocking->seq);
        WaitForJobs(lock);
    }
    if (!onWorker)
        reading_.push_back(path);
    lock.unlock();

    bytes.clear();
    bool exists = false;
    try {
        exists = read(bytes);
    } catch (...) {
        exists = false;
    }
    if (!exists)
        bytes.clear();
    for (const auto& [work, piece] : overlays)
        work->Overlay(piece, bytes, exists);

    if (!onWorker) {
        lock.lock();
        reading_.erase(std::find(reading_.begin(), reading_.end(), path));
        lock.unlock();
        wake_.notify_all();
    }
    return exists;
}

void FileWorker::WaitFor(const QString& path)
{
    std::unique_lock lock(mutex_);
    if (OnWorker())
        return;
    for (;;) {
        std::shared_ptr<Entry> blocking;
        for (const std::shared_ptr<Entry>& entry : queue_) {
            const int pieces = entry->work->Pieces();
            // `made` leaves out the piece being made: it counts too.
            for (int i = entry->made; i < pieces && !blocking; ++i) {
                const QString piecePath = entry->work->Path(i);
                if (piecePath.isEmpty() || piecePath == path)
                    blocking = entry;
            }
            if (blocking)
                break;
        }
        if (!blocking)
            return;
        if (blocking->ahead && !blocking->started
            && std::find(wanted_.begin(), wanted_.end(), blocking->seq) == wanted_.end())
            wanted_.push_back(blocking->seq);
        WaitForJobs(lock);
    }
}

void FileWorker::Drain()
{
    {
        std::unique_lock lock(mutex_);
        while (!queue_.empty())
            WaitForJobs(lock);
    }
    Deliver();
}

void FileWorker::Deliver()
{
    // A `done` that drains delivers nothing itself: the loop below takes its results in order.
    if (delivering_)
        return;
    delivering_ = true;
    for (;;) {
        std::vector<Finished> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(finished_);
        }
        if (batch.empty())
            break;
        for (Finished& entry : batch) {
            ++delivered_;
            if (!entry.done)
                continue;
            try {
                entry.done(entry.ok);
            } catch (...) {
                // A result nobody could take in is not the next one's loss.
            }
        }
    }
    delivering_ = false;
}

int64_t FileWorker::Undelivered() const
{
    std::lock_guard lock(mutex_);
    return posted_ - delivered_;
}
