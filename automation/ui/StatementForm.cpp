/*
 * Keeps a working copy of a statement's condition from Open until Accept writes it back. Edits
 * made through Get touch only that copy, while ChooseFunction changes the statement immediately.
 * Accept stores nothing unless both value texts pass.
 */
#include "automation/ui/StatementForm.h"
#include "automation/TagProgFun.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/ValueText.h"
#include "screens/Tav_Anim.h"

void StatementForm::Open(TagProgFun& statement)
{
    Condition& c = condition_;
    statement.GetCondition(c.point, c.operator1, c.operator2, c.combine, c.value1, c.value2);
    if (statement.GetCode() < 0)
        statement.SetCode(FN_NOP);
}

int StatementForm::NextOperator(int op)
{
    // The last operator, LICZBA_OPERATOROW - 1, wraps to 0, and so does a number out of range.
    return op >= 0 && op < LICZBA_OPERATOROW - 1 ? op + 1 : 0;
}

QString StatementForm::OperatorSign(int op)
{
    return op >= 0 && op < LICZBA_OPERATOROW ? Tav_Anim::OperatorText(op) : QString();
}

QString StatementForm::PointText(AddressSpace* values) const
{
    if (condition_.point < 0)
        return QStringLiteral("...");
    return values ? values->GetAddrName(condition_.point) : QString::number(condition_.point);
}

QString StatementForm::ValueText(int32_t value, AddressSpace* values) const
{
    if (condition_.point < 0)
        return QString();
    return FormatValue(value, values ? values->GetFormat(condition_.point) : 0);
}

bool StatementForm::ChooseFunction(TagProgFun& statement, int chosen)
{
    // Codes from 30000 up belong to the tree's folders, and the statement's own code counts as no
    // change.
    if (chosen < 0 || chosen >= 30000 || chosen == statement.GetCode())
        return false;
    if (chosen >= TagProgFun::GetFunctionCount())
        return false;
    statement.SetCode(chosen);
    return true;
}

bool StatementForm::Accept(TagProgFun& statement, const QString& text1, const QString& text2, AddressSpace* values,
                           QString* message, int* failed)
{
    Condition& c = condition_;
    if (c.point >= 0) {
        const int format = values ? values->GetFormat(c.point) : 0;
        // A value that a comparison uses must be a value of the point's format; one that no
        // comparison uses (operator none) keeps its value unless a value was typed.
        int32_t v1 = c.value1;
        int32_t v2 = c.value2;
        int bad = 0;
        // Read comes before the operator test so that a typed value is taken even when its
        // operator is 0. If both texts are refused, only the first is reported, as 1.
        if (!::ValueText::Read(format, text1.left(kMaxValueChars), v1) && c.operator1 != 0)
            bad = 1;
        else if (!::ValueText::Read(format, text2.left(kMaxValueChars), v2) && c.operator2 != 0)
            bad = 2;
        if (bad) {
            if (message)
                *message = ::ValueText::UnreadableMessage(format);
            if (failed)
                *failed = bad;
            return false;
        }
        // The locals are copied together once both texts have passed, so a refusal leaves the
        // working condition as it was.
        c.value1 = v1;
        c.value2 = v2;
    }
    statement.SetCondition(c.point, c.operator1, c.operator2, c.combine, c.value1, c.value2);
    return true;
}
