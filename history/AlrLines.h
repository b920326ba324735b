#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class Tav_Alarm;
class TpAlarmy;

// What the run-time alarm window shows and does, without its widgets: the active alarms (mode 0,
// in the section's order, "*" in front while unacknowledged) or the history (mode 1, the newest
// line first), and the operator's acknowledgements, refresh and compression.
class AlrLines {
public:
    enum Mode { Active = 0, History = 1 };

    explicit AlrLines(TpAlarmy& section) : section_(section) {}

    int GetMode() const { return mode_; }
    void SetMode(int mode);
    QString Caption() const;
    QString ModeButtonText() const;
    bool ShowsAcknowledgeAll() const { return mode_ == Active; }
    bool ShowsCompress() const { return mode_ == History; }
    bool ShowsRefresh() const { return mode_ == Active; }

    // The lines built again from the section (mode 0) or from "historia.alr" (mode 1).
    void Fill();
    const QStringList& Lines() const { return lines_; }
    // The timer: news of the section fills the list again; true when it did.
    bool Poll();
    // Double click on a line of the active alarms: true when a waiting alarm was acknowledged and
    // its line replaced.
    bool AcknowledgeLine(int row);
    void AcknowledgeAll();
    // Every definition inactive; the next evaluation raises those still beyond their limits.
    void Refresh();
    // "Kompresja" after the operator's Yes; the list is emptied when it went through.
    bool Compress(QString& error);
    // The time stamp and title of the printout's first row.
    QString PrintHeader() const;

private:
    TpAlarmy& section_;
    int mode_ = Active;
    QStringList lines_;
    std::vector<Tav_Alarm*> rows_;
};
