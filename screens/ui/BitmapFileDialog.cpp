/*
 * Sets up a Qt file dialog for choosing a picture and reduces the answer to a bare file name. The
 * constructor prepares filter, start folder and current name; Choose runs the dialog modally and
 * changes the caller's name only when a usable one comes back.
 */
#include "screens/ui/BitmapFileDialog.h"
#include "platform/Paths.h"
#include "platform/UiServices.h"
#include "screens/BitmapFiles.h"
#include <QDir>
#include <QFileInfo>
#include <utility>

const QString BitmapFileDialog::kCaption = QStringLiteral("Otwórz bitmapę");
const QString BitmapFileDialog::kFilterCaption = QStringLiteral("Bitmapy (*.bmp;*.jpg;*.gif;*png)");
const QStringList BitmapFileDialog::kPatterns = {QStringLiteral("*.bmp"), QStringLiteral("*.jpg"),
                                                 QStringLiteral("*.jpeg"), QStringLiteral("*.gif"),
                                                 QStringLiteral("*.png")};

BitmapFileDialog::BitmapFileDialog(const QString& name, QWidget* parent) : QFileDialog(parent)
{
    setWindowTitle(kCaption);
    setOption(QFileDialog::DontUseNativeDialog);
    // The caption keeps its own parentheses; the patterns come in the last pair, which the box
    // does not show.
    setOption(QFileDialog::HideNameFilterDetails);
    setNameFilter(kFilterCaption + QStringLiteral(" (") + kPatterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
    setAcceptMode(QFileDialog::AcceptOpen);
    // A new name is allowed: the element makes the file.
    setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets this one, so "plan" is returned as "plan.bmp".
    setDefaultSuffix(QStringLiteral("bmp"));
    QString folder = BitmapFiles::Folder();
    // When the picture folder is unset or does not exist, the folder holding the project file is
    // used. With no project path either, folder stays empty and the dialog keeps its default
    // directory.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        const QString project = BitmapFiles::ProjectPath();
        folder = project.isEmpty() ? QString() : QFileInfo(Paths::FromStored(project)).absolutePath();
    }
    if (!folder.isEmpty())
        setDirectory(folder);
    // The name is selected after the directory is set, so that a bare name is looked up in that
    // folder.
    if (!name.isEmpty())
        selectFile(name);
}

QString BitmapFileDialog::NameOf(const QString& chosenPath)
{
    return BitmapFiles::PictureName(chosenPath);
}

bool BitmapFileDialog::Choose(QString& name, QWidget* parent)
{
    BitmapFileDialog dialog(name, parent);
    QString chosen;
    // After Cancel chosen stays empty, so it takes the same way out as a path that yields no
    // usable name.
    if (UiServices::Get().RunModal(dialog) == QDialog::Accepted)
        chosen = dialog.selectedFiles().value(0);
    const QString bare = NameOf(chosen);
    if (bare.isEmpty())
        return false;
    name = bare;
    return true;
}
