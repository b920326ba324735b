#pragma once
#include <QAction>
#include <QMenuBar>
#include <QStringList>

// The texts of a menu bar's top entries, in order.
inline QStringList TopEntries(QMenuBar* bar)
{
    QStringList texts;
    for (QAction* a : bar->actions())
        texts << a->text();
    return texts;
}
