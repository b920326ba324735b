#include "automation/TagLista.h"
#include "automation/Tav_String.h"
#include "automation/TpListy.h"
#include "ByteFixture.h"
#include "platform/Archive.h"
#include <gtest/gtest.h>

namespace {
QByteArray I32(int32_t v)
{
    QByteArray b(4, 0);
    for (int i = 0; i < 4; ++i)
        b[i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
    return b;
}
QByteArray Line(const QByteArray& cp1250) { return cp1250 + '\n'; }
QByteArray Entry(const QByteArray& text, int32_t value, int32_t id) { return Line(text) + I32(value) + I32(id) + I32(0); }

// Next id 7; "Zawór" (cp1250 0xF3) with two entries, then "Pusta" without entries.
QByteArray SectionRecord()
{
    QByteArray b = I32(7) + I32(2);
    b += Line("Zaw\xF3r") + I32(3) + I32(2) + Entry("Otwarty", 1, 0) + Entry("Zamkni\xEAty", 0, 1) + I32(0);
    b += Line("Pusta") + I32(4) + I32(0) + I32(0);
    b += I32(0);
    return b;
}

int ReadInto(TpListy& section, const QByteArray& bytes, bool* atEnd = nullptr)
{
    return ReadFrom(bytes, [&](Archive& ar) { return section.Read(ar); }, atEnd);
}

QByteArray WriteOf(TpListy& section)
{
    return WriteWith([&](Archive& ar) { EXPECT_EQ(section.Write(ar), 1); });
}

QStringList Descriptions(ElementList* list)
{
    QStringList out;
    for (Tav_Element* item : *list) {
        QString text;
        item->GetDescription(text);
        out << text;
    }
    return out;
}
}

TEST(TpListy, RecordReadsInOrderAndWritesBackTheSameBytes)
{
    TpListy section;
    bool atEnd = false;
    ASSERT_EQ(ReadInto(section, SectionRecord(), &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(section.GetNextId(), 7);
    EXPECT_EQ(Descriptions(section.GetLists()), (QStringList{QStringLiteral("Zawór"), QStringLiteral("Pusta")}));

    TagLista* valve = section.FindList(3);
    ASSERT_NE(valve, nullptr);
    EXPECT_EQ(Descriptions(valve->GetEntries()),
              (QStringList{QStringLiteral("Otwarty = 1"), QStringLiteral("Zamknięty = 0")}));
    // A list stored without entries reads back with an empty, not absent, entry list.
    TagLista* empty = section.FindList(4);
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty->GetEntries(), nullptr);
    EXPECT_EQ(empty->GetEntries()->Count(), 0);

    EXPECT_EQ(WriteOf(section), SectionRecord());
}

TEST(TpListy, SectionWithoutListsAndListWithoutEntryContainerWriteCountZero)
{
    TpListy section;
    EXPECT_EQ(WriteOf(section), I32(0) + I32(0) + I32(0));

    TagLista never;   // its entry list was never made
    never.SetName(QStringLiteral("A"));
    never.SetId(2);
    section.AddList(never);
    EXPECT_EQ(WriteOf(section), I32(0) + I32(1) + Line("A") + I32(2) + I32(0) + I32(0) + I32(0));
}

TEST(TpListy, ReadAppendsToPresentListsAndResetEmptiesThem)
{
    TpListy section;
    ASSERT_EQ(ReadInto(section, SectionRecord()), 1);
    ASSERT_EQ(ReadInto(section, SectionRecord()), 1);
    EXPECT_EQ(section.GetLists()->Count(), 4);

    ElementList* container = section.GetLists();
    section.Reset();
    EXPECT_EQ(section.GetLists(), container);
    EXPECT_EQ(container->Count(), 0);
    EXPECT_EQ(section.GetNextId(), 0);
}

TEST(TpListy, GetListName)
{
    TpListy section;
    QString text = QStringLiteral("przed");
    section.GetListName(3, text);
    EXPECT_TRUE(text.isEmpty()) << "no container yet: empty";

    text = QStringLiteral("przed");
    section.GetLists();
    section.GetListName(3, text);
    EXPECT_EQ(text, QStringLiteral("przed")) << "empty container: unchanged";

    ReadInto(section, SectionRecord());
    section.GetListName(3, text);
    EXPECT_EQ(text, QStringLiteral("Zawór"));
    text = QStringLiteral("przed");
    section.GetListName(99, text);
    EXPECT_EQ(text, QStringLiteral("przed"));
}

TEST(TpListy, DamagedRecordGivesZeroKeepingTheListsReadBeforeTheDamage)
{
    const QByteArray full = SectionRecord();
    struct Case {
        const char* name;
        QByteArray bytes;
        int listsKept;
    };
    const Case cases[] = {
        {"empty", QByteArray(), 0},
        {"cut in the count", full.left(6), 0},
        {"cut in the first list's entries", full.left(30), 0},
        {"cut in the second list", full.left(full.size() - 10), 1},
        {"cut before the reserved word", full.left(full.size() - 2), 2},
        {"negative list count", I32(0) + I32(-1), 0},
        {"negative entry count", I32(0) + I32(1) + Line("X") + I32(1) + I32(-3), 0},
        {"huge list count", I32(0) + I32(0x7FFFFFFF) + Line("X") + I32(1) + I32(0) + I32(0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TpListy section;
        EXPECT_EQ(ReadInto(section, c.bytes), 0);
        EXPECT_EQ(section.GetLists()->Count(), c.listsKept);
    }
}

TEST(TagLista, CopyReplacesEntriesWithIndependentCopies)
{
    TagLista source;
    source.SetName(QStringLiteral("Stan"));
    source.SetId(5);
    auto* entry = new Tav_String(1, QStringLiteral("Praca"));
    entry->SetId(8);
    source.GetOrCreateEntries()->AddTail(entry);

    TagLista target;
    target.GetOrCreateEntries()->AddTail(new Tav_String(9, QStringLiteral("stary")));
    target.CopyFrom(source);
    EXPECT_EQ(target.GetId(), 5);
    EXPECT_EQ(Descriptions(target.GetEntries()), QStringList{QStringLiteral("Praca = 1")});
    auto* copied = static_cast<Tav_String*>(target.GetEntries()->Head());
    EXPECT_NE(copied, entry);
    EXPECT_EQ(copied->GetId(), 8);

    TagLista constructed(source);
    EXPECT_EQ(Descriptions(constructed.GetEntries()), QStringList{QStringLiteral("Praca = 1")});

    std::unique_ptr<Tav_Element> fresh(source.NewInstance());
    EXPECT_EQ(fresh->GetId(), -1);
    EXPECT_EQ(static_cast<TagLista*>(fresh.get())->GetEntries(), nullptr);
}
