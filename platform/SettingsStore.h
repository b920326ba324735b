#pragma once
#include <QString>
#include <QStringList>

// The program's settings (window placement, recent projects, program options): an INI file under
// the user's config folder, organisation "QOR - software", application "Vitrel2".
class SettingsStore {
public:
    static int GetInt(const QString& section, const QString& key, int fallback);
    static void WriteInt(const QString& section, const QString& key, int value);
    static QString GetString(const QString& section, const QString& key, const QString& fallback = QString());
    static void WriteString(const QString& section, const QString& key, const QString& value);
    static bool Contains(const QString& section, const QString& key);
    static void Remove(const QString& section, const QString& key);
    static void Sync();
    // Tests keep their settings in a file of their own; an empty path restores the user's store.
    // Process-wide as the user's settings file is.
    static void UseFileForTests(const QString& iniPath);
};
