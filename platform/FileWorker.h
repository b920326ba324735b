#pragma once
#include <QByteArray>
#include <QString>
#include <chrono>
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
// Waiting. A wait for the jobs (Drain, Read, WaitFor) makes the pieces it waits for itself, on the
// waiting thread, in the order the thread would have made them, the pieces made by either going
// the same way to `done`. It waits for the thread only while a piece is being made there: a thread
// that a busy computer leaves without the CPU never holds a save, a stop or a read for longer than
// the writes they wait for take.
//
// Yielding to the window thread. The thread runs at the priority of the thread that starts it: a
// priority lowered once could never be raised again, and a busy computer would then leave the
// writes hardly any of the CPU (a lower priority, or a batch thread, which waits for its turn again
// after every file it syncs, gets beside a busy loop a fraction of its fair half). The run time's
// tick holds it (Hold/Release, HoldScope): it makes no piece while the tick runs, so that on a
// computer of one core the tick and the clicks after it wait at most for the one piece under way
// when the tick came, and takes what the tick posted once it is over. A tick that runs longer than
// kLongestHold (a long script) holds back only what it posted itself: the thread then goes on with
// what came before, so that ticks one after another never leave the writes behind for good.
//
// All members but the jobs themselves and Read are for the window thread (the thread that posts).
class FileWorker {
public:
    using Job = std::function<bool()>;
    using Done = std::function<void(bool ok)>;
    // Called on the thread before each piece it takes: tests stall it there, as the scheduler of a
    // busy computer may.
    using Turn = std::function<void()>;
    using Clock = std::chrono::steady_clock;
    // How long a hold keeps the thread from what was posted before it.
    static constexpr std::chrono::milliseconds kLongestHold { 50 };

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
    // Tests give the thread a turn of their own, and holds that last as long as they need.
    explicit FileWorker(Turn turn, std::chrono::milliseconds longestHold = kLongestHold)
        : turn_(std::move(turn)), longestHold_(longestHold)
    {
    }
    // Makes the jobs still waiting (their `done` is not called any more), then ends the thread.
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
    // included. Inside a job only the jobs posted before that job count, and none is waited for.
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

    // While held (holds nest), the thread makes no piece (one under way is finished), for
    // kLongestHold at most of what was posted before the hold; a wait for the jobs makes them all
    // the same. The last Release lets the thread go on.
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
    enum class Step { Made, Busy, Nothing };

    mutable std::mutex mutex_;
    // A piece made, a job posted, a hold let go, a reader done, or the end.
    std::condition_variable changed_;
    // Jobs not yet finished, in the order posted (the started ones among them).
    std::deque<std::shared_ptr<Entry>> queue_;
    // Jobs started and not finished: the one whose pieces are made now on top, the ones it went
    // ahead of below it.
    std::vector<std::shared_ptr<Entry>> running_;
    std::vector<Finished> finished_;
    // The piece being made: its job, its file (`busyAny_`: it may write any file), its thread.
    std::shared_ptr<Entry> current_;
    QString busy_;
    bool busyAny_ = false;
    std::thread::id maker_;
    // Files being read past the worker, and the jobs readers wait for.
    std::vector<QString> reading_;
    std::vector<int64_t> wanted_;
    int64_t posted_ = 0;
    int64_t delivered_ = 0;
    bool ending_ = false;
    bool delivering_ = false;
    int holds_ = 0;
    // When the hold began, and the last job posted before it.
    Clock::time_point heldSince_;
    int64_t heldAfter_ = 0;
    Turn turn_;
    std::chrono::milliseconds longestHold_ = kLongestHold;
    std::thread thread_;

    void Loop();
    void Enqueue(std::shared_ptr<Work> work, Done done, Order order);
    // Under the mutex. The job whose piece comes next in the worker's order, or null.
    std::shared_ptr<Entry> NextEntry() const;
    // Whether the next piece may be made now (none is being made, its file is not being read).
    bool MayMakeNext() const;
    // Under the mutex: whether the hold keeps the thread from the next piece, and till when.
    bool HeldBack(Clock::time_point& until) const;
    // Makes the next piece on this thread, the mutex let go meanwhile.
    Step MakeNext(std::unique_lock<std::mutex>& lock);
    // Makes pieces, or waits while one is made elsewhere, until `done` holds.
    void MakeUntil(std::unique_lock<std::mutex>& lock, const std::function<bool()>& done);
    std::shared_ptr<Entry> NextAhead() const;
    bool MayGoAhead(const Entry& entry) const;
    // This thread is making a piece (a Read or WaitFor from inside a job).
    bool InsideJob() const;
    void Want(const std::shared_ptr<Entry>& entry);
};
