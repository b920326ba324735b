/*
 * Lists the section's reports sorted by text and finds a row's report by its id, not by its
 * position in the section. Add and Delete change the section and then call Fill, which rebuilds
 * all lines, so a row number from before may mean another report afterwards. Copy goes through
 * Add.
 */
#include "history/RapListEditor.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include <algorithm>

// The lock's state is read before the body sets it, so a lock that was already held stays on when
// the editor goes.
RapListEditor::RapListEditor(TpRaporty& section) : section_(section), lockWasSet_(section.IsEditLocked())
{
    section_.SetEditLock();
    Fill();
}

RapListEditor::~RapListEditor()
{
    if (!lockWasSet_)
        section_.ClearEditLock();
}

void RapListEditor::Fill()
{
    lines_.clear();
    if (ElementList* reports = section_.GetReports())
        for (Tav_Element* item : *reports) {
            const auto* report = static_cast<const Tav_Raport*>(item);
            Line line;
            report->Describe(line.text);
            line.id = report->GetKey();
            lines_.push_back(line);
        }
    // The list box sorts its entries by their text, without regard to case.
    std::stable_sort(lines_.begin(), lines_.end(), [](const Line& a, const Line& b) {
        // Reports with equal texts keep the section's order, since the sort is stable.
        return QString::compare(a.text, b.text, Qt::CaseInsensitive) < 0;
    });
}

int RapListEditor::RowOf(int id) const
{
    for (size_t row = 0; row < lines_.size(); ++row)
        if (lines_[row].id == id)
            return int(row);
    return -1;
}

Tav_Raport* RapListEditor::ReportAt(int row) const
{
    if (row < 0 || row >= int(lines_.size()))
        return nullptr;
    return section_.FindById(lines_[size_t(row)].id);
}

bool RapListEditor::IsNetwork(const Tav_Raport& report) { return report.GetMode() >= Tav_Raport::Network; }

Tav_Raport RapListEditor::NewReport() { return Tav_Raport(); }

Tav_Raport RapListEditor::NewNetworkReport()
{
    Tav_Raport report;
    report.SetMode(Tav_Raport::Network);
    // The title holds the other computer's address: none yet, rather than the default title.
    report.SetTitle(QString());
    return report;
}

int RapListEditor::Add(Tav_Raport& edited)
{
    if (!section_.AddReport(edited))
        return -1;
    Fill();
    // Sorting decides where the new line lands, so it is looked up by key.
    return RowOf(edited.GetKey());
}

int RapListEditor::Copy(int row)
{
    const Tav_Raport* report = ReportAt(row);
    if (!report)
        return -1;
    Tav_Raport copy(*report);
    copy.SetName(QStringLiteral("kopia ") + report->GetName());
    return Add(copy);
}

int RapListEditor::Delete(int row)
{
    const Tav_Raport* report = ReportAt(row);
    if (!report || !section_.DeleteReport(report->GetKey()))
        return row;
    Fill();
    // Deleting row 2 of three selects row 1; an emptied list gives -1.
    return std::min(row, int(lines_.size()) - 1);
}
