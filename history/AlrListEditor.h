#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Tav_Alarm;
class TpAlarmy;

// What the alarm configuration list does, without its widgets: the definitions of the chosen group
// (all for -1) as lines, each with its key, and the operations on the section behind the buttons.
// Every change acts on the section at once.
class AlrListEditor {
public:
    struct Line {
        QString text;
        int key = -1;
    };

    explicit AlrListEditor(TpAlarmy& section) : section_(section) {}

    // "Wszystkie" first, then every group's name, sorted.
    QStringList GroupFilters() const;
    // The filter of the chosen text; true when it changed (and the list was filled again).
    bool ChooseFilter(const QString& text);
    int GetFilter() const { return filter_; }
    void Fill();
    const std::vector<Line>& Lines() const { return lines_; }

    // The definition shown on line row, or null.
    Tav_Alarm* AlarmAt(int row) const;
    // "Nowy" after OK: a copy appended with the next key and its line appended; its row.
    int Add(const Tav_Alarm& edited);
    // "Zmień" after OK on the definition of the row: its line replaced.
    void Changed(int row);
    void Delete(int row);
    void Copy(int row);
    void Cut(int row);
    // "Wstaw": after the definition of the row (appended with no row); the new row, or -1 when the
    // clipboard is empty.
    int Paste(int row);

private:
    TpAlarmy& section_;
    int filter_ = -1;
    int keyCounter_ = 0;
    std::vector<Line> lines_;
    QString TextOf(const Tav_Alarm& alarm) const;
    Tav_Alarm* ByKey(int key) const;
};
