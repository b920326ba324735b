#include "GoldenImage.h"
#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every object type with the defaults of a new symbol, side by side, on screen and printed at c = 2:
// a change in any symbol, in the shared pipe primitives or in the drawing context shows here.

namespace {

QImage Sheet(bool print)
{
    SymbolTest::UseTestFonts();
    constexpr int side = 56;
    constexpr int perRow = 6;
    const int scale = print ? 2 : 1;
    std::vector<std::vector<QImage>> rows;
    for (int type = 0; type < ObjectTable::ObjectCount; ++type) {
        if (type % perRow == 0)
            rows.emplace_back();
        SymbolSetup s;
        s.type = type;
        s.rect = CRect(2, 2, 2 + side, 2 + side);
        s.fore = 0x800000;
        s.back = 0xC0C0C0;
        s.caption = QStringLiteral("Aą");
        s.font1 = LogFont::Make(-10, QStringLiteral("Liberation Sans"));
        s.font2 = LogFont::Make(-9, QStringLiteral("Liberation Sans"));
        if (print) {
            s.printing = true;
            s.coefficient = 2.0;
        }
        rows.back().push_back(SymbolTest::Render(s, scale * (side + 4), scale * (side + 4)));
    }
    return SymbolTest::Grid(rows);
}

TEST(ContactSheet, EveryTypeWithItsDefaults)
{
    EXPECT_GOLDEN(Sheet(false), QStringLiteral("ContactSheet"));
    EXPECT_GOLDEN(Sheet(true), QStringLiteral("ContactSheet_print"));
}

}

namespace {

// A real print job (to PDF): every type draws on the printer's context, which prints, measures
// its text on the printer and maps the rectangles itself.
TEST(ContactSheet, EveryTypeDrawsOnAPrinter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("symbols.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        Dc dc(&printer);
        ASSERT_TRUE(dc.IsPrinting());
        for (int type = 0; type < ObjectTable::ObjectCount; ++type) {
            SymbolSetup s;
            s.type = type;
            s.rect = CRect(10 + (type % 6) * 70, 10 + (type / 6) * 70, 70 + (type % 6) * 70, 70 + (type / 6) * 70);
            s.printing = true;
            s.coefficient = printer.resolution() / 96.0;
            CV2grafLib lib;
            SymbolTest::Apply(lib, s);
            lib.Draw(&dc, RYS_PELNY);
            EXPECT_EQ(lib.GetObjRect(), s.rect) << type;
        }
    }
    EXPECT_GT(QFileInfo(file).size(), 1000);
}

}
