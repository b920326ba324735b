#include "automation/TagProg.h"
#include "automation/ScriptBudget.h"
#include "automation/ScriptFunctions.h"
#include "platform/Dao.h"
#include "automation/ScriptCall.h"
#include "automation/ScriptHost.h"
#include "core/TagFind.h"
#include "platform/Archive.h"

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

int TagProg::Run(ScriptHost& host, bool cyclicCall)
{
    // A tick inside another script's query that turns the window: a script that may use a database
    // waits for a later tick rather than find it busy and fail between its writes.
    if (cyclicCall && DaoDatabase::AnyBusy() && UsesDatabases())
        return 1;
    if (cyclicCall && !Due(host))
        return 1;
    if (!statements_ || running_)
        return 1;
    running_ = 1;
    struct Idle {
        int32_t& flag;
        ~Idle() { flag = 0; }
    } idle{running_};

    enum State { kNormal, kInBody, kSkipping, kSeeking };
    State state = kNormal;
    int depth = 0;
    int seen = 0;
    ScriptBudget::Run budget(cyclicCall, name_);
    int position = 0;   // of the current statement, for the journal
    Tav_Element* item = statements_->Head();
    const auto failed = [&](const TagProgFun& statement, const QString& why) {
        QString function;
        TagProgFun::GetFunctionName(statement.GetCode(), function);
        host.Roles().services.WriteJournal(QStringLiteral("Skrypt \"%1\", instrukcja %2 (%3): %4")
                                               .arg(name_)
                                               .arg(position + 1)
                                               .arg(function, why));
        return 0;
    };
    while (item) {
        if (!budget.Budget().Step()) {
            const QString reason = budget.Budget().TakeReason(name_);
            if (!reason.isEmpty())
                host.Roles().services.WriteJournal(reason);
            return 0;
        }
        auto& statement = *static_cast<TagProgFun*>(item);
        switch (state) {
        case kNormal: {
            if (statement.IsWhile())
                ++depth;
            QString why;
            const int answer = statement.Execute(host, &why);
            if (answer == ScriptCall::kFailed)
                return failed(statement, why);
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
            const int answer = statement.Execute(host, &why);
            if (answer == ScriptCall::kFailed)
                return failed(statement, why);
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
    return 1;
}
