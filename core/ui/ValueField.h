#pragma once
#include <QString>
#include <cstdint>

class QLineEdit;

// The check a dialog runs on a field that takes a value in a point's display format (a limit, a
// range, a constant): the whole text must be a value of the format (ValueText::Read). A refused
// text shows the message the operator's edit fields show, selects the field and gives false, so
// that the dialog stays open and nothing is stored.
namespace ValueField {

bool Read(QLineEdit* field, int format, int32_t& value);

}   // namespace ValueField
