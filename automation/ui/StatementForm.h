#pragma once
#include "core/Adres.h"
#include <QString>
#include <cstdint>

class AddressSpace;
class TagProgFun;

// What the statement dialog ("Funkcja skryptu") does with a statement's condition and function,
// without widgets: the condition's fields while the dialog is open, the operator and combine
// buttons, the function chosen in the tree, and what OK stores.
class StatementForm {
public:
    // Longest comparison value text.
    static constexpr int kMaxValueChars = 8;

    struct Condition {
        Adres point = -1;
        int operator1 = 0;
        int operator2 = 0;
        int combine = 0;
        int32_t value1 = 0;
        int32_t value2 = 0;
    };

    // The condition of the statement; a statement without function gets function 0 ("NOP").
    void Open(TagProgFun& statement);
    Condition& Get() { return condition_; }

    // The operator after this one: none, ">", ">=", "<=", "<", "=", "!=", "ALW", none again.
    static int NextOperator(int op);
    static QString OperatorSign(int op);
    static QString CombineText(int combine) { return combine ? QStringLiteral("AND") : QStringLiteral("OR"); }
    // The point button's text: the point's name, "..." without a point.
    QString PointText(AddressSpace* values) const;
    // A comparison value as the point shows it; empty without a point.
    QString ValueText(int32_t value, AddressSpace* values) const;

    // The tree's answer: a code 0 or more, below 30000 and not the statement's own sets the new
    // function (its default references); true when it did.
    static bool ChooseFunction(TagProgFun& statement, int chosen);

    // OK: with a point, both texts are read in its display format (ValueText::Read); the
    // condition is stored. False (nothing stored) when a text is no value of the format, with
    // what to say in message and the refused text's number (1 or 2) in failed.
    bool Accept(TagProgFun& statement, const QString& text1, const QString& text2, AddressSpace* values,
                QString* message = nullptr, int* failed = nullptr);

private:
    Condition condition_;
};
