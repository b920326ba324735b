// Puts a database's copy in its place as the program's restore does, and stops right after the copy
// took the place of the file: prints "na miejscu" and waits to be killed. The kill tests end it there.
//   database_restorer <copy> <database>
// Ended otherwise (the restore refused or failed), it prints "wynik <n> <why>".
#include "platform/DaoCopy.h"
#include <QApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    QApplication app(argc, argv);
    DaoCopy::SetAfterReplaceForTests([] {
        std::printf("na miejscu\n");
        std::fflush(stdout);
        for (;;)
            ::pause();
    });
    QString why;
    const DaoCopy::Result result = DaoCopy::Restore(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                                                    QStringLiteral("Trwa odtwarzanie bazy danych..."), &why);
    std::printf("wynik %d %s\n", int(result), why.toLocal8Bit().constData());
    return 0;
}
