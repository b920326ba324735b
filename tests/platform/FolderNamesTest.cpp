#include "platform/FolderNames.h"
#include "platform/Paths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void Touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A folder listed once finds each name as Paths::Resolve finds it in that folder: the exact name
// first, else the first one equal without regard to case (Polish letters too), else the name as
// given; and it knows the names the program adds afterwards without listing the folder again.
TEST(FolderNames, FindsEachNameAsResolveDoes)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    for (const char* name : { "Raport6.rap", "RAPORT7.rap", "raport7.RAP", "dane.TXT", "Łódź.rap" })
        Touch(folder + QLatin1Char('/') + QString::fromUtf8(name));
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Podkatalog")));

    FolderNames names;
    names.Use(folder);
    for (const char* asked : { "Raport6.rap", "raport6.rap", "RAPORT7.rap", "Raport7.rap", "raport7.rap", "DANE.txt",
                               "ŁÓDŹ.RAP", "łódź.rap", "podkatalog", "nowy.rap", "Raport6.rap.tmp" }) {
        const QString name = QString::fromUtf8(asked);
        const QString resolved = Paths::Resolve(folder + QLatin1Char('/') + name);
        EXPECT_EQ(names.Path(name), resolved) << asked;
        EXPECT_EQ(names.Has(name), QFileInfo::exists(resolved)) << asked;
    }

    // A name the program adds is there from then on, in the letters it was written with.
    names.Add(QStringLiteral("Nowy.rap"));
    EXPECT_TRUE(names.Has(QStringLiteral("NOWY.RAP")));
    EXPECT_EQ(names.Path(QStringLiteral("nowy.rap")), folder + QStringLiteral("/Nowy.rap"));

    // Another folder starts from its own names; a folder not there has none.
    names.Use(folder + QStringLiteral("/Podkatalog"));
    EXPECT_FALSE(names.Has(QStringLiteral("Nowy.rap")));
    names.Use(folder + QStringLiteral("/brak"));
    EXPECT_FALSE(names.Has(QStringLiteral("dane.txt")));
    EXPECT_EQ(names.Path(QStringLiteral("dane.txt")), folder + QStringLiteral("/brak/dane.txt"));
}

}   // namespace
