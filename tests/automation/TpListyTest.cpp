/*
 * Checks how a TpListy section turns its stored record into TagLista objects and back. Helpers
 * build records byte by byte, ReadInto and WriteOf pass them through Read and Write, and
 * Descriptions flattens a list into strings so that order and content are compared at once.
 * ListsRecord is the shared sample, used whole for the round trip and lookups and cut short for
 * the damage cases, so a change to its layout moves those cuts. The last test leaves the section
 * aside and checks the copying of a single TagLista.
 */
#include "automation/TagLista.h"
#include "core/Tav_String.h"
#include "automation/TpListy.h"
#include "ByteFixture.h"
#include "platform/Archive.h"
#include <gtest/gtest.h>

namespace {
QByteArray Entry(const QByteArray& text, int32_t value, int32_t id)
{
    // The value goes before the id: Entry("Otwarty", 1, 0) is later described as "Otwarty = 1".
    return ByteFixture().rawLine(text).i32(value).i32(id).i32(0).bytes;
}

// Next id 7; "Zawór" (cp1250 0xF3) with two entries, then "Pusta" without entries.
QByteArray ListsRecord()
{
    ByteFixture b;
    b.i32(7).i32(2);
    b.rawLine("Zaw\xF3r").i32(3).i32(2).raw(Entry("Otwarty", 1, 0)).raw(Entry("Zamkni\xEAty", 0, 1)).i32(0);
    b.rawLine("Pusta").i32(4).i32(0).i32(0);
    b.i32(0);
    return b.bytes;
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
    ASSERT_EQ(ReadInto(section, ListsRecord(), &atEnd), 1);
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

    EXPECT_EQ(WriteOf(section), ListsRecord());
}

TEST(TpListy, SectionWithoutListsAndListWithoutEntryContainerWriteCountZero)
{
    TpListy section;
    EXPECT_EQ(WriteOf(section), ByteFixture().i32(0).i32(0).i32(0).bytes);

    TagLista never;   // its entry list was never made
    never.SetName(QStringLiteral("A"));
    never.SetId(2);
    section.AddList(never);
    // The next id is still 0 although the added list has id 2, so AddList does not raise it. After
    // id 2 come the entry count, the list's closing word and the section's closing word, each 0.
    EXPECT_EQ(WriteOf(section), ByteFixture().i32(0).i32(1).rawLine("A").i32(2).i32(0).i32(0).i32(0).bytes);
}

TEST(TpListy, ReadAppendsToPresentListsAndResetEmptiesThem)
{
    TpListy section;
    ASSERT_EQ(ReadInto(section, ListsRecord()), 1);
    // With no Reset between the reads the counts add up, 2 + 2 = 4, so a caller that wants just
    // the new record must call Reset first.
    ASSERT_EQ(ReadInto(section, ListsRecord()), 1);
    EXPECT_EQ(section.GetLists()->Count(), 4);

    ElementList* container = section.GetLists();
    section.Reset();
    // Reset empties the container but keeps the object, so a pointer taken earlier still works.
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
    // Called for its side effect: it makes the container, after which an id that is not found
    // leaves the text alone instead of clearing it.
    section.GetLists();
    section.GetListName(3, text);
    EXPECT_EQ(text, QStringLiteral("przed")) << "empty container: unchanged";

    ReadInto(section, ListsRecord());
    section.GetListName(3, text);
    EXPECT_EQ(text, QStringLiteral("Zawór"));
    text = QStringLiteral("przed");
    section.GetListName(99, text);
    EXPECT_EQ(text, QStringLiteral("przed"));
}

TEST(TpListy, DamagedRecordGivesZeroKeepingTheListsReadBeforeTheDamage)
{
    const QByteArray full = ListsRecord();
    struct Case {
        const char* name;
        QByteArray bytes;
        int listsKept;
    };
    // A list counts as kept once it has been read whole. The first 6 bytes hold the next id and
    // half of the list count. Dropping the last 10 takes the section's closing word, that of
    // "Pusta" and half of its entry count, so the first list alone survives. The huge count is
    // followed by one whole list, which is kept before the data runs out.
    const Case cases[] = {
        {"empty", QByteArray(), 0},
        {"cut in the count", full.left(6), 0},
        {"cut in the first list's entries", full.left(30), 0},
        {"cut in the second list", full.left(full.size() - 10), 1},
        {"cut before the reserved word", full.left(full.size() - 2), 2},
        {"negative list count", ByteFixture().i32(0).i32(-1).bytes, 0},
        {"negative entry count", ByteFixture().i32(0).i32(1).rawLine("X").i32(1).i32(-3).bytes, 0},
        {"huge list count", ByteFixture().i32(0).i32(0x7FFFFFFF).rawLine("X").i32(1).i32(0).i32(0).bytes, 1},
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
    // A different pointer with the same id shows that the entry itself was copied, not shared
    // between the two lists.
    EXPECT_NE(copied, entry);
    EXPECT_EQ(copied->GetId(), 8);

    TagLista constructed(source);
    EXPECT_EQ(Descriptions(constructed.GetEntries()), QStringList{QStringLiteral("Praca = 1")});

    std::unique_ptr<Tav_Element> fresh(source.NewInstance());
    // NewInstance gives a blank object of the same type, not a clone: id 5 and the entries of the
    // source are not carried over.
    EXPECT_EQ(fresh->GetId(), -1);
    EXPECT_EQ(static_cast<TagLista*>(fresh.get())->GetEntries(), nullptr);
}
