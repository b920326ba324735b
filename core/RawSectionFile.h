#pragma once
#include <QByteArray>
#include <QString>

// Stand-in support for the sections whose own file formats come with later work: the section file
// is read as it stands and written back unchanged, so a project passes through this program
// (open, save, save as) without losing what it holds. Each section keeps its folder beside the
// project file ("ALARMY", "ARCHIWUM", ...), found without regard to case.
class RawSectionFile {
public:
    RawSectionFile(const QString& folderName, const QString& fileName);

    // folder := the project file's folder followed by the section's folder name.
    void SetProjectPath(const QString& projectPath);
    // Reads the section file of the folder when it can be opened; true when read. A missing file
    // leaves nothing kept.
    bool Read();
    // Creates the folder when missing ("Nie mogę utworzyć katalogu: " and the folder when it
    // cannot be made) and writes the kept contents back; 1 when a file was written.
    int Save();
    // Forgets the kept contents; the folder stays.
    void Reset();

    const QString& Folder() const { return folder_; }
    QString FilePath() const;
    bool HasContents() const { return hasContents_; }
    const QByteArray& Contents() const { return contents_; }

private:
    QString folderName_;
    QString fileName_;
    QString folder_;
    QByteArray contents_;
    bool hasContents_ = false;
};
