#pragma once
#include <QString>
#include <vector>

class Tav_Raport;
class TpRaporty;

// What the reports list does, without its widgets: one line per report, sorted by its text as the
// list box shows them, each with the report's id, and the operations behind the buttons. Every
// change acts on the section at once. While the editor lives the section's edit lock is held, so
// that no report is generated while its definition changes.
class RapListEditor {
public:
    struct Line {
        QString text;
        int id = -1;
    };

    explicit RapListEditor(TpRaporty& section);
    ~RapListEditor();
    RapListEditor(const RapListEditor&) = delete;
    RapListEditor& operator=(const RapListEditor&) = delete;

    void Fill();
    const std::vector<Line>& Lines() const { return lines_; }
    // The row of the report with that id; -1 when it is not listed.
    int RowOf(int id) const;
    // The report shown on that row, or null.
    Tav_Raport* ReportAt(int row) const;
    // Whether "Otwórz" opens the network-report dialog on that report rather than the report dialog.
    static bool IsNetwork(const Tav_Raport& report);

    // A new report as "Nowy" and "Sieciowy" start it (a network one without an address).
    static Tav_Raport NewReport();
    static Tav_Raport NewNetworkReport();
    // After OK on a new report: a copy added to the section and listed; its row (-1 out of memory).
    int Add(Tav_Raport& edited);
    // "Kopiuj": a copy named "kopia " + the name, added and listed; its row, -1 without a report.
    int Copy(int row);
    // "Usuń" after the question: the report goes (its files stay); the row to select afterwards.
    int Delete(int row);

private:
    TpRaporty& section_;
    bool lockWasSet_;
    std::vector<Line> lines_;
};
