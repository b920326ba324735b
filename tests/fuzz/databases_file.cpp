// "bd.arc" read by the databases section, and the table and field records alone (the first byte
// chooses: 0 the whole file, 1 a table record, 2 a field record, the rest of the input after it).
// What reads must save, read back from what it saved to the same bytes; no two databases keep one
// name; every field's value text reads back as the value it came from.
#include "FuzzSupport.h"
#include "common/QuietRoles.h"
#include "common/ScriptedPrompt.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TpBD.h"
#include "platform/Archive.h"
#include "platform/Dao.h"
#include <QBuffer>
#include <functional>

namespace {

bool Read(const QByteArray& bytes, const std::function<void(Archive&)>& read)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    try {
        read(ar);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

QByteArray Write(const std::function<void(Archive&)>& write)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    write(ar);
    return out;
}

// Each field's value text, once set from a text of the input, reads back to the same value.
void CheckField(TagBDPole& field, const QString& text)
{
    QString description;
    field.GetDescription(description);
    TagBDPole copy(field);
    copy.GetDaoType();
    Fuzz::Check(copy.GetType() != POLE_TEKST || (copy.GetSize() >= 0 && copy.GetSize() <= 255), "a text size out of range");
    if (!field.SetValueText(text))
        Fuzz::Check(field.GetValueText().isEmpty(), "a value that does not convert shows a text");
    const QString shown = field.GetValueText();
    TagBDPole again(field);
    again.SetValueText(shown);
    Fuzz::Check(again.GetValueText() == shown, "a value text does not read back");
    (void)VariantToText(field.ToRecord());
}

void CheckSection(const TpBD& section)
{
    QStringList names;
    for (Tav_Element* d : *const_cast<TpBD&>(section).GetDatabases()) {
        const QString name = static_cast<TagBD*>(d)->GetName().toLower();
        Fuzz::Check(!names.contains(name), "two databases of one name");
        names << name;
    }
    for (int id = -1; id < 200; ++id)
        section.GetItemName(id);
    section.Tree();
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    if (size == 0)
        return 0;
    const int mode = data[0] % 3;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    QuietRoles roles;

    if (mode == 0) {
        TpBD section(roles);
        {
            QByteArray copy = bytes;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            Archive ar(&buffer, Archive::Load);
            section.Read(ar);
        }
        section.TakeLoadNotice();
        CheckSection(section);
        const QByteArray saved = Write([&](Archive& ar) { section.Write(ar); });
        TpBD again(roles);
        int read = 0;
        Fuzz::Check(Read(saved, [&](Archive& ar) { read = again.Read(ar); }) && read == 1, "what was saved does not read");
        Fuzz::Check(Write([&](Archive& ar) { again.Write(ar); }) == saved, "saving again gives other bytes");
        return 0;
    }

    if (mode == 1) {
        TagBDTbl table;
        if (!Read(bytes, [&](Archive& ar) { table.Read(ar); }))
            return 0;
        const QByteArray saved = Write([&](Archive& ar) { table.Write(ar); });
        TagBDTbl again;
        Fuzz::Check(Read(saved, [&](Archive& ar) { again.Read(ar); }), "a saved table does not read");
        Fuzz::Check(Write([&](Archive& ar) { again.Write(ar); }) == saved, "a table saves to other bytes");
        for (Tav_Element* f : *table.GetFields())
            CheckField(*static_cast<TagBDPole*>(f), table.GetName());
        return 0;
    }

    TagBDPole field;
    QString rest;
    if (!Read(bytes, [&](Archive& ar) {
            field.Read(ar);
            ar.ReadLine(rest);
        }))
        return 0;
    const QByteArray saved = Write([&](Archive& ar) { field.Write(ar); });
    TagBDPole again;
    Fuzz::Check(Read(saved, [&](Archive& ar) { again.Read(ar); }), "a saved field does not read");
    Fuzz::Check(Write([&](Archive& ar) { again.Write(ar); }) == saved, "a field saves to other bytes");
    CheckField(field, rest);
    return 0;
}
