/*
 * Builds the text lines of an alarm view, either the shown alarms or the stored history, from the
 * alarm section. Fill rebuilds everything for the current mode; Poll calls it only when the
 * section has news. In active mode line n belongs to alarm n of rows_, which is how a line is
 * acknowledged; in history mode rows_ is empty.
 */
#include "history/AlrLines.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "platform/Cp1250.h"
#include <QFile>
#include <algorithm>

void AlrLines::SetMode(int mode)
{
    // Any value other than History counts as Active.
    mode_ = mode == History ? History : Active;
    Fill();
}

QString AlrLines::Caption() const
{
    return mode_ == Active ? QStringLiteral("Aktywne alarmy") : QStringLiteral("Historia alarmów");
}

QString AlrLines::ModeButtonText() const
{
    return mode_ == Active ? QStringLiteral("Pokaż historię alarmów") : QStringLiteral("Pokaż aktywne alarmy");
}

void AlrLines::Fill()
{
    lines_.clear();
    rows_.clear();
    if (mode_ == Active) {
        if (ElementList* list = section_.ShownDefinitions())
            for (Tav_Element* e : *list) {
                // The cast is unchecked, so the section's definitions must all be Tav_Alarm
                // objects.
                auto* alarm = static_cast<Tav_Alarm*>(e);
                QString text;
                if (alarm->GetMessage(text)) {
                    // The id is the line number about to be used, so it is set before the line is
                    // added; an alarm without a message gets -1.
                    alarm->SetId(int(lines_.size()));
                    lines_ << text;
                    rows_.push_back(alarm);
                } else {
                    alarm->SetId(-1);
                }
            }
        return;
    }
    QByteArray bytes;
    if (!section_.ReadHistory(bytes))
        return;
    // The newest line first.
    qsizetype end = bytes.size();
    // A final line break ends the last line and does not start an empty one.
    if (end > 0 && bytes[end - 1] == '\n')
        --end;
    while (end > 0) {
        // Walks backwards: "a\nb\n" has end 3, so "b" starts at 2, end becomes 1 and "a" follows
        // from 0. When no break is found, -1 + 1 gives the start of the data.
        qsizetype start = bytes.lastIndexOf('\n', end - 1) + 1;
        qsizetype stop = end;
        if (stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines_ << Cp1250::Decode(bytes.constData() + start, stop - start);
        end = start - 1;
    }
    // An empty first line leaves end at 0, where the loop stops before adding it, so it is added
    // here.
    if (bytes.startsWith('\n'))
        lines_ << QString();
}

bool AlrLines::Poll()
{
    if (!section_.HasNews())
        return false;
    // The news mark is cleared only after the lines have been rebuilt.
    Fill();
    section_.ClearNews();
    return true;
}

bool AlrLines::AcknowledgeLine(int row)
{
    if (mode_ != Active || row < 0 || row >= int(rows_.size()))
        return false;
    Tav_Alarm* alarm = rows_[size_t(row)];
    if (!alarm->IsUnacknowledged() || !section_.Acknowledge(*alarm))
        return false;
    // Only this line's text is read again; the other lines and their order stay as they are.
    QString text;
    alarm->GetMessage(text);
    lines_[row] = text;
    return true;
}

void AlrLines::AcknowledgeAll()
{
    section_.AcknowledgeAll();
    Fill();
}

void AlrLines::Refresh() { section_.ResetStates(); }

bool AlrLines::Compress(QString& error)
{
    // On failure the lines are kept and the reason is left in error.
    if (!section_.CompressHistory(error))
        return false;
    lines_.clear();
    rows_.clear();
    return true;
}

QString AlrLines::PrintHeader() const
{
    QString text;
    Tav_Alarm::AppendTimeStamp(text, section_.ProjectTime());
    return text + Caption();
}
