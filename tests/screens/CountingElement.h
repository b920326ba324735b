#pragma once
#include "core/ElementList.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "screens/EditedScreen.h"
#include "screens/ScreenUndo.h"
#include "screens/Tav_ObrElem.h"
#include <QBuffer>
#include <gtest/gtest.h>
#include <ostream>
#include <memory>
#include <vector>

// A screen element that counts its lives: made (by any constructor), copied (CopyFrom, which is
// how Clone copies) and destroyed. Live() == 0 at the end of a test means nothing leaked and,
// since a double destruction would count twice, nothing was freed twice either.
class CountingElement : public Tav_ObrElem {
public:
    struct Counts {
        int made = 0;
        int copied = 0;
        int destroyed = 0;
    };
    static Counts& Tally()
    {
        static Counts counts;
        return counts;
    }
    static int Live() { return Tally().made - Tally().destroyed; }
    static void ResetTally() { Tally() = Counts{}; }

    explicit CountingElement(int tag = 0, const CRect& rect = CRect(), int32_t type = ELEM_PROSTOKAT,
                             COLORREF fill = 0xFF0000)
        : Tav_ObrElem(type)
        , tag_(tag)
        , fill_(fill)
    {
        ++Tally().made;
        SetRect(rect);
    }
    ~CountingElement() override { ++Tally().destroyed; }

    CountingElement* NewInstance() override
    {
        return uncopyable ? nullptr : new CountingElement(0, CRect(), GetType());
    }
    void CopyFrom(const Tav_Element& other) override
    {
        Tav_ObrElem::CopyFrom(other);
        if (const auto* o = dynamic_cast<const CountingElement*>(&other)) {
            tag_ = o->tag_;
            fill_ = o->fill_;
            ++Tally().copied;
        }
    }
    void SetId(int id) override { SetElementId(id); }
    int GetShapeKind() const override { return GetType() == ELEM_LINIA ? kShapeLine : kShapeRect; }

    void Draw(Dc* dc, int) override
    {
        if (dc)
            dc->FillSolidRect(GetRect().NormalizedRect(), fill_);
    }

    // The record: type code, tag, rectangle, fill.
    int Save(Archive& ar) override
    {
        ar.WriteInt16(int16_t(GetType()));
        ar.WriteInt32(tag_);
        const CRect& r = GetRect();
        for (int v : {r.left, r.top, r.right, r.bottom})
            ar.WriteInt32(v);
        ar.WriteUInt32(fill_);
        return 1;
    }
    int Load(Archive& ar) override
    {
        tag_ = ar.ReadInt32();
        CRect r;
        r.left = ar.ReadInt32();
        r.top = ar.ReadInt32();
        r.right = ar.ReadInt32();
        r.bottom = ar.ReadInt32();
        SetRect(r);
        fill_ = ar.ReadUInt32();
        return 1;
    }

    int Tag() const { return tag_; }
    bool uncopyable = false;   // makes no new instance, as a class that cannot be copied
    void SetFill(COLORREF fill) { fill_ = fill; }

private:
    int tag_;
    COLORREF fill_;
};

// The current screen of the tests: a list of counting elements.
class TestScreen : public EditedScreen {
public:
    ElementList& Elements() override { return elements_; }
    void AddElement(std::unique_ptr<Tav_ObrElem> element) override
    {
        element->SetId(nextId_++);
        elements_.AddTail(std::move(element));
    }
    COLORREF GetBackground() const override { return background; }

    // The elements' records, to compare screens by content.
    QByteArray SaveElements()
    {
        ++saves;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        for (Tav_Element* item : elements_)
            static_cast<Tav_ObrElem*>(item)->Save(ar);
        return buffer.data();
    }
    void ReplaceElements(ElementList elements) override
    {
        for (Tav_Element* item : elements)
            item->SetId(nextId_++);
        elements_ = std::move(elements);
    }
    void SetModified() override { modified = 1; }
    ScreenUndo& GetUndo() override { return undo_; }

    // A new element of the screen, returned for the test to keep pointing at.
    CountingElement* Put(int tag, const CRect& rect, int32_t type = ELEM_PROSTOKAT, COLORREF fill = 0xFF0000)
    {
        auto element = std::make_unique<CountingElement>(tag, rect, type, fill);
        CountingElement* raw = element.get();
        AddElement(std::move(element));
        return raw;
    }
    std::vector<int> Tags() const
    {
        std::vector<int> tags;
        for (Tav_Element* item : elements_)
            tags.push_back(static_cast<CountingElement*>(item)->Tag());
        return tags;
    }
    std::vector<CRect> Rects() const
    {
        std::vector<CRect> rects;
        for (Tav_Element* item : elements_)
            rects.push_back(static_cast<CountingElement*>(item)->GetRect());
        return rects;
    }
    CountingElement* At(int n) { return static_cast<CountingElement*>(elements_.GetAt(n)); }

    COLORREF background = 0xFFFFFF;
    int modified = 0;
    int saves = 0;

private:
    ElementList elements_;
    ScreenUndo undo_;
    int nextId_ = 2002;
};

inline void PrintTo(const CRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os)
{
    *os << "(" << p.x << "," << p.y << ")";
}

// Every test that makes counting elements checks at its end that each one made was destroyed
// exactly once.
class CountedTest : public ::testing::Test {
protected:
    void SetUp() override { CountingElement::ResetTally(); }
    void TearDown() override { EXPECT_EQ(CountingElement::Live(), 0) << "elements leaked or freed twice"; }
};
