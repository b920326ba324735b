/*
 * Holds the logic of a dialog that edits either a point's value or a controller address, as the
 * mode decides. StartText gives the opening text and Accept parses, checks and stores the reply,
 * using the point's own format in both directions.
 */
#include "screens/ui/NewValueForm.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/FormatPkt.h"
#include "platform/Prompt.h"
#include "screens/ValueEntry.h"

QString NewValueForm::Caption() const
{
    return caption_.isEmpty() ? QStringLiteral("Podaj nową wartość") : caption_;
}

QString NewValueForm::StartText() const
{
    // The address mode comes first because it needs no project.
    if (mode_ == kControllerAddress)
        return QString::number(address_);
    if (!project_)
        return QString();
    AddressSpace& values = project_->Values();
    return FormatValue(values.GetValue(point_), values.GetFormat(point_));
}

bool NewValueForm::Accept(const QString& text)
{
    if (mode_ == kControllerAddress) {
        int32_t address = 0;
        // The range is tested only after a successful read: 240 is taken, 241 and 0 are refused,
        // and address_ keeps its earlier value.
        if (!ValueEntry::Read(FORMAT_CALKOWITY, text, address) || address < kMinAddress || address > kMaxAddress) {
            Prompt::Show(QStringLiteral("Adres sterownika w zakresie 1 - 240"), Prompt::Ok);
            return false;
        }
        address_ = address;
        return true;
    }
    if (!project_)
        return false;
    AddressSpace& values = project_->Values();
    // The range check below runs before SetValue, so a value out of range is never stored.
    const int format = values.GetFormat(point_);
    int32_t value = 0;
    if (!ValueEntry::Read(format, text, value)) {
        Prompt::Show(ValueEntry::UnreadableMessage(format), Prompt::Ok | Prompt::IconWarning);
        return false;
    }
    // Both show their own message when they refuse (the range, a block's error-count width).
    return values.CheckRange(point_, value) && values.SetValue(point_, value);
}
