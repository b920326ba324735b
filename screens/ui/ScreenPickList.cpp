/*
 * Makes the lines of a screen list, each pairing a title with its screen number, and finds the row
 * of a given screen.
 */
#include "screens/ui/ScreenPickList.h"
#include "screens/ScreenIndex.h"

std::vector<ScreenPickList::Line> ScreenPickList::Build(int count, const std::function<QString(int)>& titleOf)
{
    std::vector<Line> lines;
    for (int n = 0; n < count; ++n) {
        // With no title function every line shows the dash that stands for an empty title.
        const QString title = titleOf ? titleOf(n) : QString();
        lines.push_back({title.isEmpty() ? QStringLiteral("-") : title, n});
    }
    return lines;
}

std::vector<ScreenPickList::Line> ScreenPickList::Build(const ScreenIndex* screens)
{
    if (!screens)
        return {};
    return Build(screens->Count(), [screens](int n) { return screens->GetScreenName(n); });
}

int ScreenPickList::RowOf(const std::vector<Line>& lines, int screen)
{
    // Compares the stored numbers, so lines may be reordered or left out; -1 means no such screen.
    for (size_t row = 0; row < lines.size(); ++row) {
        if (lines[row].screen == screen)
            return int(row);
    }
    return -1;
}
