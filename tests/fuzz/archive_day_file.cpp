// A day file as it may lie on disk. The first byte picks the kind (bit 0: ".m1", else ".m15") and
// bits 1-7 a slot to write; the rest is the file. Every reader takes it without reading past it:
// what the file does not hold reads as no value. A value written into it keeps every slot the
// file held, pads the rest, and gives a file of the whole size.
#include "ArchFuzzProject.h"
#include "FuzzSupport.h"
#include "core/Adres.h"
#include "history/Tav_Rekord.h"
#include <QDir>
#include <QFile>
#include <vector>

namespace {
ArchFuzzProject& Project()
{
    static ArchFuzzProject* project = new ArchFuzzProject;   // kept to the end, like the application
    return *project;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ByteReader in(data, size);
    const uint8_t pick = in.Byte();
    const bool one = pick & 1;
    const QByteArray file = in.Rest();
    const int count = one ? kArchSlots1 : kArchSlots15;

    const QString folder = Fuzz::ScratchDir() + QStringLiteral("/ARCHIWUM");
    const QString path = Tav_Rekord::DayFilePath(folder, QStringLiteral("p0"), one, 2024, 3, 5);
    QDir().mkpath(folder + QStringLiteral("/ROK_2024/MSC_3/DZN_5"));
    {
        QFile f(path);
        Fuzz::Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch day file cannot be written");
        f.write(file);
    }

    ArchDayHeader header;
    std::vector<int32_t> cells;
    Tav_Rekord::ParseDayFile(file, count, header, cells);
    Fuzz::Check(int(cells.size()) == count, "the parser gave another number of slots");
    const int held = int(std::max<qsizetype>(0, file.size() / 4 - kArchDayHeaderWords));
    for (int k = held; k < count; ++k)
        Fuzz::Check(cells[size_t(k)] == BRAK_WARTOSCI, "a slot past the file's end has a value");

    ArchFuzzProject& project = Project();
    Tav_Rekord rec(&project, nullptr);
    rec.SetPoint(0);
    rec.SetArch1(one);
    rec.SetArch15(!one);
    std::vector<int32_t> day(kArchSlots1, 77);
    Fuzz::Check(rec.ReadDay(project, folder, day.data(), 2024, 3, 5) == 1, "the day file was not read");
    for (int k = 0; k < count; ++k)
        Fuzz::Check(day[size_t(one ? k : 15 * k)] == cells[size_t(k)], "ReadDay and the parser differ");
    if (!one)
        Fuzz::Check(day[1] == 77, "ReadDay of a quarter file wrote between quarters");

    const int slot = (pick >> 1) % count;
    const int hour = one ? slot / 60 : slot / 4;
    const int minute = one ? slot % 60 : (slot % 4) * 15;
    int32_t value = 0;
    Fuzz::Check(rec.ReadValue(project, folder, value, 2024, 3, 5, hour, minute) == 1, "the value was not read");
    Fuzz::Check(value == cells[size_t(slot)], "ReadValue and the parser differ");

    Fuzz::Check(rec.WriteValue(project, folder, 4242, 2024, 3, 5, hour, minute, 0) == 1, "the value was not written");
    QFile f(path);
    Fuzz::Check(f.open(QIODevice::ReadOnly), "the written day file cannot be read");
    const QByteArray after = f.readAll();
    Fuzz::Check(after.size() >= 4 * (kArchDayHeaderWords + count), "the written file is short");
    ArchDayHeader header2;
    std::vector<int32_t> cells2;
    Tav_Rekord::ParseDayFile(after, count, header2, cells2);
    for (int k = 0; k < count; ++k)
        Fuzz::Check(cells2[size_t(k)] == (k == slot ? 4242 : cells[size_t(k)]), "a write lost a slot");
    if (file.size() >= 16)
        Fuzz::Check(header2.format == header.format && header2.point == header.point
                        && header2.displayFormat == header.displayFormat,
                    "a write changed the kept header words");
    return 0;
}
