#pragma once
// What the screen-file and screens-section tests share: a test element the factory makes for some
// type codes, screen files packed by hand, and a project folder with screen files.
#include "ByteFixture.h"
#include "CountingElement.h"
#include "ReadAll.h"
#include "ScriptedPrompt.h"
#include "core/TagFind.h"
#include "screens/ElementFactory.h"
#include "screens/TpObrazy.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A counting element that refers to the point whose address is its tag (one TagFind hit at its
// top-left corner), and that can be told to fail its Save.
class SectionElement : public CountingElement {
public:
    explicit SectionElement(int tag = 0, const CRect& rect = CRect(), int32_t type = ELEM_LINIA,
                            COLORREF fill = 0xFF0000)
        : CountingElement(tag, rect, type, fill)
    {
    }
    SectionElement* NewInstance() override { return new SectionElement(0, CRect(), GetType()); }
    void CopyFrom(const Tav_Element& other) override
    {
        CountingElement::CopyFrom(other);
        if (const auto* o = dynamic_cast<const SectionElement*>(&other))
            failSave = o->failSave;
    }
    void FindPoint(ElementList& hits, int32_t address, int screen) override
    {
        if (Tag() != address)
            return;
        auto* hit = new TagFind;
        hit->Set(TagFind::Screen, address, 0, GetRect().left, GetRect().top, screen);
        hit->SetElement(GetType(), 0);
        hits.AddTail(hit);
    }
    int Save(Archive& ar) override { return failSave ? 0 : CountingElement::Save(ar); }

    bool failSave = false;
};

// The factory makes section elements for the line (1), the library symbol (10) and the edit field
// (11) while this lives; the last two carry element ids.
struct SectionElementTypes {
    static ElementFactory::Maker MakerOf(int32_t type)
    {
        return [type] { return std::make_unique<SectionElement>(0, CRect(), type); };
    }
    ElementFactory::Scoped line{ELEM_LINIA, MakerOf(ELEM_LINIA)};
    ElementFactory::Scoped symbol{ELEM_LIBOBJ, MakerOf(ELEM_LIBOBJ)};
    ElementFactory::Scoped edit{ELEM_EDIT, MakerOf(ELEM_EDIT)};
};

// Screen files packed by hand.
struct ScreenBytes {
    ByteFixture f;

    // Versions 1 to 4: the header line, the title line and the int32 colour.
    static ScreenBytes Head(int version, const QString& title, COLORREF colour)
    {
        static const char* const headers[] = {"Vitrel2 plansza. QOR 2000", "Vitrel2 plansza. QOR 2001",
                                              "Vitrel2 plansza. QOR 2002", "Vitrel2 plansza. QOR 2007"};
        ScreenBytes s;
        s.f.line(QString::fromLatin1(headers[version - 1])).line(title).i32(int32_t(colour));
        return s;
    }
    // Version 0: the title line and an int16 palette index.
    static ScreenBytes Head0(const QString& title, int paletteIndex)
    {
        ScreenBytes s;
        s.f.line(title).i16(paletteIndex);
        return s;
    }
    ScreenBytes& Count(int count)
    {
        f.i16(count);
        return *this;
    }
    // A section element's record with its type code: tag, rectangle, fill.
    ScreenBytes& Element(int32_t type, int tag, const CRect& r, COLORREF fill = 0xFF0000)
    {
        f.i16(type).i32(tag).i32(r.left).i32(r.top).i32(r.right).i32(r.bottom).i32(int32_t(fill));
        return *this;
    }
    ScreenBytes& Raw(const QByteArray& bytes)
    {
        f.raw(bytes);
        return *this;
    }
    const QByteArray& Bytes() const { return f.bytes; }
};

// A project folder "<tmp>/p.v2p" whose "OBRAZY" holds the files given.
struct SectionProject {
    QTemporaryDir dir;

    QString ProjectPath() const { return dir.filePath(QStringLiteral("p.v2p")); }
    QString ScreenPath(int n, const char* folder = "OBRAZY") const
    {
        return dir.filePath(QStringLiteral("%1/o%2.obr").arg(QLatin1String(folder)).arg(n));
    }
    void Put(int n, const QByteArray& bytes, const char* folder = "OBRAZY") const
    {
        QDir(dir.path()).mkpath(QLatin1String(folder));
        QFile file(ScreenPath(n, folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // An empty screen of the title and colour, version 4.
    void PutEmpty(int n, const QString& title, COLORREF colour = 0x112233) const
    {
        Put(n, ScreenBytes::Head(4, title, colour).Count(0).Bytes());
    }
    QByteArray Screen(int n) const { return ReadAll(ScreenPath(n)); }
};

// Answers the section's dialogs in order; an unexpected dialog fails the test and is cancelled.
struct SectionDialogs {
    struct Name {
        QString caption;   // expected
        QString shown;     // expected text in the prompt
        QString answer;
        bool ok = true;
    };
    std::deque<Name> names;
    std::deque<int> picks;
    std::deque<QString> files;
    std::vector<TpObrazy::FileRequest> requests;
    std::vector<int> preselected;

    TpObrazy::Dialogs Make()
    {
        TpObrazy::Dialogs d;
        d.askName = [this](const QString& caption, QString& text) {
            if (names.empty()) {
                ADD_FAILURE() << "unexpected name prompt " << caption.toStdString();
                return false;
            }
            const Name n = names.front();
            names.pop_front();
            EXPECT_EQ(caption, n.caption);
            EXPECT_EQ(text, n.shown);
            text = n.answer;
            return n.ok;
        };
        d.pickScreen = [this](int pre) {
            preselected.push_back(pre);
            if (picks.empty()) {
                ADD_FAILURE() << "unexpected screen picker";
                return -1;
            }
            const int pick = picks.front();
            picks.pop_front();
            return pick;
        };
        auto file = [this](const TpObrazy::FileRequest& request) {
            requests.push_back(request);
            if (files.empty()) {
                ADD_FAILURE() << "unexpected file dialog " << request.caption.toStdString();
                return QString();
            }
            const QString answer = files.front();
            files.pop_front();
            return answer;
        };
        d.saveFile = file;
        d.openFile = file;
        return d;
    }
    bool AllUsed() const { return names.empty() && picks.empty() && files.empty(); }
};

// The tags of the section's current elements, in order.
inline std::vector<int> SectionTags(TpObrazy& screens)
{
    std::vector<int> tags;
    for (Tav_Element* item : screens.Elements())
        tags.push_back(static_cast<CountingElement*>(item)->Tag());
    return tags;
}

inline std::vector<int> SectionIds(ElementList& elements)
{
    std::vector<int> ids;
    for (Tav_Element* item : elements)
        ids.push_back(item->GetId());
    return ids;
}
