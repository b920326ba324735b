#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <functional>

// The names of one folder, listed once: a file in it is found without regard to letter case, as
// Paths::Resolve finds it, without listing the folder again for every file. The names the program
// adds are noted as it adds them; what another program puts there meanwhile is not seen until the
// folder is taken anew.
class FolderNames {
public:
    // The folder (a path as Paths::Resolve gives it); the names it held before are dropped when it
    // is another folder. It is listed at the first look into it.
    void Use(const QString& folder);
    // No folder, no names.
    void Clear();
    const QString& Folder() const { return folder_; }
    bool IsUsed() const { return used_; }
    // The folder's path of the file: the name as the folder holds it (the exact one first, else the
    // first that matches without regard to case), or as given when it holds none.
    QString Path(const QString& name);
    // Whether the folder holds a file of that name (without regard to case).
    bool Has(const QString& name);
    // The file is there now (the program wrote it).
    void Add(const QString& name);

    // A write of the file at `path` into a folder made once and then taken to be there: when the
    // write fails and the folder is gone (taken away while the program runs), the folder is made
    // again and the write tried once more.
    static bool WriteMakingFolder(const QString& path, const std::function<bool()>& write);

private:
    QString folder_;
    bool used_ = false;
    bool listed_ = false;
    QSet<QString> exact_;
    // Case-folded name -> the name on disk.
    QHash<QString, QString> folded_;

    void List();
    void Insert(const QString& name);
};
