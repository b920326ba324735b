#include "SettingsStore.h"
#include <QSettings>
#include <memory>

namespace {
std::unique_ptr<QSettings>& Store()
{
    static std::unique_ptr<QSettings> store;
    if (!store)
        store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QStringLiteral("QOR - software"), QStringLiteral("Vitrel2"));
    return store;
}

QString Key(const QString& section, const QString& key)
{
    return section.isEmpty() ? key : section + QLatin1Char('/') + key;
}
}

int SettingsStore::GetInt(const QString& section, const QString& key, int fallback)
{
    bool ok = false;
    int v = Store()->value(Key(section, key), fallback).toInt(&ok);
    return ok ? v : fallback;
}

void SettingsStore::WriteInt(const QString& section, const QString& key, int value)
{
    Store()->setValue(Key(section, key), value);
}

QString SettingsStore::GetString(const QString& section, const QString& key, const QString& fallback)
{
    return Store()->value(Key(section, key), fallback).toString();
}

void SettingsStore::WriteString(const QString& section, const QString& key, const QString& value)
{
    Store()->setValue(Key(section, key), value);
}

bool SettingsStore::Contains(const QString& section, const QString& key)
{
    return Store()->contains(Key(section, key));
}

void SettingsStore::Remove(const QString& section, const QString& key) { Store()->remove(Key(section, key)); }

void SettingsStore::Sync() { Store()->sync(); }

void SettingsStore::UseFileForTests(const QString& iniPath)
{
    if (iniPath.isEmpty())
        Store().reset();
    else
        Store() = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}
