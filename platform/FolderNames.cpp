/*
 * Answers lookups from two tables filled by one lazy listing: exact names, and case-folded keys
 * each holding one spelling. Use and Clear only reset this state; Has, Path and Add trigger the
 * listing.
 */
#include "platform/FolderNames.h"
#include <QDir>
#include <QFileInfo>

void FolderNames::Use(const QString& folder)
{
    if (used_ && folder == folder_)
        return;
    Clear();
    folder_ = folder;
    used_ = true;
}

void FolderNames::Clear()
{
    folder_.clear();
    used_ = false;
    listed_ = false;
    exact_.clear();
    folded_.clear();
}

void FolderNames::List()
{
    if (listed_)
        return;
    // Set even when the listing comes back empty, as for a missing folder: it is not repeated
    // until Clear.
    listed_ = true;
    // The order and the entries Paths::Resolve looks at, so that both pick the same file.
    const QDir dir(folder_.isEmpty() ? QStringLiteral(".") : folder_);
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        Insert(entry);
}

void FolderNames::Add(const QString& name)
{
    // Names on disk go in first, so an added spelling cannot take their folded key.
    List();
    Insert(name);
}

void FolderNames::Insert(const QString& name)
{
    exact_.insert(name);
    const QString key = name.toCaseFolded();
    // After "Log.txt" then "LOG.txt", the key "log.txt" still gives "Log.txt".
    if (!folded_.contains(key))
        folded_.insert(key, name);
}

bool FolderNames::Has(const QString& name)
{
    List();
    return exact_.contains(name) || folded_.contains(name.toCaseFolded());
}

bool FolderNames::WriteMakingFolder(const QString& path, const std::function<bool()>& write)
{
    if (write())
        return true;
    const QString folder = QFileInfo(path).path();
    // With the folder still there, making it cannot help, so the write is not repeated.
    if (QFileInfo(folder).isDir() || !QDir().mkpath(folder))
        return false;
    return write();
}

QString FolderNames::Path(const QString& name)
{
    List();
    QString onDisk = name;
    if (!exact_.contains(name))
        onDisk = folded_.value(name.toCaseFolded(), name);
    if (folder_.isEmpty())
        return onDisk;
    return folder_.endsWith(QLatin1Char('/')) ? folder_ + onDisk : folder_ + QLatin1Char('/') + onDisk;
}
