#include "platform/EventWaits.h"
#include "platform/DaoStopBox.h"
#include "platform/UiServices.h"
#include "platform/WindowParents.h"
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <array>
#include <time.h>

namespace {

constexpr int kDepths = 64;

uint64_t g_blocks = 0;
int g_depth = 0;
std::array<std::chrono::nanoseconds, kDepths> g_turned{};
EventWaits::Clock::time_point g_lastEvents{};
EventWaits::Clock::time_point g_inputServed{};
EventWaits::Clock::time_point g_holdStart{};
int g_holds = 0;
bool g_stopAsked = false;
QPointer<DaoStopBox> g_box;

std::chrono::nanoseconds Read(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

void EndBox()
{
    if (!g_box)
        return;
    DaoStopBox* box = g_box.data();
    g_box.clear();
    box->End();
    delete box;
}

}   // namespace

void EventWaits::Watch()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher || dispatcher == watched)
        return;
    watched = dispatcher;
    // A loop that goes to wait has served whatever the operator did.
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
        ++g_blocks;
        g_lastEvents = g_inputServed = Clock::now();
    });
    QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, dispatcher, [] { g_lastEvents = Clock::now(); });
}

uint64_t EventWaits::Blocks() { return g_blocks; }

std::chrono::nanoseconds EventWaits::ThreadCpu() { return Read(CLOCK_THREAD_CPUTIME_ID); }

namespace {
thread_local std::chrono::nanoseconds t_diskCpu{0};
}

std::chrono::nanoseconds EventWaits::DiskCpu() { return t_diskCpu; }

void EventWaits::NoteDiskCpu(std::chrono::nanoseconds cpu) { t_diskCpu += cpu; }

EventWaits::Clock::time_point EventWaits::Coarse() { return Clock::time_point(Read(CLOCK_MONOTONIC_COARSE)); }

int EventWaits::Depth() { return g_depth; }

std::chrono::nanoseconds EventWaits::TurnedCpu(int depth)
{
    return depth >= 0 && depth < kDepths ? g_turned[size_t(depth)] : std::chrono::nanoseconds(0);
}

// A step holds the window from its start at the latest: what came before it was not held by it.
bool EventWaits::Due(Clock::time_point now) { return g_holds > 0 && now - std::max(g_lastEvents, g_holdStart) >= kTurnEvery; }

EventWaits::Hold::Hold(QString title, QString boxText) : title_(std::move(title)), text_(std::move(boxText))
{
    if (g_holds++ == 0) {
        g_stopAsked = false;
        g_holdStart = Clock::now();
    }
}

EventWaits::Hold::~Hold()
{
    if (--g_holds == 0) {
        EndBox();
        g_stopAsked = false;
    }
}

bool EventWaits::Hold::Stopped() const { return g_stopAsked; }

bool EventWaits::Hold::Turn()
{
    if (!QCoreApplication::instance() || g_depth >= kDepths)
        return g_stopAsked;
    Watch();
    const Clock::time_point now = Clock::now();
    const bool windows = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (windows && !g_box && !g_stopAsked && now - std::max(g_inputServed, g_holdStart) >= kBoxAfter) {
        g_box = new DaoStopBox(title_, text_, WindowParents::ForModal());
        QObject::connect(g_box.data(), &QDialog::finished, g_box.data(), [box = g_box.data()] {
            if (box->Stopped())
                g_stopAsked = true;
        });
        UiServices::Get().Show(*g_box);
    }
    const int depth = g_depth++;
    const std::chrono::nanoseconds cpu = ThreadCpu();
    // Paints and timers go on; the operator's input goes to the box only, or waits for it.
    const bool input = g_box != nullptr;
    QCoreApplication::processEvents(input ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    g_lastEvents = Clock::now();
    if (input)
        g_inputServed = g_lastEvents;
    g_turned[size_t(depth)] += ThreadCpu() - cpu;
    --g_depth;
    if (g_box && g_box->Stopped())
        g_stopAsked = true;
    return g_stopAsked;
}
