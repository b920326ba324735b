#pragma once
#include <QDialog>
#include <QFileDialog>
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
    name->setText(path);
    return int(QDialog::Accepted);
}
