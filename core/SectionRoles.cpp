/*
 * Runs a file write on the file worker or, without one, at once, and in both cases reports the
 * result to WriteOutcome before `then`.
 */
#include "core/SectionRoles.h"
#include "platform/FileWorker.h"

void RunTimeServices::WriteOutcome(const QString& path, bool ok, const QString& line)
{
    if (writeFailures_.Report(path, ok))
        TellWriteFailure(line.isEmpty() ? WriteFailures::DefaultLine(path) : line);
}

bool RunTimeServices::WriteFile(const QString& path, std::function<bool()> job, const QString& failureLine,
                                std::function<void(bool ok)> then)
{
    FileWorker* worker = Files();
    if (!worker) {
        bool ok = false;
        try {
            ok = job();
        } catch (...) {
            ok = false;
        }
        WriteOutcome(path, ok, failureLine);
        if (then)
            then(ok);
        return ok;
    }
    // The callback keeps a bare `this`, so these services must still exist when it runs.
    worker->Post(path, std::move(job), [this, path, failureLine, then = std::move(then)](bool ok) {
        WriteOutcome(path, ok, failureLine);
        if (then)
            then(ok);
    });
    // Only means the job was handed over.
    return true;
}
