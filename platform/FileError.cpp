/*
 * Builds the one-line text that what() returns.
 */
#include "FileError.h"

// The cause shows as its enum number: ReadFailed gives "file error 1".
FileError::FileError(Cause cause, const QString& path, const QString& detail)
    : std::runtime_error(("file error " + QString::number(int(cause)) + " " + path + " " + detail).toStdString()),
      cause_(cause), path_(path), detail_(detail)
{
}
