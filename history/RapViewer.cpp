/*
 * Offers the section's reports by name and turns the chosen one's stored or fetched bytes into
 * text lines. Fetch finds the report by id, has the section deliver the text for the date and
 * hour, and passes it to SplitLines. The old lines are cleared first, so a failed Fetch leaves the
 * list empty.
 */
#include "history/RapViewer.h"
#include "core/LongStep.h"
#include "core/MTime.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "platform/Cp1250.h"
#include <algorithm>
#include <optional>

std::vector<RapViewer::Choice> RapViewer::Choices() const
{
    std::vector<Choice> choices;
    if (ElementList* reports = section_.GetReports())
        for (Tav_Element* item : *reports) {
            const auto* report = static_cast<const Tav_Raport*>(item);
            choices.push_back({ report->GetName(), report->GetKey() });
        }
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    return choices;
}

RapViewer::Date RapViewer::Today() const
{
    const MTime::Calendar c = MTime::LocalCalendar(section_.Services().ProjectTime() * 1000);
    return { c.year, c.month, c.day };
}

bool RapViewer::AsksForHour(int id) const
{
    const Tav_Raport* report = section_.FindById(id);
    return report && (report->GetPeriod() == Tav_Raport::Hourly || report->GetPeriod() == Tav_Raport::Shift8h);
}

bool RapViewer::Fetch(int id, const Date& date, int hour)
{
    lines_.clear();
    const Tav_Raport* report = section_.FindById(id);
    if (!report)
        return false;
    std::optional<QByteArray> text;
    {
        // Only a network fetch waits; a stored file is read at once.
        std::optional<LongStep> wait;
        if (report->GetMode() == Tav_Raport::Network) {
            // Built inside the optional so that it lives until the text has arrived and ends with
            // the block, before the lines are split.
            wait.emplace(section_.Services(), 0);
            wait->Step();
        }
        text = section_.FetchReportText(*report, date.year, date.month, date.day, hour);
    }
    if (!text)
        return false;
    lines_ = SplitLines(*text);
    return true;
}

QStringList RapViewer::SplitLines(const QByteArray& block)
{
    // The text ends at the first zero byte, or with the block if there is none.
    qsizetype end = block.indexOf('\0');
    if (end < 0)
        end = block.size();
    QStringList lines;
    qsizetype from = 0;
    while (from < end) {
        qsizetype lineEnd = block.indexOf('\n', from);
        // A line break behind the zero byte does not count.
        if (lineEnd < 0 || lineEnd > end)
            lineEnd = end;
        QByteArray line = block.mid(from, lineEnd - from);
        while (line.endsWith('\r'))
            line.chop(1);
        lines << Cp1250::Decode(line);
        // A break at the very end adds no empty line, but one in the middle does: "A\r\n\r\nB\n"
        // gives "A", "" and "B".
        from = lineEnd + 1;
    }
    return lines;
}
