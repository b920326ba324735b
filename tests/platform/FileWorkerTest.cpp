#include "platform/FileWorker.h"
#include "platform/WriteFailures.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Jobs run one at a time in the order posted, on a thread of their own while nobody waits for
// them; their results come back on the posting thread, in the same order, from Deliver or Drain.
TEST(FileWorker, JobsRunInOrderOffTheCallerAndTheirResultsComeBackInOrder)
{
    FileWorker worker;
    const auto caller = std::this_thread::get_id();
    std::vector<int> ran;          // written by the jobs only
    std::vector<std::pair<int, bool>> delivered;
    std::atomic<bool> onCaller { false };
    for (int i = 0; i < 50; ++i)
        worker.Post(
            [&, i] {
                if (std::this_thread::get_id() == caller)
                    onCaller = true;
                // The early jobs are the slow ones: a second thread would let the later ones pass.
                if (i < 3)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ran.push_back(i);
                return i % 7 != 3;
            },
            [&, i](bool ok) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                delivered.emplace_back(i, ok);
            });
    // Nobody waits: the thread makes them all; the results come as they are asked for.
    for (int turn = 0; turn < 10000 && worker.Undelivered() > 0; ++turn) {
        worker.Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.Drain();
    EXPECT_FALSE(onCaller);
    ASSERT_EQ(ran.size(), 50u);
    ASSERT_EQ(delivered.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ran[i], i);
        EXPECT_EQ(delivered[i], std::make_pair(i, i % 7 != 3));
    }
    EXPECT_EQ(worker.Undelivered(), 0);
}

// Deliver hands over what has run and never waits for a job still running; a job that throws
// counts as failed and the next one still runs.
TEST(FileWorker, DeliverNeverWaitsAndAThrowingJobFails)
{
    FileWorker worker;
    std::binary_semaphore release { 0 };
    std::vector<std::pair<int, bool>> delivered;
    worker.Post([] () -> bool { throw std::runtime_error("dysk"); }, [&](bool ok) { delivered.emplace_back(1, ok); });
    worker.Post([&] {
        release.acquire();
        return true;
    }, [&](bool ok) { delivered.emplace_back(2, ok); });
    // The first result arrives while the second job is held.
    for (int i = 0; i < 2000 && delivered.empty(); ++i) {
        worker.Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(delivered, (std::vector<std::pair<int, bool>> { { 1, false } }));
    EXPECT_EQ(worker.Undelivered(), 1);
    release.release();
    worker.Drain();
    EXPECT_EQ(delivered, (std::vector<std::pair<int, bool>> { { 1, false }, { 2, true } }));
}

// A result handler that posts and drains in turn (a failure that saves something else) gets
// the later results after the ones already being delivered, never in between.
TEST(FileWorker, AHandlerThatPostsAndDrainsKeepsTheOrder)
{
    FileWorker worker;
    std::vector<int> order;
    worker.Post([] { return false; }, [&](bool) {
        order.push_back(1);
        worker.Post([] { return true; }, [&](bool) { order.push_back(3); });
        worker.Drain();
        order.push_back(10);
    });
    worker.Post([] { return true; }, [&](bool) { order.push_back(2); });
    worker.Drain();
    EXPECT_EQ(order, (std::vector<int> { 1, 10, 2, 3 }));
}

// The worker's end runs every job still waiting (the files are written) but calls no handler:
// whoever posted them may be gone by then.
TEST(FileWorker, TheEndRunsTheWaitingJobsWithoutTheirHandlers)
{
    std::atomic<int> ran { 0 };
    bool handled = false;
    {
        FileWorker worker;
        for (int i = 0; i < 20; ++i)
            worker.Post([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran;
                return true;
            }, [&](bool) { handled = true; });
    }
    EXPECT_EQ(ran, 20);
    EXPECT_FALSE(handled);
    // A worker never given a job has no thread to end.
    FileWorker idle;
    idle.Drain();
    EXPECT_EQ(idle.Undelivered(), 0);
}

// A file's bytes in memory; each piece appends its letter to one named file, and a reader laid
// before it sees the letter (pieces marked so) or waits for it.
struct Letters final : FileWorker::Work {
    struct Piece {
        QString path;
        char letter;
        bool overlay;
    };
    std::vector<Piece> pieces;
    std::map<QString, QByteArray>* disk = nullptr;
    std::mutex* diskMutex = nullptr;
    std::binary_semaphore* gate = nullptr;   // the first piece waits for it when given

    int Pieces() const override { return int(pieces.size()); }
    QString Path(int i) const override { return pieces[size_t(i)].path; }
    bool Make(int i) override
    {
        if (i == 0 && gate)
            gate->acquire();
        std::lock_guard lock(*diskMutex);
        (*disk)[pieces[size_t(i)].path] += pieces[size_t(i)].letter;
        return true;
    }
    bool CanOverlay(int i) const override { return pieces[size_t(i)].overlay; }
    void Overlay(int i, QByteArray& bytes, bool& exists) const override
    {
        bytes += pieces[size_t(i)].letter;
        exists = true;
    }
};

struct LetterDisk {
    std::map<QString, QByteArray> files;
    std::mutex mutex;

    std::shared_ptr<Letters> Work(std::vector<Letters::Piece> pieces, std::binary_semaphore* gate = nullptr)
    {
        auto w = std::make_shared<Letters>();
        w->pieces = std::move(pieces);
        w->disk = &files;
        w->diskMutex = &mutex;
        w->gate = gate;
        return w;
    }
    std::function<bool(QByteArray&)> Reader(const QString& path)
    {
        return [this, path](QByteArray& out) {
            std::lock_guard lock(mutex);
            auto it = files.find(path);
            if (it == files.end())
                return false;
            out = it->second;
            return true;
        };
    }
};

// A read of file A while the worker is held on a write of file B returns at once, with A's
// pieces still queued laid over what A holds; B's reader, whose pieces cannot be laid over, gets
// B once they are made. Pieces of one file keep their order.
TEST(FileWorker, AReadWaitsOnlyForItsOwnFileAndSeesWhatIsQueuedForIt)
{
    LetterDisk disk;
    disk.files["A"] = "a";
    std::binary_semaphore gate { 0 };
    FileWorker worker;
    worker.Post(disk.Work({ { "B", 'x', false } }, &gate));
    worker.Post(disk.Work({ { "A", '1', true }, { "B", 'y', false }, { "A", '2', true } }));
    worker.Post(disk.Work({ { "C", 'c', true } }));

    QByteArray bytes;
    EXPECT_TRUE(worker.Read("A", disk.Reader("A"), bytes));
    EXPECT_EQ(bytes, "a12");
    // A file that is not there yet exists once its queued pieces are laid over.
    EXPECT_TRUE(worker.Read("C", disk.Reader("C"), bytes));
    EXPECT_EQ(bytes, "c");
    EXPECT_FALSE(worker.Read("D", disk.Reader("D"), bytes));
    {
        std::lock_guard lock(disk.mutex);
        EXPECT_EQ(disk.files["A"], "a");   // nothing was made meanwhile
    }

    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.release();
    });
    EXPECT_TRUE(worker.Read("B", disk.Reader("B"), bytes));
    EXPECT_EQ(bytes, "xy");
    release.join();
    worker.Drain();
    EXPECT_EQ(disk.files["A"], "a12");
}

// A job that may go ahead for a reader is run between two pieces of a long job on other files,
// and sees through Read what the jobs before it queued; one that may not (it shares a file with a
// job before it, or was not posted so) waits for its turn.
TEST(FileWorker, AJobAReaderWaitsForGoesAheadOfOtherFiles)
{
    LetterDisk disk;
    std::binary_semaphore gate { 0 };
    FileWorker worker;
    std::vector<Letters::Piece> many;
    for (int i = 0; i < 200; ++i)
        many.push_back({ QStringLiteral("d%1").arg(i), 'v', true });
    worker.Post(disk.Work(std::move(many), &gate));
    std::atomic<int> seenBefore { -1 };
    QByteArray sawDay;
    worker.Post(
        QStringLiteral("raport"),
        [&] {
            // Inside the job: what the long job queued before it is read, laid over.
            worker.Read(QStringLiteral("d150"), disk.Reader(QStringLiteral("d150")), sawDay);
            std::lock_guard lock(disk.mutex);
            seenBefore = int(disk.files.size());
            disk.files["raport"] = "tekst";
            return true;
        },
        {}, FileWorker::Order::AheadForReader);
    // The reader asks while the long job is held on its first piece.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate.release();
    });
    worker.WaitFor(QStringLiteral("raport"));
    release.join();
    {
        std::lock_guard lock(disk.mutex);
        EXPECT_EQ(disk.files["raport"], "tekst");
    }
    // Before the long job's first piece or right after it, never after its two hundred.
    EXPECT_LE(seenBefore, 1) << "the report did not go ahead of the long job's other files";
    EXPECT_EQ(sawDay, "v");
    worker.Drain();
    EXPECT_EQ(disk.files.size(), 201u);

    // Ahead only of jobs on other files; a job not posted so keeps its turn.
    std::binary_semaphore gate2 { 0 };
    std::vector<int> order;
    worker.Post(disk.Work({ { "e", '1', false } }, &gate2), [&](bool) { order.push_back(1); });
    worker.Post(disk.Work({ { "f", '2', false } }), [&](bool) { order.push_back(2); });
    worker.Post(disk.Work({ { "e", '3', false }, { "g", '4', false } }), [&](bool) { order.push_back(3); },
                FileWorker::Order::AheadForReader);
    worker.Post(disk.Work({ { "h", '5', false } }), [&](bool) { order.push_back(5); });
    worker.Post(disk.Work({ { "i", '6', false } }), [&](bool) { order.push_back(6); });
    std::thread release2([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        gate2.release();
    });
    worker.WaitFor(QStringLiteral("g"));
    worker.WaitFor(QStringLiteral("h"));
    release2.join();
    worker.Drain();
    EXPECT_EQ(disk.files["e"], "13");
    EXPECT_EQ(order, (std::vector<int> { 1, 3, 2, 5, 6 }));
}

// A job that names no file may write any: every reader waits for it.
TEST(FileWorker, AJobWithoutAFileHoldsEveryReader)
{
    LetterDisk disk;
    std::atomic<bool> done { false };
    FileWorker worker;
    worker.Post([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::lock_guard lock(disk.mutex);
        disk.files["A"] = "z";
        done = true;
        return true;
    });
    QByteArray bytes;
    EXPECT_TRUE(worker.Read("A", disk.Reader("A"), bytes));
    EXPECT_TRUE(done);
    EXPECT_EQ(bytes, "z");
    worker.Drain();
}

// One report per failing file until it is written again; files apart from each other.
TEST(WriteFailures, TellsTheFirstFailureOfAPathUntilItSucceedsAgain)
{
    struct Step {
        const char* path;
        bool ok;
        bool told;
    };
    const Step steps[] = {
        { "a", true, false },  { "a", false, true },  { "a", false, false }, { "b", false, true },
        { "a", false, false }, { "b", false, false }, { "a", true, false },  { "b", false, false },
        { "a", false, true },  { "b", true, false },  { "b", true, false },  { "b", false, true },
    };
    WriteFailures failures;
    int n = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(failures.Report(QString::fromLatin1(s.path), s.ok), s.told) << "step " << n;
        EXPECT_EQ(failures.Failing(QString::fromLatin1(s.path)), !s.ok) << "step " << n;
        ++n;
    }
    failures.Clear();
    EXPECT_TRUE(failures.Report(QStringLiteral("a"), false));
    EXPECT_EQ(WriteFailures::DefaultLine(QStringLiteral("/p/alarmy.arc")), QStringLiteral("Nie mogę zapisać pliku: /p/alarmy.arc"));
}

} // namespace
