// A second running program on a project folder, for the tests of the project lock:
//   project_lock_holder hold <folder>   takes the lock, prints "gotowy <pid>", then waits to be killed
//   project_lock_holder try <folder>    prints "wolny" (and lets go), "zajety <holder>" or "brak";
//       or, for a lock file it may not read, "nieczytelny <file>"
#include "platform/ProjectLock.h"
#include <QString>
#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    ProjectLock lock;
    const ProjectLock::Result result = lock.Take(QString::fromLocal8Bit(argv[2]));
    if (std::strcmp(argv[1], "hold") == 0) {
        if (result != ProjectLock::Result::Taken)
            return 1;
        std::printf("gotowy %ld\n", long(::getpid()));
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    switch (result) {
    case ProjectLock::Result::Taken: std::printf("wolny\n"); break;
    case ProjectLock::Result::Unreadable:
        std::printf("nieczytelny %s\n", lock.UnreadableFile().toLocal8Bit().constData());
        break;
    case ProjectLock::Result::Held: std::printf("zajety %s\n", lock.Holder().toLocal8Bit().constData()); break;
    case ProjectLock::Result::NoLock: std::printf("brak\n"); break;
    }
    return 0;
}
