#pragma once
#include <QString>
#include <QStringList>

// The recent-project list of the settings store: at most 10 paths, the latest first.
class RecentProjects {
public:
    static constexpr int kMax = 10;
    static const QString kSection;

    static QStringList List();
    // Moves the path to the front (or puts it there), dropping what falls past the tenth.
    static void Add(const QString& path);
    static void Remove(const QString& path);

private:
    static void Store(const QStringList& paths);
};
