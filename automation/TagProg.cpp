#include "automation/TagProg.h"
#include "automation/ScriptFunctions.h"
#include "platform/Dao.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptHost.h"
#include "core/TagFind.h"
#include "platform/Archive.h"
#include "platform/EventWaits.h"

TagProg::TagProg(const TagProg& other) : Tav_Element(other)
{
    Assign(other);
}

TagProg::~TagProg()
{
    delete statements_;
}

void TagProg::CopyFrom(const Tav_Element& other)
{
    if (const auto* script = dynamic_cast<const TagProg*>(&other))
        Assign(*script);
}

void TagProg::Assign(const TagProg& source)
{
    if (&source == this)
        return;
    period_ = source.period_;
    cyclic_ = source.cyclic_;
    name_ = source.name_;
    id_ = source.id_;
    periodCounter_ = 0;
    delete statements_;
    statements_ = nullptr;
    if (source.statements_) {
        statements_ = new ElementList;
        for (Tav_Element* item : *source.statements_)
            statements_->AddTail(new TagProgFun(*static_cast<TagProgFun*>(item)));
    }
}

int TagProg::Load(Archive& ar)
{
    if (!statements_)
        statements_ = new ElementList;
    statements_->Clear();
    name_ = ar.ReadLine();
    cyclic_ = ar.ReadInt32();
    period_ = ar.ReadInt32();
    periodCounter_ = 0;
    const int32_t n = ar.ReadInt32();
    for (int32_t i = 0; i < n; ++i) {
        auto statement = std::make_unique<TagProgFun>();
        statement->Load(ar);
        statements_->AddTail(statement.release());
    }
    ar.ReadInt32();   // end mark
    return 1;
}

int TagProg::Save(Archive& ar) const
{
    // What a reader gets back of the name: its first line, without carriage returns at its end.
    QString line = name_.section(QLatin1Char('\n'), 0, 0);
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    ar.WriteLine(line);
    ar.WriteInt32(cyclic_);
    ar.WriteInt32(period_);
    ar.WriteInt32(StatementCount());
    if (statements_)
        for (Tav_Element* item : *statements_)
            static_cast<TagProgFun*>(item)->Save(ar);
    ar.WriteInt32(0);
    return 1;
}

void TagProg::GetParams(int& cyclic, int& period) const
{
    cyclic = cyclic_;
    period = period_;
}

void TagProg::SetParams(int cyclic, int period)
{
    cyclic_ = cyclic;
    period_ = period;
}

ElementList& TagProg::StatementList()
{
    if (!statements_)
        statements_ = new ElementList;
    return *statements_;
}

void TagProg::AddStatement(TagProgFun* statement)
{
    StatementList().AddTail(statement);
}

void TagProg::FindPointRefs(ElementList* hits, Adres address, int scriptIndex) const
{
    if (!statements_)
        return;
    int i = 0;
    for (Tav_Element* item : *statements_)
        static_cast<TagProgFun*>(item)->FindPointRefs(hits, address, scriptIndex, i++);
}

bool TagProg::Due(ScriptHost& host)
{
    if (cyclic_ == 0)
        return false;
    if (period_ <= 0)
        return true;
    const int64_t now = host.Roles().services.ProjectTime();
    if (lastTime_ == 0) {
        lastTime_ = now;
        return false;
    }
    if (now == lastTime_)
        return false;
    lastTime_ = now;
    if (++periodCounter_ < period_)
        return false;
    periodCounter_ = 0;
    return true;
}

bool TagProg::UsesDatabases() const
{
    if (!statements_)
        return false;
    // A script it runs may use one: the run is taken as using one too.
    for (Tav_Element* item : *statements_) {
        const int code = static_cast<TagProgFun*>(item)->GetCode();
        if (code == kRunScriptCode || ScriptFunctions::Category(code) == kDatabaseCategory)
            return true;
    }
    return false;
}

namespace {

// The runs under way, one inside another (through "Uruchom skrypt", or a tick in a turn of a run):
// the operator's stop is told once for the runs it ended together.
struct ScriptRunFrame {
    EventWaits::Hold& hold;
    ScriptRunFrame* below;
    bool told = false;
};
ScriptRunFrame* g_scriptRuns = nullptr;

}   // namespace

int TagProg::Run(ScriptHost& host, bool cyclicCall)
{
    // A tick inside another script's query that turns the window: a script that may use a database
    // waits for a later tick rather than find it busy and fail between its writes.
    if (cyclicCall && DaoDatabase::AnyBusy() && UsesDatabases())
        return 1;
    if (cyclicCall && !Due(host))
        return 1;
    // Turns nested so deep (long cyclic scripts each started in another's turn) that one more would
    // leave the window no room, or runs the operator stopped on their way out (one would start in
    // the turn each leaves): it waits for a later tick.
    if (cyclicCall && (EventWaits::Crowded() || EventWaits::Stopping()))
        return 1;
    if (!statements_ || running_ || suspended_)
        return 1;
    running_ = 1;
    // The window turns while the run holds it, and the box's "Przerwij" ends it.
    EventWaits::Hold hold(QStringLiteral("Skrypt"), QStringLiteral("Trwa wykonywanie skryptu \"%1\"..."), name_);
    ScriptRunFrame frame{hold, g_scriptRuns};
    g_scriptRuns = &frame;
    struct Idle {
        int32_t& flag;
        ScriptRunFrame& frame;
        ~Idle()
        {
            flag = 0;
            g_scriptRuns = frame.below;
            // A walk the run left in the middle keeps no file locked after it.
            DaoDatabase::EndAllReads();
        }
    } idle{running_, frame};

    RunTimeServices& services = host.Roles().services;
    const auto stopped = [&] {
        if (cyclic_) {
            suspended_ = true;
            services.WriteJournal(
                QStringLiteral("Skrypt \"%1\" przerwany przez operatora i wstrzymany do ponownego startu Run Time").arg(name_));
        } else if (!frame.told) {
            services.WriteJournal(QStringLiteral("Skrypt \"%1\" przerwany przez operatora").arg(name_));
        }
        // The runs below that the stop ended too have it told.
        for (ScriptRunFrame* f = &frame; f && f->hold.Stopped(); f = f->below)
            f->told = true;
        return 0;
    };
    enum State { kNormal, kInBody, kSkipping, kSeeking };
    State state = kNormal;
    int depth = 0;
    int seen = 0;
    int position = 0;   // of the current statement, for the journal
    Tav_Element* item = statements_->Head();
    const auto failed = [&](const TagProgFun& statement, const QString& why, bool tell) {
        QString function;
        TagProgFun::GetFunctionName(statement.GetCode(), function);
        const QString line = QStringLiteral("Skrypt \"%1\", instrukcja %2 (%3): %4").arg(name_).arg(position + 1).arg(function, why);
        // A query stopped is the operator's to see in the window too; other failures the journal's.
        if (tell)
            services.TellFailure(line);
        else
            services.WriteJournal(line);
        if (!hold.Stopped())
            return 0;
        frame.told = true;
        return stopped();
    };
    // The clock is read only now and then: after kQuickSteps quick statements (or statements
    // passed over), and after every other one, which may take long. A long run so turns about
    // every kTurnEvery still, and a short one reads no clock.
    int steps = 0;
    while (item) {
        if (hold.Stopped())
            return stopped();
        if (steps >= kQuickSteps) {
            steps = 0;
            if (EventWaits::Due(EventWaits::Coarse()) && hold.Turn())
                return stopped();
        }
        auto& statement = *static_cast<TagProgFun*>(item);
        steps += state == kSkipping || state == kSeeking || statement.IsQuick() ? 1 : kQuickSteps;
        switch (state) {
        case kNormal: {
            if (statement.IsWhile())
                ++depth;
            QString why;
            bool tell = false;
            const int answer = statement.Execute(host, &why, &tell);
            if (answer == ScriptCall::kFailed)
                return failed(statement, why, tell);
            if (statement.IsWhile())
                state = answer == ScriptCall::kGoOn ? kInBody : kSkipping;
            else if (answer == ScriptCall::kStop)
                return 0;
            break;
        }
        case kInBody: {
            if (statement.IsEnd()) {
                item = statements_->Head();
                position = 0;
                seen = 0;
                state = kSeeking;
                continue;
            }
            QString why;
            bool tell = false;
            const int answer = statement.Execute(host, &why, &tell);
            if (answer == ScriptCall::kFailed)
                return failed(statement, why, tell);
            if (answer == ScriptCall::kStop)
                return 0;
            break;
        }
        case kSkipping:
            if (statement.IsEnd()) {
                --depth;
                state = kNormal;
            }
            break;
        case kSeeking:
            if (statement.IsWhile() && ++seen == depth) {
                --depth;
                state = kNormal;
                continue;   // this "#while" decides again
            }
            break;
        }
        item = item->GetNext();
        ++position;
    }
    // Its last statement ran a script that the operator stopped with it.
    if (hold.Stopped())
        return stopped();
    return 1;
}
