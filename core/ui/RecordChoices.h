#pragma once
#include <QString>
#include <QStringList>

// The fixed text tables of the record dialogs: the position of a text is the code stored in the
// record. A choice goes back to its code by exact text, so a text typed into an editable list that
// names no entry changes nothing.
namespace RecordChoices {

QStringList Speeds();       // KanalRec::baudCode: "1200" .. "19200"
QStringList Frames();       // KanalRec::frameCode: "8n2" .. "7n1"
QStringList Protocols();    // KanalRec::protocol
QStringList BlockTypes();   // BlokRec::type, "Lokalny" included
QStringList Formats();      // PktRec::format, the six the point dialog offers

// The code of the text in the table, -1 when no entry equals it.
int IndexOfText(const QStringList& table, const QString& text);
// The table's entry for a code, or the fallback entry for a code past it.
QString TextOfIndex(const QStringList& table, int code, int fallback);

}   // namespace RecordChoices
