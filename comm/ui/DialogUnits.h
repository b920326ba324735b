#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QSize>

// The size of a dialog template given in dialog units, in pixels of the dialog's font: the least
// size the connection dialogs take, so that their layouts start as the templates were drawn.
inline QSize DialogUnitSize(const QFont& font, int width, int height)
{
    const QFontMetrics fm(font);
    return QSize(width * fm.averageCharWidth() / 4, height * fm.height() / 8);
}
