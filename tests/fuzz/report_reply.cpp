// A report text as the run-time report window takes it: another station's reply (or a stored
// file's block) split into the lines the window lists and prints.
#include "FuzzSupport.h"
#include "history/RapViewer.h"
#include "platform/Cp1250.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = RapViewer::SplitLines(bytes);
    const qsizetype zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    Fuzz::Check(lines.size() <= text.count('\n') + 1, "more lines than the text holds");
    QByteArray block;
    for (const QString& line : lines) {
        Fuzz::Check(!line.contains(QLatin1Char('\n')) && !line.contains(QChar(0)), "a line holds a line end or a zero");
        Fuzz::Check(!line.endsWith(QLatin1Char('\r')), "a line kept its carriage return");
        block += Cp1250::Encode(line);
        block += '\n';
    }
    block += '\0';
    // The lines written back as a block read as as many lines.
    Fuzz::Check(RapViewer::SplitLines(block).size() == lines.size(), "the lines do not read back");
    return 0;
}
