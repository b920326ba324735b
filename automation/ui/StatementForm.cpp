#include "automation/ui/StatementForm.h"
#include "automation/TagProgFun.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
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
    if (chosen < 0 || chosen >= 30000 || chosen == statement.GetCode())
        return false;
    if (chosen >= TagProgFun::GetFunctionCount())
        return false;
    statement.SetCode(chosen);
    return true;
}

bool StatementForm::Accept(TagProgFun& statement, const QString& text1, const QString& text2, AddressSpace* values)
{
    Condition& c = condition_;
    if (c.point >= 0) {
        const int format = values ? values->GetFormat(c.point) : 0;
        int32_t v1 = 0;
        int32_t v2 = 0;
        if (!TextToValue(format, text1.left(kMaxValueChars), v1) || !TextToValue(format, text2.left(kMaxValueChars), v2))
            return false;
        c.value1 = v1;
        c.value2 = v2;
    }
    statement.SetCondition(c.point, c.operator1, c.operator2, c.combine, c.value1, c.value2);
    return true;
}
