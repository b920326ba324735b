#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>

// A file's whole content; empty when it cannot be opened.
inline QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
