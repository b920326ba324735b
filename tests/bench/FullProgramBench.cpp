// The run time's tick as the program runs it, over the full plant of FullPlant.h with its screen
// (500 displays, 4 trends) and a Modbus TCP device: the project is saved, then opened by the
// application object as the program opens it (frame, view, menus, run time), and every tick is the
// frame's own (CMainFrame::OnTimer: the cycle, the command states, the status panes) followed by
// the window system's work it leaves (the view's paint, posted calls). The project clock is
// simulated; the frame's 100 ms timer is kept from firing, the benchmark gives the ticks.
//
// BM_ProgramTick (the tick's CPU): ten ticks a simulated second from 10:59:00 to 11:05:30, as
// fast as they run. Counters, in ms of the window thread's CPU: the median tick without and with
// the paint it leaves, their 90th and 99th percentiles, the worst ordinary second, minute and hour
// step. Target: tick_median_ms <= 0.5.
//
// BM_OneCore (the file worker beside the window thread): the whole process pinned to one CPU (the
// last one it may use; VITREL2_BENCH_CPU picks another), as a one-core computer runs it. Most of
// the time runs as fast as it can with the file worker drained every second; around the hour
// (10:59:58 .. 11:00:02) and around second 30 and second 0 of the minutes 11:00 .. 11:04 the
// ticks come at the real 100 ms pace, with the event loop idle in between, so that the worker
// writes what those steps gave it while the window waits. Then a click comes from another thread
// 20 ms after the step of second 30 and after the minute step: its wait is the time from its
// posting to its arrival at the view. Counters: hour_step_wall_ms (target <= 20), the median and
// worst click waits after second 30 and after a minute step (target: after a minute at most 5 ms
// more than at second 30), the hour step's CPU and the CPU the file worker took meanwhile (the
// rest of the wall time went to other processes on that CPU).
// Both start with 360 files in the day's report folder, as the hourly reports leave it by 18:00.
// Run alone on a quiet machine; the figures of a loaded one are the load's.
#include "../comm/ModbusTcpPeer.h"
#include "FullPlant.h"
#include "RunTimeWindowAnswers.h"
#include "TestUi.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2App.h"
#include "app/MenuIds.h"
#include "platform/FileWorker.h"
#include "platform/LocalZone.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "screens/CVitrel2View.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1))];
}

// The frame's own timer is kept from firing: the benchmark gives the ticks.
class NoFrameTimer : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer; }
};

// The time a click reached the view.
class ClickSeen : public QObject {
public:
    std::atomic<int64_t> seenNs { 0 };
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            seenNs = Clock::now().time_since_epoch().count();
        return false;
    }
};

// The full plant saved as a project and opened by the application object, in run time on the
// simulated clock.
struct Program {
    QTemporaryDir dir;
    TestUi boxes { [](const Prompt::Request& r) {
        std::fprintf(stderr, "box: %s\n", r.text.toLocal8Bit().constData());
        return int(Prompt::AnswerCancel);
    } };
    RunTimeWindowAnswers windows;
    std::unique_ptr<ModbusTcpPeer> device;
    int64_t ms = full_plant::StartMs();
    std::unique_ptr<CVitrel2App> app;
    CVitrel2Doc* doc = nullptr;
    CMainFrame* frame = nullptr;
    NoFrameTimer noTimer;

    Program()
    {
        SettingsStore::UseFileForTests(dir.filePath(QStringLiteral("settings.ini")));
        QDir().mkpath(dir.filePath(QStringLiteral("home")));
        Paths::SetProgramHomeForTests(dir.filePath(QStringLiteral("home")));
        const ModbusTcpPeer::Kind kind
            = ModbusTcpPeer::Available(ModbusTcpPeer::Libmodbus) ? ModbusTcpPeer::Libmodbus : ModbusTcpPeer::Pymodbus;
        // VITREL2_BENCH_MODBUS_PORT: a fixed port, for a kept project (below) that a device of the
        // same port serves later.
        device = std::make_unique<ModbusTcpPeer>(kind, qEnvironmentVariableIntValue("VITREL2_BENCH_MODBUS_PORT"));
        if (!device->IsReady())
            std::fprintf(stderr, "no Modbus TCP device: %s\n", device->Error().toLocal8Bit().constData());

        QDir().mkpath(dir.filePath(QStringLiteral("plant")));
        const QString project = dir.filePath(QStringLiteral("plant/p.v2p"));
        {
            CVitrel2Doc builder;
            builder.OnNewDocument();
            full_plant::Build(builder, dir.filePath(QStringLiteral("plant")), &ms);
            full_plant::BuildScreen(builder);
            if (device->IsReady())
                full_plant::BuildModbus(builder, device->Port());
            if (builder.DoSave(project) != 1)
                std::fprintf(stderr, "the project was not saved whole\n");
        }
        // The day's reports of earlier hours (other names than those the run writes).
        const QString day = dir.filePath(QStringLiteral("plant/RAPORTY/ROK_2026/MSC_12/DZN_16"));
        QDir().mkpath(day);
        for (int i = 0; i < 360; ++i) {
            QFile earlier(day + QStringLiteral("/Wczesniejszy%1.rap").arg(i));
            if (!earlier.open(QIODevice::WriteOnly) || earlier.write("          Raport\n") <= 0)
                std::fprintf(stderr, "the earlier reports were not written\n");
        }
        if (const QByteArray keep = qgetenv("VITREL2_BENCH_KEEP_PROJECT"); !keep.isEmpty()) {
            // The same project for a run of the program itself.
            const QString to = QString::fromLocal8Bit(keep);
            const QDir from(dir.filePath(QStringLiteral("plant")));
            QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                const QString target = to + QLatin1Char('/') + from.relativeFilePath(file);
                QDir().mkpath(QFileInfo(target).path());
                if (QFileInfo(file).fileName() != QLatin1String("vitrel2.lck"))
                    QFile::copy(file, target);
            }
        }

        app = std::make_unique<CVitrel2App>();
        if (!app->InitInstance({ project }))
            std::abort();
        doc = app->GetDocument();
        frame = app->GetMainFrame();
        frame->installEventFilter(&noTimer);
        frame->resize(1300, 1100);
        // Run time again on the simulated clock.
        doc->StopRunTime();
        doc->GetClock() = MTime([this] { return ms; });
        doc->GetAlarms().SetClock([this] { return ms / 1000; });
        doc->GetAlarms().SetBeep({});
        doc->GetReports().SetClock([this] { return ms / 1000; });
        doc->StartRunTime();
        QCoreApplication::processEvents();
    }
    ~Program()
    {
        doc->GetFileWorker().Drain();
        frame->removeEventFilter(&noTimer);
        frame->StopCycleTimer();
        doc->StopRunTime();
        app.reset();
    }

    struct Tick {
        double cpu = 0;        // OnTimer
        double paintCpu = 0;   // the posted work it left
        double wall = 0;       // OnTimer
    };
    Tick RunTick()
    {
        Tick t;
        const Clock::time_point start = Clock::now();
        const double before = ThreadCpuMs();
        frame->OnTimer(Cmd::ID_TIMER_CYCLE);
        const double after = ThreadCpuMs();
        t.wall = Ms(Clock::now() - start);
        QCoreApplication::processEvents();
        t.cpu = after - before;
        t.paintCpu = ThreadCpuMs() - after;
        return t;
    }
};

// What a tick was in its second: the once-a-second step, and of which kind.
enum class Step { None, Second, Minute, Hour };
Step StepOf(int64_t ms, int tickInSecond)
{
    if (tickInSecond != 0)
        return Step::None;
    const QTime t = QDateTime::fromMSecsSinceEpoch(ms).time();
    if (t.second() != 0)
        return Step::Second;
    return t.minute() == 0 ? Step::Hour : Step::Minute;
}

void BM_ProgramTick(benchmark::State& state)
{
    LocalZone::Pin();
    for (auto _ : state) {
        Program p;
        std::vector<double> ticks, withPaint, paints, seconds, minutes, hours;
        const int total = 6 * 60 + 30;
        for (int s = 0; s < total; ++s) {
            full_plant::SetValues(*p.doc, s);
            for (int i = 0; i < 10; ++i) {
                const Program::Tick t = p.RunTick();
                // The once-a-second work runs on the tick whose counter comes back to 0; the run's
                // first one makes what later ones keep.
                const Step step = s == 0 ? Step::None : StepOf(p.ms, p.doc->GetTick());
                ticks.push_back(t.cpu);
                withPaint.push_back(t.cpu + t.paintCpu);
                paints.push_back(t.paintCpu);
                if (step == Step::Second)
                    seconds.push_back(t.cpu);
                else if (step == Step::Minute)
                    minutes.push_back(t.cpu);
                else if (step == Step::Hour)
                    hours.push_back(t.cpu);
            }
            p.ms += 1000;
        }
        state.counters["tick_median_ms"] = Percentile(ticks, 0.5);
        state.counters["tick_p90_ms"] = Percentile(ticks, 0.9);
        state.counters["tick_p99_ms"] = Percentile(ticks, 0.99);
        state.counters["with_paint_median_ms"] = Percentile(withPaint, 0.5);
        state.counters["with_paint_p90_ms"] = Percentile(withPaint, 0.9);
        state.counters["paint_median_ms"] = Percentile(paints, 0.5);
        state.counters["second_max_ms"] = Percentile(seconds, 1.0);
        state.counters["minute_max_ms"] = Percentile(minutes, 1.0);
        state.counters["hour_max_ms"] = Percentile(hours, 1.0);
    }
}
BENCHMARK(BM_ProgramTick)->Iterations(1)->Unit(benchmark::kSecond);

// Posts a click to the view at a given moment, from a thread of its own (as the window system's
// event comes from outside the window thread).
class Clicker {
public:
    explicit Clicker(QWidget* view) : view_(view), thread_([this] { Loop(); }) {}
    ~Clicker()
    {
        {
            std::lock_guard lock(mutex_);
            ending_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // The click is posted at `at`; the posting time is returned by Posted() once it is done.
    void ClickAt(Clock::time_point at)
    {
        {
            std::lock_guard lock(mutex_);
            at_ = at;
            postedNs_ = 0;
        }
        wake_.notify_all();
    }
    int64_t PostedNs()
    {
        std::lock_guard lock(mutex_);
        return postedNs_;
    }

private:
    QWidget* view_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Clock::time_point> at_;
    int64_t postedNs_ = 0;
    bool ending_ = false;
    std::thread thread_;

    void Loop()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return ending_ || at_.has_value(); });
            if (ending_)
                return;
            const Clock::time_point at = *at_;
            at_.reset();
            lock.unlock();
            std::this_thread::sleep_until(at);
            const QPointF where(5000, 5000);   // on no element
            const int64_t now = Clock::now().time_since_epoch().count();
            QCoreApplication::postEvent(view_, new QMouseEvent(QEvent::MouseButtonRelease, where, where, where,
                                                               Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
            lock.lock();
            postedNs_ = now;
        }
    }
};

// CPU the file worker's thread has had, in ms (its kernel schedstat); 0 before it runs.
double WorkerCpuMs()
{
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "v2-zapis")
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/schedstat").arg(task));
        if (stat.open(QIODevice::ReadOnly))
            return stat.readAll().split(' ').value(0).toDouble() / 1e6;
    }
    return 0;
}

// Every thread of the process (the file worker among them) and those it starts later.
void PinToOneCpu()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int cpu = -1;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed))
            cpu = i;
    if (const QByteArray chosen = qgetenv("VITREL2_BENCH_CPU"); !chosen.isEmpty())
        cpu = chosen.toInt();
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sched_setaffinity(pid_t(task.toInt()), sizeof one, &one) != 0)
            std::perror("sched_setaffinity");
    std::fprintf(stderr, "pinned to CPU %d\n", cpu);
}

void BM_OneCore(benchmark::State& state)
{
    LocalZone::Pin();
    for (auto _ : state) {
        // The device is another computer: it is started before the pinning.
        Program p;
        PinToOneCpu();
        ClickSeen seen;
        p.frame->GetView()->installEventFilter(&seen);
        Clicker clicker(p.frame->GetView());
        std::vector<double> hourWall, hourCpu, hourWorker, clickAt30, clickAtMinute, paced;

        // Ticks at the real pace: the window waits in its event loop until each tick is due.
        Clock::time_point next = Clock::now();
        auto idleUntil = [](Clock::time_point at) {
            const double left = Ms(at - Clock::now());
            if (left <= 0)
                return;
            QEventLoop loop;
            QTimer::singleShot(std::max(1, int(left)), Qt::PreciseTimer, &loop, &QEventLoop::quit);
            loop.exec();
        };
        auto clickWait = [&](Clock::time_point stepEnd) -> double {
            seen.seenNs = 0;
            clicker.ClickAt(stepEnd + std::chrono::milliseconds(20));
            // The window goes on as it would: idle until the next tick.
            idleUntil(stepEnd + std::chrono::milliseconds(90));
            const int64_t posted = clicker.PostedNs(), arrived = seen.seenNs;
            return posted && arrived ? double(arrived - posted) / 1e6 : -1;
        };

        const int total = 5 * 60 + 5;   // 10:59:00 .. 11:04:05
        for (int s = 0; s < total; ++s) {
            full_plant::SetValues(*p.doc, s);
            const QTime t = QDateTime::fromMSecsSinceEpoch(p.ms).time();
            const bool nearHour = (t.minute() == 59 && t.second() >= 58) || (t.minute() == 0 && t.second() <= 2);
            const bool nearStep = t.minute() >= 1 && (t.second() >= 59 || t.second() <= 1 || (t.second() >= 29 && t.second() <= 31));
            const bool realPace = nearHour || nearStep;
            if (!realPace)
                p.doc->GetFileWorker().Drain();
            for (int i = 0; i < 10; ++i) {
                if (realPace) {
                    idleUntil(next);
                } else {
                    next = Clock::now();
                }
                next += std::chrono::milliseconds(100);
                // The worker's share of the CPU while the once-a-second step runs.
                const bool step = realPace && p.doc->GetTick() == 9;
                const double workerBefore = step ? WorkerCpuMs() : 0;
                const Program::Tick tick = p.RunTick();
                const double workerDuring = step ? WorkerCpuMs() - workerBefore : 0;
                if (!realPace || p.doc->GetTick() != 0)
                    continue;
                paced.push_back(tick.wall);
                const Clock::time_point stepEnd = Clock::now();
                if (t.minute() == 0 && t.second() == 0) {
                    hourWall.push_back(tick.wall);
                    hourCpu.push_back(tick.cpu);
                    hourWorker.push_back(workerDuring);
                } else if (t.minute() >= 1 && t.second() == 30) {
                    clickAt30.push_back(clickWait(stepEnd));
                } else if (t.minute() >= 1 && t.second() == 0) {
                    clickAtMinute.push_back(clickWait(stepEnd));
                }
            }
            p.ms += 1000;
        }
        p.frame->GetView()->removeEventFilter(&seen);
        state.counters["hour_step_wall_ms"] = Percentile(hourWall, 1.0);
        state.counters["hour_step_cpu_ms"] = Percentile(hourCpu, 1.0);
        state.counters["hour_step_worker_cpu_ms"] = Percentile(hourWorker, 1.0);
        state.counters["click_at_30_median_ms"] = Percentile(clickAt30, 0.5);
        state.counters["click_at_30_max_ms"] = Percentile(clickAt30, 1.0);
        state.counters["click_after_minute_median_ms"] = Percentile(clickAtMinute, 0.5);
        state.counters["click_after_minute_max_ms"] = Percentile(clickAtMinute, 1.0);
        state.counters["paced_step_wall_max_ms"] = Percentile(paced, 1.0);
    }
}
BENCHMARK(BM_OneCore)->Iterations(1)->Unit(benchmark::kSecond);

}   // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
