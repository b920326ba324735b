#pragma once
#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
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
// Reading a file the worker may still write. A job names the files it writes (Post with a path,
// or a Work of several pieces, one file each); a job without a name may write any file. Read()
// gives a file as the jobs posted so far will leave it: a piece that can lay its change over the
// bytes (Work::Overlay: a slot of a day file, a line appended) is laid over what the disk holds;
// one that cannot is waited for, and nothing else. A job posted as AheadForReader (it relies on no
// job before it but through the files it names, or through Read) is then run before the jobs that
// came earlier and write other files, between their pieces. So a read waits at most for its own
// file's writes, never for the rest of the queue. The order of the writes of one file is the order
// posted, always.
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
// the clicks after it wait for no write. A wait for the jobs (Drain, Read, WaitFor) takes them at
// once, held or not.
//
// All members but the jobs themselves and Read are for the window thread (the thread that posts).
class FileWorker {
public:
    using Job = std::function<bool()>;
    using Done = std::function<void(bool ok)>;
    // How much nicer the thread is than the thread that starts it (at most 19).
    static constexpr int kNiceSteps = 10;

    // A job of pieces made one after another, piece i writing the file Path(i). The worker holds it
    // until every piece is made; Path and Overlay are asked on any thread meanwhile and must read
    // only what the work was made with.
    class Work {
    public:
        virtual ~Work() = default;
        virtual int Pieces() const = 0;
        // The file piece i writes; empty: it may write any file.
        virtual QString Path(int i) const = 0;
        // Makes piece i; true when it is on disk.
        virtual bool Make(int i) = 0;
        // Whether Overlay can tell what piece i does to its file.
        virtual bool CanOverlay(int i) const
        {
            (void)i;
            return false;
        }
        // Lays piece i's change over the file's bytes (`exists`: whether there is a file, in and out).
        virtual void Overlay(int i, QByteArray& bytes, bool& exists) const
        {
            (void)i;
            (void)bytes;
            (void)exists;
        }
    };
    enum class Order { Queue, AheadForReader };

    FileWorker() = default;
    // Runs the jobs still waiting (their `done` is not called any more), then ends the thread.
    ~FileWorker();
    FileWorker(const FileWorker&) = delete;
    FileWorker& operator=(const FileWorker&) = delete;

    // Queues the job; the thread starts with the first one. A job that throws counts as failed.
    // Without a path it may write any file: a reader of any file waits for it.
    void Post(Job job, Done done = {});
    // The job writes the file at `path` (and no other that anyone reads).
    void Post(const QString& path, Job job, Done done = {}, Order order = Order::Queue);
    // The job writes those files (none other that anyone reads), in one go.
    void Post(const std::vector<QString>& paths, Job job, Done done = {}, Order order = Order::Queue);
    // The work's pieces; `done` gets true when every piece was made.
    void Post(std::shared_ptr<Work> work, Done done = {}, Order order = Order::Queue);
    // The file at `path` as the jobs posted so far leave it (see above): `read` reads what the disk
    // holds into its argument (false: no file). False when there is no file, the pieces laid over
    // included. On the worker's thread, inside a job, only the jobs posted before that job count.
    bool Read(const QString& path, const std::function<bool(QByteArray&)>& read, QByteArray& bytes);
    // Waits until no job posted so far will write the file at `path` any more (only what writes it).
    void WaitFor(const QString& path);
    // Waits until every job posted so far has run, then calls their `done` in the order they ran.
    void Drain();
    // Calls the `done` of every job that has run, in the order they ran; never waits. A `done` that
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
        std::shared_ptr<Work> work;
        Done done;
        int64_t seq = 0;
        int made = 0;   // pieces made (the one being made not counted)
        bool started = false;
        bool ahead = false;
        bool ok = true;
    };
    struct Finished {
        Done done;
        bool ok = false;
    };
    mutable std::mutex mutex_;
    std::condition_variable wake_;   // the thread: a job waits, a reader asks, a reader let go, or the end
    std::condition_variable ran_;    // readers and Drain: a piece was made
    // Jobs not yet finished, in the order posted (the running ones among them).
    std::deque<std::shared_ptr<Entry>> queue_;
    std::vector<std::shared_ptr<Entry>> running_;   // the job being made, and those run inside it
    std::vector<Finished> finished_;
    // The file whose piece is being made (`busyAny_`: a piece that may write any file).
    QString busy_;
    bool busyAny_ = false;
    bool pieceRunning_ = false;
    // Files being read past the worker, and the jobs readers wait for.
    std::vector<QString> reading_;
    std::vector<int64_t> wanted_;
    int64_t posted_ = 0;
    int64_t delivered_ = 0;
    bool ending_ = false;
    bool delivering_ = false;
    int holds_ = 0;
    int waiters_ = 0;   // threads waiting for jobs (Drain, Read, WaitFor): the jobs are taken however held
    std::thread thread_;

    void Loop();
    void Enqueue(std::shared_ptr<Work> work, Done done, Order order);
    void RunEntry(const std::shared_ptr<Entry>& entry, std::unique_lock<std::mutex>& lock);
    // Runs the jobs readers wait for that may go ahead of what is still queued before them.
    void ServeReaders(std::unique_lock<std::mutex>& lock);
    std::shared_ptr<Entry> NextAhead() const;
    bool MayGoAhead(const Entry& entry) const;
    bool OnWorker() const;
    // Under the mutex: whether the thread may take the next job.
    bool MayTake() const { return !queue_.empty() && (holds_ == 0 || waiters_ > 0); }
    // Under the mutex: waits on ran_ as one who waits for the jobs, so that a held thread takes them.
    void WaitForJobs(std::unique_lock<std::mutex>& lock);
};
