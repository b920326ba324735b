/*
 * Checks the texts of the report dialog and edits the report's line list without touching a
 * widget. The checks return an empty string for acceptable input and the message to show
 * otherwise. The line operations find their line by id, change the report's own list and return
 * the index to select next. They share the counter nextLineId_, which only grows, so an id handed
 * out here is not handed out again by the same form. Copy and paste go through a line held by the
 * section, not by the form.
 */
#include "history/ui/XRapForm.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "platform/Dao.h"
#include <algorithm>
#include <memory>

XRapForm::XRapForm(Tav_Raport& report, TpRaporty& section) : report_(report), section_(section)
{
    // New lines take ids no line of the report has.
    if (ElementList* lines = report_.GetLines())
        for (Tav_Element* item : *lines)
            nextLineId_ = std::max(nextLineId_, item->GetId() + 1);
}

QString XRapForm::DayLabel(int period)
{
    return period == Tav_Raport::Daily ? QStringLiteral("Ile dni:") : QStringLiteral("dzień:");
}

QString XRapForm::WeekdayNotice(int period, int day)
{
    // Days 0 and 6 are both fine; -1 and 7 bring the notice, and then only for a weekly report.
    if (period != Tav_Raport::Weekly || (day >= 0 && day <= 6))
        return {};
    return QStringLiteral("Dzień tygodnia musi być od 0 (niedziela) do 6 (sobota) - zmień go");
}

QString XRapForm::Confirm(int period, const QString& hour, const QString& day)
{
    // toInt clears ok for empty, non-numeric or overflowing text. The hour is checked first, so
    // when both fields are wrong the message is about the hour.
    bool ok = false;
    if (HourEnabled(period)) {
        const int h = hour.trimmed().toInt(&ok);
        if (!ok || h < 0 || h > 23)
            return QStringLiteral("Godzina musi być od 0 do 23");
    }
    if (DayEnabled(period)) {
        const int d = day.trimmed().toInt(&ok);
        if (period == Tav_Raport::Weekly) {
            // Unreadable text is passed on as -1, which lies outside 0-6, so the notice cannot
            // come back empty and be taken for success.
            if (!ok || d < 0 || d > 6)
                return WeekdayNotice(period, ok ? d : -1);
        } else if (!ok || d < 1 || d > 31) {
            return QStringLiteral("Liczba dni musi być od 1 do 31");
        }
    }
    return {};
}

QString XRapForm::CheckName(const QString& name, const TpRaporty* section, const Tav_Raport* self)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Nazwa raportu nie może być pusta.");
    if (!Dao::IsPlainFileName(name))
        return QStringLiteral("Nazwa raportu musi być nazwą pliku: bez znaków \"/\" i \"\\\".");
    // The edited report is skipped by pointer, so keeping its own name is no clash. With a null
    // self every report of the section counts.
    if (ElementList* reports = section ? section->GetReports() : nullptr)
        for (Tav_Element* item : *reports)
            if (item != self && static_cast<Tav_Raport*>(item)->GetName() == name)
                return QStringLiteral("Raport o nazwie %1 już istnieje.").arg(name);
    return {};
}

// Finds the first line with the id; lines sharing one id would all lead to the same index, so ids
// must be unique before lines are worked on.
int XRapForm::IndexOf(int id) const
{
    int n = 0;
    if (ElementList* lines = report_.GetLines())
        for (Tav_Element* item : *lines) {
            if (item->GetId() == id)
                return n;
            ++n;
        }
    return -1;
}

Tav_RapLn* XRapForm::LineById(int id) const
{
    if (ElementList* lines = report_.GetLines())
        for (Tav_Element* item : *lines)
            if (item->GetId() == id)
                return static_cast<Tav_RapLn*>(item);
    return nullptr;
}

void XRapForm::NumberLines()
{
    if (ElementList* lines = report_.GetLines())
        for (Tav_Element* item : *lines)
            item->SetId(nextLineId_++);
}

int XRapForm::AddLine(const Tav_RapLn& line, int afterId)
{
    Tav_RapLn copy(line);
    copy.SetId(nextLineId_);
    // An id that no line has is turned into -1, so the line goes to the end.
    if (afterId >= 0 && !LineById(afterId))
        afterId = -1;
    if (!report_.AddLine(copy, afterId))
        return -1;
    // The counter moves on only after the line was added, so a refused line uses up no id.
    ++nextLineId_;
    return IndexOf(copy.GetId());
}

int XRapForm::DeleteLine(int id)
{
    const int at = IndexOf(id);
    if (at < 0)
        return -1;
    // GetLines() cannot be null here, because IndexOf found the line in it.
    report_.GetLines()->Delete(LineById(id));
    const int count = report_.GetLines()->Count();
    // The line that moved up into the gap is selected, or the new last one: deleting index 2 of 3
    // leaves a count of 2 and gives min(2, 1) = 1.
    return count == 0 ? -1 : std::min(at, count - 1);
}

int XRapForm::Move(int id, int by)
{
    const int at = IndexOf(id);
    if (at < 0)
        return -1;
    ElementList* lines = report_.GetLines();
    Tav_Element* item = lines->Detach(LineById(id));
    // The count is taken after Detach, so it is also the highest target. With four lines, moving
    // index 1 down gives 2 of the remaining three, and moving index 3 down is clamped from 4 to 3,
    // the tail. The large steps of MoveFirst and MoveLast rely on this clamp.
    const int to = std::clamp(at + by, 0, lines->Count());
    if (to >= lines->Count())
        lines->AddTail(item);
    else
        lines->InsertBefore(item, to);
    return to;
}

void XRapForm::CopyLine(int id)
{
    if (Tav_RapLn* line = LineById(id))
        section_.SetHeldLine(std::make_unique<Tav_RapLn>(*line));
}

int XRapForm::PasteLine(int afterId)
{
    Tav_RapLn* held = section_.GetHeldLine();
    // AddLine gives the copy a fresh id, so the held line can be pasted repeatedly.
    return held ? AddLine(*held, afterId) : -1;
}
