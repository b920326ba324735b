#pragma once
#include <QString>
#include <cstdint>

class QCollator;
class QLineEdit;

// The checks a dialog runs on its fields when it is confirmed. Each failing check shows the
// program's message, gives the field the focus with its text selected, and gives false, so that
// the dialog stays open with what was typed.
namespace DialogCheck {

// A whole number from min to max (both included).
bool IntInRange(QLineEdit* field, int64_t min, int64_t max, int64_t& value);
bool IntInRange(QLineEdit* field, int min, int max, int& value);
// At most maxChars characters.
bool MaxChars(QLineEdit* field, int maxChars, QString& text);

// The messages, for tests and for checks a dialog makes on its own.
QString RangeMessage(int64_t min, int64_t max);
QString NotANumberMessage();
QString TooLongMessage(int maxChars);

// Shows the message and selects the field (the failing half of every check).
void Refuse(QLineEdit* field, const QString& message);

// Polish collation ("Łódź" after "Lublin"), for every list the program sorts by text.
const QCollator& PolishCollator();
bool PolishLess(const QString& a, const QString& b);

}   // namespace DialogCheck
