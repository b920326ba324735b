/*
 * Checks the captions that CV2grafLib reports for several element types, then that texts and
 * colours set on the two meters turn up in their drawing. The caption test walks each indexed list
 * through a select-then-read pair of methods and compares it with a table row. The drawing test
 * searches the recorded calls for the values set, and also makes sure that values under unused
 * indexes stay out.
 */
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

// The captions the element's property pages show for the pipe-mounted symbols and the meters.

namespace {

struct Names {
    int type;
    // Each expected list ends with the "" read one past the end, so its length also fixes the
    // count: {""} means a count of 0, and two captions plus "" a count of 2.
    QStringList options;
    QStringList colors;
    QStringList texts;
    QString fore;
    QString back;
    QString font1;
    QString font2;
};

// The caption getters take no index, so each read must follow its select call. The lib is left
// with its index at count, past the last entry.
QStringList ListNames(CV2grafLib& lib, int count, void (CV2grafLib::*select)(int), QString (CV2grafLib::*name)() const)
{
    QStringList names;
    for (int i = 0; i <= count; ++i) {   // one past the end answers ""
        (lib.*select)(i);
        names << (lib.*name)();
    }
    return names;
}

TEST(TObj_MountedAndMeterNames, Captions)
{
    const QStringList inlineOptions = {"Pionowo", "lewo / dół", "Cieniowanie", "Mała grubość", ""};
    const QStringList meterTexts = {"Minimum skali", "Środek skali", "Maksimum skali", ""};
    const Names rows[] = {
        {22, inlineOptions, {""}, {""}, "Kolor przepływomierza", "Kolor tła", "", ""},
        {18, inlineOptions, {""}, {""}, "Kolor zaworu", "Kolor tła", "", ""},
        {19, {"Pionowo", "lewo / dół", ""}, {""}, {""}, "Kolor napędu", "Kolor tła", "", ""},
        {20, {"Pionowo", "lewo / dół", ""}, {""}, {""}, "Kolor napędu", "Kolor tła", "", ""},
        {21, {"Minimalna średnica rury", ""}, {""}, {""}, "Kolor pompy", "Kolor tła", "", ""},
        {0, {"Pionowo", "Tytuł", "Skala", "Opis skali", ""}, {"Kolor skali", "Kolor wskazówki", ""}, meterTexts,
         "Kolor Tytułu", "Kolor opisu skali", "Czcionka tytułu", "Czcionka skali"},
        {1, {"Tytuł", "Skala", "Opis skali", "Znaczniki alarmów", ""},
         {"Kolor skali", "Kolor wskazówki", "Kolor pola alarmowego", ""}, meterTexts, "Kolor Wyświetlacza",
         "Kolor obudowy", "Czcionka tytułu", "Czcionka skali"},
    };
    for (const Names& n : rows) {
        // A new object per row, so no index or type carries over from the row before.
        CV2grafLib lib;
        lib.SetObjectType(n.type);
        EXPECT_EQ(ListNames(lib, lib.GetEOptionCnt(), &CV2grafLib::SetEOptionIdx, &CV2grafLib::GetEOptionName), n.options)
            << n.type;
        EXPECT_EQ(ListNames(lib, lib.GetEColorCnt(), &CV2grafLib::SetEColorIdx, &CV2grafLib::GetEColorName), n.colors)
            << n.type;
        EXPECT_EQ(ListNames(lib, lib.GetETextCnt(), &CV2grafLib::SetETextIdx, &CV2grafLib::GetETextName), n.texts)
            << n.type;
        EXPECT_EQ(lib.GetColorFgName(), n.fore) << n.type;
        EXPECT_EQ(lib.GetColorBgName(), n.back) << n.type;
        EXPECT_EQ(lib.GetFont1Name(), n.font1) << n.type;
        EXPECT_EQ(lib.GetFont2Name(), n.font2) << n.type;
        // The walk above covers the upper bound; this covers the lower one. Null and empty
        // QStrings compare equal, so either passes.
        lib.SetEOptionIdx(-1);
        EXPECT_EQ(lib.GetEOptionName(), QString()) << n.type;
    }
}

TEST(TObj_MountedAndMeterNames, MeterTextsAndColoursReachTheDrawing)
{
    for (int type : {0, 1}) {
        SymbolSetup s;
        s.type = type;
        s.rect = CRect(0, 0, 200, 120);
        // Both meters have three texts, so index 3 is one too many. Index 5 below is beyond the
        // two colours of type 0 and the three of type 1.
        s.texts = {{0, QStringLiteral("-10 °C")}, {1, QStringLiteral("środek")}, {2, QStringLiteral("+10 °C")},
                   {3, QStringLiteral("ignored")}};
        s.colors = {{0, 0x00AA00}, {1, 0x0000BB}, {5, 0x123456}};
        const QStringList log = SymbolTest::Record(s);
        const QString all = log.join('\n');
        // The quotes are part of the search, so the text must be a call's complete quoted
        // argument, not a piece of a longer one.
        for (const char* text : {"\"-10 °C\"", "\"środek\"", "\"+10 °C\""})
            EXPECT_TRUE(all.contains(QString::fromUtf8(text))) << type << " " << text;
        EXPECT_FALSE(all.contains(QStringLiteral("ignored")));
        EXPECT_FALSE(all.contains(QStringLiteral("0x123456")));
        // The comma and bracket tie the match to a call's last argument, where SelectPen has its
        // colour.
        EXPECT_TRUE(all.contains(QStringLiteral(",0x00AA00)"))) << type;   // scale pen
        EXPECT_TRUE(all.contains(QStringLiteral(",0x0000BB)"))) << type;   // needle pen
    }
}

}
