/*
 * Reads dialog fields and checks them: a value that passes goes to the caller's variable, while a
 * failing one goes to Refuse and leaves the variable as it was. The int check runs through the
 * 64-bit one, so both parse and refuse alike. The text ordering below stands apart from the
 * checks.
 */
#include "platform/DialogCheck.h"
#include "platform/Prompt.h"
#include <QCollator>
#include <QLineEdit>
#include <QLocale>

namespace DialogCheck {

QString RangeMessage(int64_t min, int64_t max)
{
    return QStringLiteral("Wprowadź liczbę całkowitą z zakresu od %1 do %2.").arg(min).arg(max);
}

QString NotANumberMessage() { return QStringLiteral("Wprowadź liczbę całkowitą."); }

QString TooLongMessage(int maxChars)
{
    return QStringLiteral("Wprowadź nie więcej niż %1 znaków.").arg(maxChars);
}

void Refuse(QLineEdit* field, const QString& message)
{
    Prompt::Show(message, Prompt::Ok | Prompt::IconWarning, QString(), field ? field->window() : nullptr);
    if (field) {
        field->setFocus();
        field->selectAll();
    }
}

bool IntInRange(QLineEdit* field, int64_t min, int64_t max, int64_t& value)
{
    bool ok = false;
    // A null field, empty text or a number past 64 bits leaves ok false, so it is refused as not a
    // number, not as out of range.
    const qlonglong read = field ? field->text().trimmed().toLongLong(&ok) : 0;
    if (!ok) {
        Refuse(field, NotANumberMessage());
        return false;
    }
    if (read < min || read > max) {
        Refuse(field, RangeMessage(min, max));
        return false;
    }
    value = read;
    return true;
}

bool IntInRange(QLineEdit* field, int min, int max, int& value)
{
    int64_t wide = 0;
    if (!IntInRange(field, int64_t(min), int64_t(max), wide))
        return false;
    // Cannot lose bits: the value already lies between two ints.
    value = int(wide);
    return true;
}

bool MaxChars(QLineEdit* field, int maxChars, QString& text)
{
    const QString read = field ? field->text() : QString();
    // Counts UTF-16 units, so an emoji outside the basic plane takes two.
    if (read.size() > maxChars) {
        Refuse(field, TooLongMessage(maxChars));
        return false;
    }
    text = read;
    return true;
}

const QCollator& PolishCollator()
{
    static const QCollator collator = [] {
        QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

// Texts differing only in case are equal here: neither is less.
bool PolishLess(const QString& a, const QString& b) { return PolishCollator().compare(a, b) < 0; }

}   // namespace DialogCheck
