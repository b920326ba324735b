/*
 * Checks a rendered picture against a PNG kept in the source tree, or overwrites that PNG when
 * regeneration is switched on. Both pictures go through RGB32 before they are compared, so only
 * colour and size decide, not the pixel format they arrived in. The pixel-by-pixel diff is worked
 * out only after the whole images have proved unequal, and its count and file paths end up in the
 * assertion message.
 */
#include "GoldenImage.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace GoldenImage {

QString GoldenFolder()
{
    // The folder is joined by literal concatenation, so VITREL2_TEST_DIR has to be defined as a
    // quoted string at compile time.
    return QStringLiteral(VITREL2_TEST_DIR "/symbols/golden");
}

QString FailureFolder()
{
    // applicationDirPath needs a living QCoreApplication, so the test program must create one
    // before a mismatch is reported.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/golden-failures");
}

bool Regenerating()
{
    // Only the exact value "1" switches to writing; unset, "0" or "true" all compare.
    return qEnvironmentVariable("VITREL2_REGENERATE_GOLDEN") == QLatin1String("1");
}

namespace {
QImage Diff(const QImage& expected, const QImage& actual, int* differing)
{
    const int w = std::max(expected.width(), actual.width());
    const int h = std::max(expected.height(), actual.height());
    QImage diff(w, h, QImage::Format_RGB32);
    *differing = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool inE = x < expected.width() && y < expected.height();
            const bool inA = x < actual.width() && y < actual.height();
            const QRgb e = inE ? expected.pixel(x, y) : 0;
            const QRgb a = inA ? actual.pixel(x, y) : 0;
            // A pixel that only one picture has counts as differing, whatever its colour: 10x10
            // against 12x10 gives at least 20 red pixels.
            if (inE && inA && e == a) {
                // Faded: the picture stays recognisable behind the marks.
                const int g = 192 + qGray(e) / 4;
                // The grey runs from 192 for black to 255 for white, so the marks are the only
                // saturated colour.
                diff.setPixel(x, y, qRgb(g, g, g));
            } else {
                diff.setPixel(x, y, qRgb(255, 0, 0));
                ++*differing;
            }
        }
    }
    return diff;
}
}

::testing::AssertionResult Matches(const QImage& actualIn, const QString& name)
{
    const QImage actual = actualIn.convertToFormat(QImage::Format_RGB32);
    const QString path = GoldenFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    // This branch returns before anything is loaded: a regenerating run passes whatever was drawn,
    // as long as the file can be written.
    if (Regenerating()) {
        QDir().mkpath(GoldenFolder());
        if (!actual.save(path, "PNG"))
            return ::testing::AssertionFailure() << "cannot write " << path.toStdString();
        return ::testing::AssertionSuccess() << "regenerated " << path.toStdString();
    }
    QImage expected;
    if (!expected.load(path, "PNG"))
        return ::testing::AssertionFailure()
               << "no golden picture " << path.toStdString()
               << " (run with VITREL2_REGENERATE_GOLDEN=1 to make it, then look at it)";
    expected = expected.convertToFormat(QImage::Format_RGB32);
    if (expected == actual)
        return ::testing::AssertionSuccess();

    int differing = 0;
    const QImage diff = Diff(expected, actual, &differing);
    QDir().mkpath(FailureFolder());
    const QString actualPath = FailureFolder() + QLatin1Char('/') + name + QStringLiteral(".actual.png");
    const QString diffPath = FailureFolder() + QLatin1Char('/') + name + QStringLiteral(".diff.png");
    actual.save(actualPath, "PNG");
    diff.save(diffPath, "PNG");
    auto result = ::testing::AssertionFailure();
    result << name.toStdString() << ": ";
    if (expected.size() != actual.size())
        result << "size " << actual.width() << "x" << actual.height() << ", expected " << expected.width() << "x"
               << expected.height() << "; ";
    result << differing << " pixels differ; actual " << actualPath.toStdString() << ", diff "
           << diffPath.toStdString();
    return result;
}

}
