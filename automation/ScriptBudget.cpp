#include "automation/ScriptBudget.h"
#include "platform/EventWaits.h"
#include <QAbstractEventDispatcher>
#include <QPointer>

namespace {

ScriptBudget::Limits g_limits;
ScriptBudget* g_current = nullptr;

// How often the window thread's event loop has gone to wait for events. Scripts run in the window
// thread only; so does the count.
uint64_t g_waits = 0;

uint64_t Waits()
{
    static QPointer<QAbstractEventDispatcher> watched;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (dispatcher && dispatcher != watched) {
        watched = dispatcher;
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] { ++g_waits; });
    }
    // A query that let the events run while it went on waited as much as a box does.
    return g_waits + EventWaits::Count();
}

}   // namespace

ScriptBudget::LimitsScope::LimitsScope(Limits limits) : previous_(g_limits) { g_limits = limits; }

ScriptBudget::LimitsScope::~LimitsScope() { g_limits = previous_; }

ScriptBudget::ScriptBudget() : limits_(g_limits), stepStart_(Clock::now()), waitsAtStepStart_(Waits()) {}

bool ScriptBudget::Waited() const { return Waits() != waitsAtStepStart_; }

ScriptBudget::Run::Run(bool cyclicCall) : previous_(g_current)
{
    // A step that waited has run an event loop: whatever starts in it is not that step's work.
    own_ = cyclicCall || !g_current || g_current->Waited();
    budget_ = own_ ? new ScriptBudget : g_current;
    g_current = budget_;
}

ScriptBudget::Run::~Run()
{
    g_current = previous_;
    if (own_)
        delete budget_;
}

bool ScriptBudget::Step()
{
    if (spent_ != Spent::No)
        return false;
    const Clock::time_point now = Clock::now();
    // The step that ends here counts unless the thread waited in it.
    if (!Waited())
        work_ += now - stepStart_;
    stepStart_ = now;
    waitsAtStepStart_ = Waits();
    if (++steps_ > limits_.steps)
        spent_ = Spent::Steps;
    else if (work_ > limits_.work)
        spent_ = Spent::Work;
    return spent_ == Spent::No;
}

QString ScriptBudget::TakeReason(const QString& scriptName)
{
    if (told_ || spent_ == Spent::No)
        return QString();
    told_ = true;
    if (spent_ == Spent::Steps)
        return QStringLiteral("Skrypt \"%1\" przerwany po %2 krokach").arg(scriptName).arg(limits_.steps);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limits_.work).count();
    return QStringLiteral("Skrypt \"%1\" przerwany po %2 ms pracy").arg(scriptName).arg(ms);
}
