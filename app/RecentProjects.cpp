/*
 * Keeps the recent projects as numbered entries in the settings store; every change reads the
 * whole list, edits it and writes it back.
 */
#include "app/RecentProjects.h"
#include "platform/SettingsStore.h"

const QString RecentProjects::kSection = QStringLiteral("Ostatnie projekty");

namespace {
// Index 0 gives "Plik1", index 9 "Plik10".
QString Key(int i) { return QStringLiteral("Plik%1").arg(i + 1); }
}

QStringList RecentProjects::List()
{
    QStringList out;
    for (int i = 0; i < kMax; ++i) {
        const QString path = SettingsStore::GetString(kSection, Key(i));
        // Gaps and repeats are skipped, so the next Store closes them up; paths differing only in
        // letter case both stay.
        if (!path.isEmpty() && !out.contains(path))
            out << path;
    }
    return out;
}

void RecentProjects::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    QStringList paths = List();
    paths.removeAll(path);
    paths.prepend(path);
    Store(paths);
}

void RecentProjects::Remove(const QString& path)
{
    QStringList paths = List();
    paths.removeAll(path);
    Store(paths);
}

void RecentProjects::Store(const QStringList& paths)
{
    for (int i = 0; i < kMax; ++i) {
        // With three paths, "Plik4" to "Plik10" are removed; otherwise List would bring dropped
        // entries back.
        if (i < paths.size())
            SettingsStore::WriteString(kSection, Key(i), paths[i]);
        else
            SettingsStore::Remove(kSection, Key(i));
    }
    SettingsStore::Sync();
}
