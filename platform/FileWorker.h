#pragma once
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The run time's file writes, off the window thread: one background thread that runs the jobs
// posted to it one at a time, in the order they were posted.
//
// Handing work over. On the window thread the section decides what is to be written and builds
// everything the write needs there and then: the bytes, or a copy of the values the job will
// format. The job captures that by value and touches nothing the window thread keeps changing
// (no section, no document, no point table). It writes its file whole (Paths::WriteAtomically:
// a temporary file and a rename) and returns true only when the file is on disk:
//
//     const QString path = ...;  QByteArray bytes = ...;
//     services.WriteFile(path, [path, bytes] { return Paths::WriteAtomically(path, bytes); });
//
// (RunTimeServices::WriteFile posts to the document's worker, or writes at once where there is
// none.) Files that must reach the disk in a given order are posted in that order. A job that
// writes several files, or has more to say than true or false, fills a std::shared_ptr to a
// result that its `done` reads: the worker's hand-over gives `done` everything the job wrote.
//
// How a failure reaches the journal. Each job may have a `done`, called on the window thread
// with the job's result: from Deliver(), which the run time's tick calls, or from Drain(). The
// run-time writers pass the result to WriteFailures::Report (through RunTimeServices::WriteOutcome),
// which writes one journal line for the first failure of a path and nothing more until that
// path is written again. A job never reports anything itself.
//
// Drain() waits for every job posted so far and delivers their results: a project save, a
// run-time stop and the tests call it before they read, replace or hand over the files.
//
// Yielding to the window thread. The thread runs ten nice steps below the thread that starts it,
// and the run time's tick holds it (Hold/Release, HoldScope): a job posted during the tick is
// taken when the tick is over, never in its middle, so that on a computer of one core the tick and
// the clicks after it wait for no write. A wait for the jobs (Drain) takes them at once, held or not.
//
// All members but the jobs themselves are for the window thread (the thread that posts).
class FileWorker {
public:
    using Job = std::function<bool()>;
    using Done = std::function<void(bool ok)>;
    // How much nicer the thread is than the thread that starts it (at most 19).
    static constexpr int kNiceSteps = 10;

    FileWorker() = default;
    // Runs the jobs still waiting (their `done` is not called any more), then ends the thread.
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    // Queues the job; the thread starts with the first one. A job that throws counts as failed.
    void Post(Job job, Done done = {});
    // Waits until every job posted so far has run, then calls their `done` in the order posted.
    void Drain();
    // Calls the `done` of every job that has run, in the order posted; never waits. A `done` that
    // posts or drains in turn is fine; its results come after the ones being delivered.
    void Deliver();
    // Jobs posted whose `done` has not yet been called (the one running among them).
    int64_t Undelivered() const;

    // While held (holds nest), the thread takes no new job unless someone waits for the jobs;
    // the last Release lets it take what was posted meanwhile.
    void Hold();
    void Release();
    class HoldScope {
    public:
        explicit HoldScope(FileWorker* worker) : worker_(worker)
        {
            if (worker_)
                worker_->Hold();
        }
        ~HoldScope()
        {
            if (worker_)
                worker_->Release();
        }
        HoldScope(const HoldScope&) = delete;
        HoldScope& operator=(const HoldScope&) = delete;

    private:
        FileWorker* worker_;
    };

private:
    struct Entry {
        Job job;
        Done done;
        bool ok = false;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_;   // the thread: a job waits, or the end
    std::condition_variable ran_;    // Drain: a job has run
    std::deque<Entry> waiting_;
    std::vector<Entry> finished_;
    int64_t posted_ = 0;
    int64_t run_ = 0;
    int64_t delivered_ = 0;
    bool ending_ = false;
    bool delivering_ = false;
    int holds_ = 0;
    int waiters_ = 0;   // threads waiting in Drain: the jobs are taken however held
    std::thread thread_;

    void Loop();
    // Under the mutex: whether the thread may take the next job.
    bool MayTake() const { return !waiting_.empty() && (holds_ == 0 || waiters_ > 0); }
};
