/*
 * Reads and writes named settings through one QSettings object that the whole process shares.
 * Store creates that object on first use, and each public method takes StoreLock before it touches
 * it, so calls from different threads run one after another. QualifiedKey turns section and key
 * into the single path QSettings expects. UseFileForTests swaps the object under the same lock.
 */
#include "SettingsStore.h"
#include <QSettings>
#include <memory>
#include <mutex>

namespace {
// Polling threads read the port map while the window thread writes other settings: one lock
// around the shared QSettings object.
std::recursive_mutex& StoreLock()
{
    static std::recursive_mutex lock;
    return lock;
}

std::unique_ptr<QSettings>& Store()
{
    static std::unique_ptr<QSettings> store;
    if (!store)
        store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("QOR - software"), QStringLiteral("Vitrel2"));
    return store;
}

// Section "Porty" with key "COM3" gives "Porty/COM3"; an empty section leaves the bare key, with
// no leading slash.
QString QualifiedKey(const QString& section, const QString& key)
{
    return section.isEmpty() ? key : section + QLatin1Char('/') + key;
}
}

int SettingsStore::GetInt(const QString& section, const QString& key, int fallback)
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    bool ok = false;
    int v = Store()->value(QualifiedKey(section, key), fallback).toInt(&ok);
    // A stored value that is not a whole number, such as "abc", also gives the fallback rather
    // than the 0 that toInt returns.
    return ok ? v : fallback;
}

void SettingsStore::WriteInt(const QString& section, const QString& key, int value)
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    Store()->setValue(QualifiedKey(section, key), value);
}

QString SettingsStore::GetString(const QString& section, const QString& key, const QString& fallback)
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    return Store()->value(QualifiedKey(section, key), fallback).toString();
}

void SettingsStore::WriteString(const QString& section, const QString& key, const QString& value)
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    Store()->setValue(QualifiedKey(section, key), value);
}

bool SettingsStore::Contains(const QString& section, const QString& key)
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    return Store()->contains(QualifiedKey(section, key));
}

// QSettings removes the keys below the given one too, so a key that is also the name of a group
// takes that group with it.
void SettingsStore::Remove(const QString& section, const QString& key)
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    Store()->remove(QualifiedKey(section, key));
}

void SettingsStore::Sync()
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    Store()->sync();
}

void SettingsStore::UseFileForTests(const QString& iniPath)
{
    std::lock_guard<std::recursive_mutex> guard(StoreLock());
    // Dropping the object is enough: the next Store call finds it null and opens the user's file
    // again.
    if (iniPath.isEmpty())
        Store().reset();
    else
        Store() = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}
