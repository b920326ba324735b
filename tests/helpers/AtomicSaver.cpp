// Saves a project file and a screen file through Paths::WriteAtomically over and over, each time a
// new version, until it is killed. The kill test stops it with SIGKILL at random moments.
//   atomic_saver <folder> <first version>
#include "SaveContents.h"
#include "platform/Paths.h"
#include <QIODevice>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    uint32_t n = uint32_t(std::strtoul(argv[2], nullptr, 10));
    const QByteArray names[] = {"projekt.v2p", "OBRAZY/o0.obr"};
    for (bool told = false;; ++n) {
        for (const QByteArray& name : names) {
            const QByteArray contents = SaveContents(name, n);
            // Written in pieces, as the sections' archives write.
            const bool ok = Paths::WriteAtomically(Paths::Join(folder, QString::fromLatin1(name)), [&](QIODevice& out) {
                for (qsizetype at = 0; at < contents.size(); at += 4096) {
                    const QByteArray piece = contents.mid(at, 4096);
                    if (out.write(piece) != piece.size())
                        return false;
                }
                return true;
            });
            if (!ok)
                return 1;
        }
        if (!told) {
            // The first versions are in place: from now on a kill may come.
            std::printf("%u\n", n);
            std::fflush(stdout);
            told = true;
        }
    }
}
