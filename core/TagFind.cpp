/*
 * Finds the places that refer to an address and turns them into sorted lines of text. Run lets the
 * finders fill hits_, then numbers and describes each hit. A line's id leads through Find back to
 * its hit, and GoTo hands that hit to the finder of its kind. Ids hold only until the next Run,
 * which clears the hits and counts from 0 again.
 */
#include "core/TagFind.h"
#include "core/PointFinders.h"
#include "platform/DialogCheck.h"
#include <algorithm>

namespace {

const QString kUnknown = QStringLiteral(" ??? ");

// The element kinds a screen hit names, by their type codes in the screen files; other codes add
// nothing to the description.
QString ElementWord(int32_t type)
{
    switch (type) {
    case 1: return QStringLiteral("linia");
    case 3: return QStringLiteral("tekst");
    case 5: return QStringLiteral("prostokąt");
    case 6: return QStringLiteral("akcja");
    case 7: return QStringLiteral("bitmapa");
    case 8: return QStringLiteral("trend");
    case 9: return QStringLiteral("wyświetlacz");
    case 10: return QStringLiteral("obiekt biblioteczny");
    case 11: return QStringLiteral("pole edycji");
    default: return QString();
    }
}

}   // namespace

void TagFind::Set(int32_t kind, Adres address, int32_t id, int32_t place, int32_t second, int32_t screen)
{
    kind_ = kind;
    address_ = address;
    id_ = id;
    place_ = place;
    second_ = second;
    screen_ = screen;
}

void TagFind::SetElement(int32_t elementType, int32_t secondCode)
{
    elementType_ = elementType;
    secondCode_ = secondCode;
}

void TagFind::Describe(QString& text, const PointFinders& finders) const
{
    if (kind_ != Script && kind_ != Screen && kind_ != Report) {
        text = kUnknown;
        return;
    }
    QString name;
    if (const PointFinders::Finder* finder = finders.Get(kind_); finder && finder->placeName)
        name = finder->placeName(*this);
    // A place that is gone (or a section that registered no finder) still shows its hit.
    if (name.isNull())
        name = kUnknown;
    switch (kind_) {
    case Script:
        // arg() applies to the last piece alone, so a "%1" inside a script's name is not taken for
        // a placeholder.
        text += QStringLiteral("skrypt: ") + name + QStringLiteral(", funkcja: %1").arg(second_);
        break;
    case Screen: {
        text += QStringLiteral("plansza: ") + name;
        const QString word = ElementWord(elementType_);
        // Type 9 at place 120 and second 40 adds ", wyświetlacz( 120, 40)"; an unlisted type
        // leaves just the screen's name.
        if (!word.isEmpty())
            text += QStringLiteral(", %1( %2, %3)").arg(word, QString::number(place_), QString::number(second_));
        break;
    }
    case Report:
        text += QStringLiteral("raport: ") + name + QStringLiteral(", linia: %1").arg(second_);
        break;
    }
}

void TagFind::GoTo(const PointFinders& finders) const
{
    const PointFinders::Finder* finder = finders.Get(kind_);
    if (finder && finder->goTo)
        finder->goTo(*this);
}

std::vector<PointSearch::Line> PointSearch::Run(Adres address, const PointFinders& finders)
{
    hits_.Clear();
    finders.FindAll(address, hits_);
    std::vector<Line> lines;
    lines.reserve(hits_.Count());
    int id = 0;
    for (Tav_Element* item : hits_) {
        auto* hit = dynamic_cast<TagFind*>(item);
        if (!hit)
            continue;
        // Replaces whatever id the finder gave. Skipped items use up no number, so the ids of the
        // lines have no gaps.
        hit->SetId(id);
        QString text;
        hit->Describe(text, finders);
        lines.push_back({text, id});
        ++id;
    }
    // From here a line's position no longer equals its id: a script hit 0 and a screen hit 1 come
    // out as 1, 0, since "plansza" sorts before "skrypt".
    std::stable_sort(lines.begin(), lines.end(),
                     [](const Line& a, const Line& b) { return DialogCheck::PolishLess(a.text, b.text); });
    return lines;
}

TagFind* PointSearch::Find(int id) const
{
    for (Tav_Element* item : hits_)
        if (auto* hit = dynamic_cast<TagFind*>(item); hit && hit->GetId() == id)
            return hit;
    return nullptr;
}
