#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class Tav_Raport;
class TpRaporty;

// What the run-time report window does apart from its widgets: the reports to choose from, the
// date it starts on, whether the chosen report asks for an hour, and the fetch of a report's text
// (a stored file of this station, or another station's report over the link) as list lines.
class RapViewer {
public:
    static constexpr const char* kNotAvailable = "Wskazany raport nie jest dostępny";

    struct Choice {
        QString name;
        int id = -1;
    };
    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
    };

    explicit RapViewer(TpRaporty& section) : section_(section) {}

    // Every report's name with its id, sorted by name as the box shows them.
    std::vector<Choice> Choices() const;
    // The project clock's date.
    Date Today() const;
    // An hourly report's file is chosen by its hour, and so is the shift of an 8-hour one.
    bool AsksForHour(int id) const;

    // The text of that report of that date (and hour) as lines; false, with no lines, when there
    // is none (no report of that id, no file, no answer from the other computer). A network fetch
    // waits for the other computer with the wait cursor shown.
    bool Fetch(int id, const Date& date, int hour);
    const QStringList& Lines() const { return lines_; }

    // A text block (lines each ended by a line feed, then a zero byte) as the list's lines: it ends
    // at its first zero byte or its end; a last line without its line feed is shown too.
    static QStringList SplitLines(const QByteArray& block);

private:
    TpRaporty& section_;
    QStringList lines_;
};
