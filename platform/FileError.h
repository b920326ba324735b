#pragma once
#include <QString>
#include <stdexcept>

// Thrown by the file and archive layer; caught where the file or record is read or written.
class FileError : public std::runtime_error {
public:
    enum Cause { EndOfFile, ReadFailed, WriteFailed, OpenFailed, BadFormat };
    FileError(Cause cause, const QString& path = QString(), const QString& detail = QString());
    Cause cause() const { return cause_; }
    const QString& path() const { return path_; }
    const QString& detail() const { return detail_; }

private:
    Cause cause_;
    QString path_;
    QString detail_;
};
