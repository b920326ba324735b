#include "platform/FileWorker.h"
#include <algorithm>
#include <climits>
#include <pthread.h>

namespace {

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
        std::unique_lock lock(mutex_);
        ending_ = true;
        changed_.notify_all();
        // What is still queued is written, here or by the thread, whichever comes first.
        MakeUntil(lock, [this] { return queue_.empty(); });
    }
    changed_.notify_all();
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
    changed_.notify_all();
}

void FileWorker::Hold()
{
    std::lock_guard lock(mutex_);
    if (holds_++ == 0) {
        heldSince_ = Clock::now();
        heldAfter_ = posted_;
    }
}

void FileWorker::Release()
{
    {
        std::lock_guard lock(mutex_);
        if (holds_ == 0 || --holds_ > 0 || queue_.empty())
            return;
    }
    changed_.notify_all();
}

void FileWorker::Loop()
{
    // Named for ps, top and the debugger.
    pthread_setname_np(pthread_self(), "v2-zapis");
    std::unique_lock lock(mutex_);
    for (;;) {
        if (ending_ && queue_.empty())
            return;
        if (!MayMakeNext()) {
            changed_.wait(lock);
            continue;
        }
        Clock::time_point until;
        if (HeldBack(until)) {
            if (until == Clock::time_point::max())
                changed_.wait(lock);
            else
                changed_.wait_until(lock, until);
            continue;
        }
        if (turn_) {
            lock.unlock();
            turn_();
            lock.lock();
            // Meanwhile a hold may have come, or a waiter made the piece.
            if (!MayMakeNext() || HeldBack(until))
                continue;
        }
        MakeNext(lock);
    }
}

bool FileWorker::HeldBack(Clock::time_point& until) const
{
    if (holds_ == 0 || ending_)
        return false;
    // What the holding tick posted itself waits for its end.
    const std::shared_ptr<Entry> next = NextEntry();
    if (next && next->seq > heldAfter_) {
        until = Clock::time_point::max();
        return true;
    }
    until = heldSince_ + longestHold_;
    return Clock::now() < until;
}

bool FileWorker::InsideJob() const { return current_ && maker_ == std::this_thread::get_id(); }

std::shared_ptr<FileWorker::Entry> FileWorker::NextEntry() const
{
    // A job a reader waits for, when it may go ahead; else the pieces of the job under way; else
    // the next job posted.
    if (!wanted_.empty())
        if (std::shared_ptr<Entry> ahead = NextAhead())
            return ahead;
    if (!running_.empty())
        return running_.back();
    return queue_.empty() ? nullptr : queue_.front();
}

bool FileWorker::MayMakeNext() const
{
    if (current_)
        return false;
    const std::shared_ptr<Entry> entry = NextEntry();
    if (!entry)
        return false;
    if (entry->made >= entry->work->Pieces())
        return true;
    // A file being read past the queue is not written meanwhile.
    const QString path = entry->work->Path(entry->made);
    if (path.isEmpty())
        return reading_.empty();
    return std::find(reading_.begin(), reading_.end(), path) == reading_.end();
}

FileWorker::Step FileWorker::MakeNext(std::unique_lock<std::mutex>& lock)
{
    if (current_)
        return Step::Busy;
    for (;;) {
        const std::shared_ptr<Entry> entry = NextEntry();
        if (!entry)
            return Step::Nothing;
        if (!MayMakeNext())
            return Step::Busy;
        if (!entry->started) {
            entry->started = true;
            running_.push_back(entry);
            wanted_.erase(std::remove(wanted_.begin(), wanted_.end(), entry->seq), wanted_.end());
        }
        const int pieces = entry->work->Pieces();
        if (entry->made < pieces) {
            const int i = entry->made;
            const QString path = entry->work->Path(i);
            current_ = entry;
            busy_ = path;
            busyAny_ = path.isEmpty();
            maker_ = std::this_thread::get_id();
            lock.unlock();
            bool ok = false;
            try {
                ok = entry->work->Make(i);
            } catch (...) {
                ok = false;
            }
            lock.lock();
            current_.reset();
            busy_.clear();
            busyAny_ = false;
            maker_ = {};
            entry->made = i + 1;
            entry->ok = entry->ok && ok;
        }
        if (entry->made >= pieces) {
            // The job on top of the started ones: nothing else starts while a piece is made.
            running_.pop_back();
            queue_.erase(std::find(queue_.begin(), queue_.end(), entry));
            finished_.push_back(Finished { std::move(entry->done), entry->ok });
        }
        changed_.notify_all();
        // A job of no pieces is over at once: on to one that has some.
        if (pieces > 0)
            return Step::Made;
    }
}

void FileWorker::MakeUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done)
{
    while (!done()) {
        if (MakeNext(lock) == Step::Made)
            continue;
        // A piece is made on the thread (or the file it writes is being read): that much is waited.
        changed_.wait(lock);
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

void FileWorker::Want(const std::shared_ptr<Entry>& entry)
{
    if (entry->ahead && !entry->started && std::find(wanted_.begin(), wanted_.end(), entry->seq) == wanted_.end())
        wanted_.push_back(entry->seq);
}

bool FileWorker::Read(const QString& path, const std::function<bool(QByteArray&)>& read, QByteArray& bytes)
{
    std::vector<std::pair<std::shared_ptr<Work>, int>> overlays;
    std::unique_lock lock(mutex_);
    // Inside a job, the jobs after it do not count, and none can be waited for.
    const bool inside = InsideJob();
    const int64_t bound = inside ? current_->seq : INT64_MAX;
    for (;;) {
        overlays.clear();
        if (!inside && current_ && (busyAny_ || busy_ == path)) {
            changed_.wait(lock);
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
                } else if (!inside) {
                    blocking = entry;
                    break;
                }
            }
        }
        if (!blocking)
            break;
        Want(blocking);
        if (MakeNext(lock) != Step::Made)
            changed_.wait(lock);
    }
    if (!inside)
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

    if (!inside) {
        lock.lock();
        reading_.erase(std::find(reading_.begin(), reading_.end(), path));
        lock.unlock();
        changed_.notify_all();
    }
    return exists;
}

void FileWorker::WaitFor(const QString& path)
{
    std::unique_lock lock(mutex_);
    if (InsideJob())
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
        Want(blocking);
        if (MakeNext(lock) != Step::Made)
            changed_.wait(lock);
    }
}

void FileWorker::Drain()
{
    {
        std::unique_lock lock(mutex_);
        MakeUntil(lock, [this] { return queue_.empty(); });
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
