#include "core/ui/RecordChoices.h"
#include "core/FormatPkt.h"

namespace RecordChoices {

QStringList Speeds()
{
    return {QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
            QStringLiteral("19200")};
}

QStringList Frames()
{
    return {QStringLiteral("8n2"), QStringLiteral("8e1"), QStringLiteral("8o1"), QStringLiteral("8n1"),
            QStringLiteral("7n2"), QStringLiteral("7e2"), QStringLiteral("7o2"), QStringLiteral("7n1")};
}

QStringList Protocols()
{
    return {QStringLiteral("Modbus invCRC"), QStringLiteral("Modbus"), QStringLiteral("Sylvac"),
            QStringLiteral("Danfos ECL 300"), QStringLiteral("OLM_ZTRK")};
}

QStringList BlockTypes()
{
    return {QStringLiteral("Lokalny"), QStringLiteral("Flaga"), QStringLiteral("Bitowe Wej."),
            QStringLiteral("Rejestr"), QStringLiteral("Analog. Wej")};
}

QStringList Formats()
{
    // "-" (no text) is not offered: the dialog lists the formats that show a value.
    QStringList formats;
    for (int f = FORMAT_CALKOWITY; f <= FORMAT_DATA; ++f)
        formats << FormatPktLabel(f);
    return formats;
}

int IndexOfText(const QStringList& table, const QString& text)
{
    // indexOf compares exactly (case and blanks included), which is the rule for every list.
    return int(table.indexOf(text));
}

QString TextOfIndex(const QStringList& table, int code, int fallback)
{
    return code >= 0 && code < table.size() ? table.at(code) : table.value(fallback);
}

}   // namespace RecordChoices
