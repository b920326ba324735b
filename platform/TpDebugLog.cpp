/*
 * Appends trace lines, encoded by Cp1250 and ended with CR LF, to one log file, testing for its
 * folder on every write.
 */
#include "platform/TpDebugLog.h"
#include "platform/AppendFile.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include <QFileInfo>

QString TpDebugLog::FilePath()
{
    return Paths::Join(Paths::DebugLogFolder(), QStringLiteral("Vitrel2.log"));
}

void TpDebugLog::Write(const QString& text)
{
    if (!QFileInfo(Paths::DebugLogFolder()).isDir())
        return;
    AppendFile::Append(FilePath(), Cp1250::Encode(text) + "\r\n");
}
