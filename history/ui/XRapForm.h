#pragma once
#include <QString>
#include <cstdint>

class Tav_RapLn;
class Tav_Raport;
class TpRaporty;

// What the report dialog decides apart from its widgets: which fields a period type uses, the
// check of "OK" and the work on the report's line list (which changes the report at once).
class XRapForm {
public:
    static constexpr int kNameChars = 32;
    static constexpr int kTitleChars = 50;

    XRapForm(Tav_Raport& report, TpRaporty& section);

    // The start hour counts for every period type but a controlled report (8-hour shifts too).
    static bool HourEnabled(int period) { return period >= 1 && period <= 6; }
    static bool DayEnabled(int period) { return period >= 1 && period <= 6; }
    static QString DayLabel(int period);
    // Said while a weekly report's day is outside 0-6 (the value is kept until it is changed).
    static QString WeekdayNotice(int period, int day);
    // "OK": empty when the texts read as numbers in their limits, else what to say (the dialog
    // stays open). Fields the period type does not use are not looked at.
    static QString Confirm(int period, const QString& hour, const QString& day);
    // A report's name names its files and finds it: it must be non-empty, one file name (no "/",
    // "\", "." or "..") and no other report's of the section, when given (self: the report edited, or null
    // for one not in the section yet). Empty when the name is fine, else what to say.
    static QString CheckName(const QString& name, const TpRaporty* section, const Tav_Raport* self);

    // Lines: each gives the index of the line to select afterwards (-1 none). Ids that no line
    // has change nothing.
    int AddLine(const Tav_RapLn& line, int afterId);
    int DeleteLine(int id);
    int MoveUp(int id) { return Move(id, -1); }
    int MoveDown(int id) { return Move(id, 1); }
    int MoveFirst(int id) { return Move(id, -1000000); }
    int MoveLast(int id) { return Move(id, 1000000); }
    // A copy of the line becomes the section's held line.
    void CopyLine(int id);
    // A copy of the held line after that line (at the end without one); -1 without a held line.
    int PasteLine(int afterId);

    // Gives every line of the report the next id of the dialog's counter, in list order: lines read
    // from the project file carry none, and ids given so mean nothing outside the dialog.
    void NumberLines();

    int IndexOf(int id) const;
    Tav_RapLn* LineById(int id) const;

private:
    Tav_Raport& report_;
    TpRaporty& section_;
    int nextLineId_ = 0;

    int Move(int id, int by);
};
