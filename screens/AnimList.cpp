/*
 * Evaluates, copies, loads and saves the animation conditions of an element. The free functions
 * work on a plain list that may be null, and AnimList owns such a list and passes it to them.
 * Every item must be a Tav_Anim, because the static casts check nothing. Assign and Read build a
 * temporary list first and hand its items over only once it is complete, so a failure on the way
 * leaves the owned list as it was.
 */
#include "screens/AnimList.h"
#include "platform/Archive.h"
#include <QIODevice>

namespace {

// The fewest bytes a record takes: the fixed fields and a line of at least one byte (an empty
// text is its line feed; a text without one, at the end of the data, is at least one character).
int64_t ShortestRecord(int32_t recordVersion)
{
    // The sums are 11 bytes for the oldest version and 29 for the others.
    return recordVersion == Tav_Anim::kOldestVersion ? 2 + 1 + 1 + 2 + 2 + 1 + 1 + 1
                                                      : 4 + 1 + 1 + 4 + 4 + 4 + 1 + 4 + 4 + 1 + 1;
}

void CheckCountFits(Archive& ar, int64_t count, int32_t recordVersion)
{
    const QIODevice* device = ar.Device();
    // A sequential device has no known end to measure against, so the count goes unchecked here.
    if (!device || device->isSequential())
        return;
    const int64_t left = device->size() - device->pos();
    // Dividing the bytes left, rather than multiplying the count, cannot overflow on a huge count.
    // With 100 bytes left and 29 per record, 3 records pass and 4 throw.
    if (count > left / ShortestRecord(recordVersion))
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba warunków animacji"));
}

}   // namespace

int EvalAnimations(ElementList* list, AddressSpace& values, AnimEffect& effect, bool resetAll, bool noOutput)
{
    if (!list || list->IsEmpty()) {
        effect.visible = 1;
        return 0;
    }
    int kept = 0;
    for (Tav_Element* item : *list) {
        auto* condition = static_cast<Tav_Anim*>(item);
        // Any result above 0 ends the search, but only 1 asks for a repaint. For results 0 and
        // then 2, the third condition is just reset and the function returns 0.
        if (kept > 0) {
            condition->ResetLastValue();
            continue;
        }
        kept = condition->Apply(values, effect, noOutput);
        // Reset only after Apply, which would otherwise have lost the last value before it could
        // tell a change.
        if (resetAll)
            condition->ResetLastValue();
    }
    return kept == 1 ? 1 : 0;
}

void ResetAnimations(ElementList* list)
{
    if (!list)
        return;
    for (Tav_Element* item : *list)
        static_cast<Tav_Anim*>(item)->ResetLastValue();
}

bool AnimationsUsePoint(const ElementList* list, Adres address)
{
    if (!list)
        return false;
    for (Tav_Element* item : *list) {
        if (static_cast<const Tav_Anim*>(item)->GetPoint() == address)
            return true;
    }
    return false;
}

QString AnimPictureName(const QString& text)
{
    // Either separator: screen files come from the older system too.
    QString name = text.mid(qMax(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\'))) + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    if (!name.isEmpty() && !name.contains(QLatin1Char('.')))
        name += QStringLiteral(".bmp");
    return name;
}

AnimList::AnimList(const AnimList& other)
{
    if (other.list_)
        Assign(other.list_.get());
}

AnimList& AnimList::operator=(const AnimList& other)
{
    if (&other == this)
        return *this;
    // Assign would turn a missing source into an empty list, so the missing state is copied here.
    if (!other.list_) {
        list_.reset();
        return *this;
    }
    Assign(other.list_.get());
    return *this;
}

ElementList& AnimList::GetOrCreate()
{
    if (!list_)
        list_ = std::make_unique<ElementList>();
    return *list_;
}

void AnimList::Assign(const ElementList* source)
{
    // Copied first: the source may be this very list.
    ElementList copies;
    if (source) {
        for (Tav_Element* item : *source)
            copies.AddTail(new Tav_Anim(*static_cast<const Tav_Anim*>(item)));
    }
    ElementList& mine = GetOrCreate();
    mine.Clear();
    // RemoveHead gives up the item and AddTail takes it over, so no condition is copied twice.
    while (Tav_Element* item = copies.RemoveHead())
        mine.AddTail(item);
}

void AnimList::Read(Archive& ar, int64_t count, int32_t recordVersion)
{
    if (count <= 0)
        return;
    CheckCountFits(ar, count, recordVersion);
    ElementList read;
    for (int64_t i = 0; i < count; ++i) {
        auto condition = std::make_unique<Tav_Anim>(recordVersion);
        condition->Load(ar);
        read.AddTail(std::move(condition));
    }
    ElementList& mine = GetOrCreate();
    while (Tav_Element* item = read.RemoveHead())
        mine.AddTail(item);
}

void AnimList::ReadAfterShortCount(Archive& ar, int32_t recordVersion)
{
    // A stored 40000 becomes -25536, which Read turns away before touching the archive.
    const int16_t count = int16_t(ar.ReadUInt16());
    Read(ar, count, recordVersion);
}

void AnimList::Write(Archive& ar) const
{
    if (!list_)
        return;
    for (Tav_Element* item : *list_)
        static_cast<const Tav_Anim*>(item)->Save(ar);
}
