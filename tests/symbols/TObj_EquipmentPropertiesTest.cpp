#include "SymbolTestSupport.h"
#include "symbols/CV2grafLib.h"
#include <gtest/gtest.h>
#include <vector>

// The captions and counts of the equipment, switch, tank and machine symbols as the element
// dialogs list them through the facade.

namespace {

struct Properties {
    int type;
    const char16_t* fore;
    std::vector<const char16_t*> options;
    std::vector<const char16_t*> colors;
    std::vector<const char16_t*> tags;
};

const std::vector<Properties>& Table()
{
    static const std::vector<Properties> table = {
        {5, u"Kolor pompy", {u"Pionowo", u"W lewo / w dół", u"Strzałka wcięta"}, {}, {}},
        {6, u"Kolor zaworu",
         {u"Pionowo", u"W lewo / w dół", u"Napęd ręczny", u"Elektrozawór", u"Napęd elektryczny", u"Napęd powietrzem"},
         {}, {}},
        {7, u"Kolor klapy", {u"Pionowo", u"Gruby obrys", u"Napęd"}, {}, {u"Klapa otwarta / zamknięta"}},
        {8, u"Kolor palnika", {u"Pionowo", u"W lewo / w dół", u"Gruby obrys"}, {}, {}},
        {9, u"Kolor zbiornika", {u"Poziomy", u"Gruby obrys", u"Cieniowanie 3D"}, {}, {}},
        {10, u"Kolor zbiornika", {u"Gruby obrys", u"Szeroka ścianka"}, {}, {}},
        {11, u"Kolor silnika", {u"Gruby obrys", u"w lewo", u"cieniowanie 3D"}, {}, {}},
        {12, u"Kolor kompresora", {u"Gruby obrys"}, {}, {}},
        {13, u"Kolor Suwaka", {u"Poziomy", u"Odwrotne działanie"}, {u"załączony", u"wyłączony"}, {u"Stan suwaka"}},
        {14, u"---", {u"Odwrotne działanie"}, {u"załączony", u"wyłączony"}, {u"Stan przycisku"}},
        {15, u"Kolor elipsy", {u"Gruby kontur"}, {u"Kontur"}, {}},
        {17, u"Kolor trójkąta", {u"Gruby kontur", u"poziomo", u"w dół / w lewo"}, {u"Kontur"}, {}},
    };
    return table;
}

TEST(TObj_EquipmentProperties, CaptionsAndCounts)
{
    CV2grafLib lib;
    for (const Properties& p : Table()) {
        SCOPED_TRACE(p.type);
        lib.SetObjectType(p.type);
        EXPECT_EQ(lib.GetColorFgName(), QString::fromUtf16(p.fore));
        EXPECT_EQ(lib.GetColorBgName(), QStringLiteral("Kolor tła"));
        EXPECT_EQ(lib.GetFont1Name(), QString());
        EXPECT_EQ(lib.GetFont2Name(), QString());
        EXPECT_EQ(lib.GetETextCnt(), 0);
        ASSERT_EQ(lib.GetEOptionCnt(), int(p.options.size()));
        ASSERT_EQ(lib.GetEColorCnt(), int(p.colors.size()));
        ASSERT_EQ(lib.GetETagCnt(), int(p.tags.size()));
        for (int i = 0; i < int(p.options.size()); ++i) {
            lib.SetEOptionIdx(i);
            EXPECT_EQ(lib.GetEOptionName(), QString::fromUtf16(p.options[i])) << "option " << i;
        }
        for (int i = 0; i < int(p.colors.size()); ++i) {
            lib.SetEColorIdx(i);
            EXPECT_EQ(lib.GetEColorName(), QString::fromUtf16(p.colors[i])) << "colour " << i;
        }
        for (int i = 0; i < int(p.tags.size()); ++i) {
            lib.SetETagIdx(i);
            EXPECT_EQ(lib.GetETagName(), QString::fromUtf16(p.tags[i])) << "tag " << i;
        }
    }
}

// Past the end of a list (and below it) nothing is named; the switches name their one tag input
// whatever index is selected, the damper only for index 0.
TEST(TObj_EquipmentProperties, IndexesOutsideTheListsNameNothing)
{
    CV2grafLib lib;
    for (const Properties& p : Table()) {
        SCOPED_TRACE(p.type);
        lib.SetObjectType(p.type);
        for (int idx : {int(p.options.size()), -1, 99}) {
            lib.SetEOptionIdx(idx);
            EXPECT_EQ(lib.GetEOptionName(), QString()) << idx;
            lib.SetEColorIdx(idx < 0 ? idx : int(p.colors.size()));
            EXPECT_EQ(lib.GetEColorName(), QString()) << idx;
        }
        lib.SetETagIdx(1);
        const QString expected = (p.type == 13 || p.type == 14) ? QString::fromUtf16(p.tags[0]) : QString();
        EXPECT_EQ(lib.GetETagName(), expected);
    }
}

// Setting an option, colour or tag through an index outside the list changes nothing that is
// drawn, and must not land in some other field.
TEST(TObj_EquipmentProperties, ValuesThroughIndexesOutsideTheListsChangeNothing)
{
    for (const Properties& p : Table()) {
        SCOPED_TRACE(p.type);
        SymbolSetup plain;
        plain.type = p.type;
        plain.rect = CRect(0, 0, 90, 60);
        SymbolSetup poked = plain;
        for (int idx : {-1, int(p.options.size()), 50})
            poked.options.push_back({idx, 1});
        for (int idx : {-1, int(p.colors.size()), 50})
            poked.colors.push_back({idx, 0x123456});
        for (int idx : {-1, 1, 50})
            poked.tags.push_back({idx, 1});
        EXPECT_EQ(SymbolTest::Record(poked), SymbolTest::Record(plain));
    }
}

// The damper and the switches give back the tag value last set for index 0 (the host compares it
// with the point's new value to decide on a redraw), and 0 for any other index.
TEST(TObj_EquipmentProperties, TagValueRoundTrip)
{
    CV2grafLib lib;
    for (int type : {7, 13, 14}) {
        SCOPED_TRACE(type);
        lib.SetObjectType(type);
        lib.SetETagIdx(0);
        EXPECT_EQ(lib.GetETagValue(), 0);
        for (int v : {1, 0, -5, -100000, 1000}) {
            lib.SetETagIdx(0);
            lib.SetETagValue(v);
            EXPECT_EQ(lib.GetETagValue(), v);
            lib.SetETagIdx(1);
            EXPECT_EQ(lib.GetETagValue(), 0);
            lib.SetETagValue(77);   // ignored
            lib.SetETagIdx(0);
            EXPECT_EQ(lib.GetETagValue(), v);
        }
    }
    // Symbols without a tag input keep nothing.
    lib.SetObjectType(5);
    lib.SetETagIdx(0);
    lib.SetETagValue(9);
    EXPECT_EQ(lib.GetETagValue(), 0);
}

}
