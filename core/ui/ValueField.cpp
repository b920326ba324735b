/*
 * Reads a field's text as a value of the given format, or refuses it with a message; a null field
 * counts as unreadable.
 */
#include "core/ui/ValueField.h"
#include "core/ValueText.h"
#include "platform/DialogCheck.h"
#include <QLineEdit>

namespace ValueField {

bool Read(QLineEdit* field, int format, int32_t& value)
{
    if (field && ValueText::Read(format, field->text(), value))
        return true;
    DialogCheck::Refuse(field, ValueText::UnreadableMessage(format));
    return false;
}

}   // namespace ValueField
