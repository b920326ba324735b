#pragma once
#include <sqlite3.h>

// A store over SQLite's default one, made the default for its life span: the tests' disks that
// slow or count what the store does. Its files are records of `fileSize` bytes with the default
// store's file behind them; `pAppData` is the default store.
class DefaultVfsOver {
public:
    DefaultVfsOver(const char* name, int fileSize, int (*open)(sqlite3_vfs*, const char*, sqlite3_file*, int, int*))
        : base_(sqlite3_vfs_find(nullptr))
    {
        vfs_ = *base_;
        vfs_.zName = name;
        vfs_.szOsFile = fileSize + base_->szOsFile;
        vfs_.pAppData = base_;
        vfs_.xOpen = open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~DefaultVfsOver()
    {
        sqlite3_vfs_unregister(&vfs_);
        sqlite3_vfs_register(base_, 1);
    }
    DefaultVfsOver(const DefaultVfsOver&) = delete;
    DefaultVfsOver& operator=(const DefaultVfsOver&) = delete;

private:
    sqlite3_vfs* base_;
    sqlite3_vfs vfs_{};
};
