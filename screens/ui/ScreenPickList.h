#pragma once
#include <QString>
#include <functional>
#include <vector>

class ScreenIndex;

// The lines of the screen picker: one for each screen file, in file-number order.
class ScreenPickList {
public:
    struct Line {
        QString text;
        int screen = -1;   // the file number
    };

    // The title of each screen 0 to count - 1, "-" for one without a title.
    static std::vector<Line> Build(int count, const std::function<QString(int)>& titleOf);
    static std::vector<Line> Build(const ScreenIndex* screens);
    // The line that shows a screen; -1 for a screen that is not listed.
    static int RowOf(const std::vector<Line>& lines, int screen);
};
