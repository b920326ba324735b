#include "app/TpDziennik.h"
#include "app/CVitrel2Doc.h"
#include "app/TpLogIn.h"
#include "platform/AppendFile.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"
#include "platform/WriteFailures.h"
#include <QFile>
#include <cerrno>
#include <sys/statvfs.h>

void TpDziennik::SetPath(const QString& projectPath)
{
    const QString path = Paths::FromStored(projectPath);
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    folder_ = slash < 0 ? QString() : path.left(slash);
    if (slash == 0)
        folder_ = QStringLiteral("/");
}

QString TpDziennik::FormatLine(const QString& text, int year, int month, int day, int hour, int minute, int second)
{
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(day) + QLatin1Char('-') + two(month) + QLatin1Char('-') + QString::number(year) + QLatin1Char(' ')
        + two(hour) + QLatin1Char(':') + two(minute) + QLatin1Char(':') + two(second) + QStringLiteral("   - ") + text
        + QStringLiteral("\r\n");
}

void TpDziennik::Write(const QString& text, CVitrel2Doc* doc)
{
    if (folder_.isEmpty() || !doc || !doc->GetLogIn().IsJournalOn())
        return;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    doc->GetYMD(year, month, day);
    doc->GetHMS(hour, minute, second);
    WriteLine(text, year, month, day, hour, minute, second);
}

bool TpDziennik::WriteLine(const QString& text, int year, int month, int day, int hour, int minute, int second)
{
    if (folder_.isEmpty())
        return false;
    const QString folder = Paths::Resolve(folder_);
    if (!Paths::MakeFolder(folder)) {
        // Shown once per folder: the journal is written from the cycle, again and again.
        if (warnedFolder_ != folder_) {
            warnedFolder_ = folder_;
            const QString text = QStringLiteral("Nie mogę utworzyć katalogu: ") + folder_;
            if (warn_)
                warn_(text, Prompt::Ok);
            else
                Prompt::Show(text, Prompt::Ok);
        }
        return false;
    }
    const QString file = Paths::Resolve(Paths::Join(folder, QStringLiteral("dziennik.txt")));
    if (!AppendFile::Append(file, Cp1250::Encode(FormatLine(text, year, month, day, hour, minute, second)))) {
        // Another program writing it keeps the line out for that moment only, without a word.
        // Anything else (no rights, a full disk) the journal cannot tell itself: the window
        // does, once until a line goes in.
        const int error = errno;
        if (error != EWOULDBLOCK && warnedFile_ != file) {
            warnedFile_ = file;
            warnedFull_ = error == ENOSPC;
            TellFailure(WriteFailures::DefaultLine(file));
        }
        return false;
    }
    // A full disk still takes a short line into the room left at the file's end: its failure is
    // over once the disk has room again, not before, or the next longer line would tell it anew.
    if (!warnedFile_.isEmpty() && warnedFull_ && !HasRoom(folder))
        return true;
    warnedFolder_.clear();
    warnedFile_.clear();
    return true;
}

bool TpDziennik::HasRoom(const QString& folder)
{
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) != 0 || disk.f_bavail > 0;
}

void TpDziennik::TellFailure(const QString& text) const
{
    if (warn_)
        warn_(text, Prompt::Ok | Prompt::IconWarning);
    else
        Prompt::Show(text, Prompt::Ok | Prompt::IconWarning);
}
