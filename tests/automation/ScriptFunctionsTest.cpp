/*
 * Checks the table of script functions: every row against its own code, counts and labels, and a
 * few codes against their expected names and categories. The first test walks the whole table,
 * while the second covers the lookups by code and by category, including values just outside the
 * table.
 */
#include "automation/ScriptFunctions.h"
#include <gtest/gtest.h>
#include <set>

namespace {

// The labels end at the first null, or after all seven, so the size is tested before the entry is
// read. A null in the middle would hide later labels and make the count too small.
int LabelCount(const std::array<const char*, 7>& labels)
{
    int n = 0;
    while (n < int(labels.size()) && labels[n])
        ++n;
    return n;
}

}   // namespace

// Each row is found under its own code, and its labels fit its argument counts: a row out of
// place or a label missing would give the editor a wrong statement.
TEST(ScriptFunctions, RowsSitAtTheirCodesWithALabelForEveryArgument)
{
    const auto table = ScriptFunctions::Table();
    ASSERT_EQ(int(table.size()), ScriptFunctions::kFunctionCount);
    // The codes whose input count may grow. A new function of this sort must be added here, or the
    // comparison with the row's flag fails.
    const std::set<int> variadic{1, 3, 5, 6, 24};
    for (int code = 0; code < ScriptFunctions::kFunctionCount; ++code) {
        SCOPED_TRACE(code);
        const ScriptFunctions::Row* row = ScriptFunctions::Find(code);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->code, code);
        EXPECT_EQ(row->variadic, variadic.count(code) == 1);
        EXPECT_GE(row->category, 0);
        EXPECT_LT(row->category, ScriptFunctions::kCategoryCount);
        EXPECT_EQ(LabelCount(row->inputLabels), row->inputs);
        EXPECT_EQ(LabelCount(row->outputLabels), row->outputs);
        // The %d takes the input's number, so further inputs need no labels of their own: the
        // second shows as "X2 : ".
        if (row->variadic)
            EXPECT_STREQ(row->inputLabels[0], "X%d : ");
    }
}

TEST(ScriptFunctions, NamesAndCategoriesOutsideTheTableFail)
{
    // Reused by all lookups on purpose. For code 79 it still holds "Archiwum" from the row before,
    // so the empty name expected there shows that a failed lookup clears it.
    QString text = QStringLiteral("x");
    struct Case {
        int code;
        bool found;
        const char* name;
        int category;
        const char* categoryName;
    } cases[] = {
        {0, true, "NOP", 2, "Sterujące"},
        {6, true, "Y = X1 or  Xn", 1, "Logiczne"},
        {45, true, "Pobierz z archiwum", 7, "Archiwum"},
        {77, true, "float->int", 10, "Konwersje"},
        {78, true, "Weź z archiwum", 7, "Archiwum"},
        {79, false, "", -1, ""},
        {-1, false, "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ScriptFunctions::FunctionName(c.code, text), c.found);
        EXPECT_EQ(text, QString::fromUtf8(c.name));
        EXPECT_EQ(ScriptFunctions::Category(c.code), c.category);
        if (c.found) {
            EXPECT_TRUE(ScriptFunctions::CategoryName(c.category, text));
            EXPECT_EQ(text, QString::fromUtf8(c.categoryName));
        }
    }
    // The valid categories end at 10, so 11 is the first one past the end.
    EXPECT_FALSE(ScriptFunctions::CategoryName(11, text));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(ScriptFunctions::CategoryName(-1, text));
}
