#pragma once
#include <QFileDialog>
#include <QString>

// The project file dialogs ("Otwórz Projekt", "Zapisz Projekt Jako", "Zapisz jako..."): a file
// dialog that keeps the name it was opened on, so that whoever answers it sees what a person was
// offered (a pattern such as "*.v2p" is offered but not selected).
class ProjectFileDialog : public QFileDialog {
    Q_OBJECT
public:
    ProjectFileDialog(QWidget* parent, const QString& caption, const QString& proposed,
                      const QString& directory = QString(), const QString& filter = QString())
        : QFileDialog(parent, caption, directory, filter), proposed_(proposed)
    {
    }

    const QString& Proposed() const { return proposed_; }

private:
    QString proposed_;
};
