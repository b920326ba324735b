#pragma once
#include <QAbstractItemView>
#include <QDialog>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QString>

// Answers Qt's own file dialog as typing the path into its name line and choosing it would: an
// absolute path is taken as it stands, whatever folder the dialog shows (a relative one in that
// folder, and the default suffix is added to a name without one). Empty: Cancel. The dialog's own
// OK checks are not run.
inline int AnswerFileDialog(QFileDialog& dialog, const QString& path)
{
    if (path.isEmpty())
        return int(QDialog::Rejected);
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name)
        return int(QDialog::Rejected);
    // A file picked in the list wins over the typed name: the one it opened on is dropped first.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        if (view->selectionModel())
            view->selectionModel()->clear();
    name->setText(path);
    return int(QDialog::Accepted);
}
