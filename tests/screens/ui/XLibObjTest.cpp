/*
 * Tests the choice of a library symbol, from the tree of classes and objects to the symbol created
 * from the selection. One number on each tree node carries the meaning: a class holds its index,
 * an object holds 2002 plus its type, and -1 means that nothing is selected. Selection and preview
 * are checked without the modal loop, OK and Cancel with it. Where ChooseNew makes the dialog
 * itself, a driver or an answer is registered in advance by dialog type.
 */
#include "common/TestUi.h"
#include "screens/TestElementHost.h"
#include "screens/Tav_LibObj.h"
#include "screens/ui/LibObjForm.h"
#include "screens/ui/XLibObj.h"
#include "symbols/CV2grafLib.h"
#include "symbols/MGrafBtn.h"
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// exec blocks, so the driver is queued first and runs once the modal loop turns. If it leaves the
// picker open, the picker is rejected, and a click that did not work ends in a failed check
// instead of a hang.
int RunPicker(XLibObj& picker, std::function<void()> drive)
{
    // With the picker as context object, Qt drops the call if the picker is destroyed first.
    QTimer::singleShot(0, &picker, [&picker, drive] {
        EXPECT_EQ(QApplication::activeModalWidget(), &picker);
        drive();
        if (picker.isVisible())
            picker.reject();
    });
    return picker.exec();
}

}   // namespace

TEST(LibObjForm, TheTreeHoldsEveryClassWithItsTypesInTypeOrder)
{
    CV2grafLib lib;
    const LibObjForm::Node root = LibObjForm::BuildTree(lib);
    EXPECT_EQ(root.text, QStringLiteral("Obiekty graficzne Vitrel2"));
    EXPECT_EQ(root.data, 0);
    // Must be fatal: the loop below uses the child index to read the two lists of six expected
    // entries.
    ASSERT_EQ(root.children.size(), 6u);
    const QStringList classes{QStringLiteral("Mierniki"), QStringLiteral("Rury"), QStringLiteral("Symbole"),
                              QStringLiteral("Zbiorniki"), QStringLiteral("Urządzenia"), QStringLiteral("Przełączniki")};
    // The type numbers of each class, in the order shown.
    const std::vector<std::vector<int>> types{{0, 1, 22}, {2, 3, 4, 16}, {5, 6, 7, 8, 15, 17},
                                              {9, 10}, {11, 12, 18, 19, 20, 21}, {13, 14}};
    int objects = 0;
    for (size_t i = 0; i < root.children.size(); ++i) {
        const LibObjForm::Node& node = root.children[i];
        EXPECT_EQ(node.text, classes[int(i)]);
        EXPECT_EQ(node.data, int(i));
        std::vector<int> shown;
        for (const LibObjForm::Node& object : node.children) {
            // Takes the offset off again: 2013 is type 11.
            shown.push_back(object.data - 2002);
            EXPECT_EQ(object.text, ObjectTable::ObjectName(object.data - 2002));
            EXPECT_TRUE(object.children.empty());
        }
        EXPECT_EQ(shown, types[i]) << node.text.toStdString();
        objects += int(node.children.size());
    }
    // 3 + 4 + 6 + 2 + 6 + 2, so each type from 0 to 22 appears once.
    EXPECT_EQ(objects, 23);
    EXPECT_EQ(root.children[4].children[0].text, QStringLiteral("Silnik 1"));
    EXPECT_EQ(root.children[4].children[0].data, 2013);
}

TEST(LibObjForm, SelectedDataMeansAnObjectTypeOnlyFromTheObjects)
{
    // 0 and 5 are class numbers, below the object range, and have no preview. 2004 lies in it and
    // gives 2004 - 2002 = 2.
    EXPECT_EQ(LibObjForm::PreviewType(0), -1);
    EXPECT_EQ(LibObjForm::PreviewType(5), -1);
    EXPECT_EQ(LibObjForm::PreviewType(2004), 2);
    // For a selection that is no object the test asks just for a negative type and not for a
    // particular one.
    EXPECT_LT(LibObjForm::ObjectType(LibObjForm::kNothing), 0);
    EXPECT_LT(LibObjForm::ObjectType(4), 0);
    EXPECT_EQ(LibObjForm::ObjectType(2024), 22);
}

TEST(XLibObj, OpensCollapsedWithNothingSelectedAndPreviewsTheSelectedType)
{
    XLibObj picker;
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Wybierz Objekt ..."));
    QTreeWidget* tree = picker.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
    EXPECT_EQ(tree->currentItem(), nullptr);
    // The value cannot be 0 here, since 0 already belongs to the root and to the first class.
    EXPECT_EQ(picker.GetSelectedData(), -1);
    EXPECT_EQ(picker.Preview()->GetObjType(), -1);
    EXPECT_EQ(picker.ItemOf(2013)->text(0), QStringLiteral("Silnik 1"));
    EXPECT_EQ(picker.ItemOf(2013)->parent()->text(0), QStringLiteral("Urządzenia"));

    // Class 1 is used because 0 would not name one item: the root and "Mierniki" both carry it.
    tree->setCurrentItem(picker.ItemOf(1));
    EXPECT_EQ(picker.GetSelectedData(), 1);
    // Selecting a class keeps the preview empty; the object selected next fills it.
    EXPECT_EQ(picker.Preview()->GetObjType(), -1);
    tree->setCurrentItem(picker.ItemOf(2004));
    EXPECT_EQ(picker.Preview()->GetObjType(), 2);
    EXPECT_EQ(picker.GetObjectType(), 2);
}

TEST(XLibObj, OkGivesTheSelectedTypeAndCancelNothing)
{
    TestElementHost host;
    {
        XLibObj picker;
        const int result = RunPicker(picker, [&] {
            picker.Tree()->setCurrentItem(picker.ItemOf(2013));
            picker.OkButton()->click();
        });
        EXPECT_EQ(result, QDialog::Accepted);
        // 2013 - 2002.
        EXPECT_EQ(picker.GetObjectType(), 11);
    }
    {
        // A class selected: a symbol without a type.
        XLibObj picker;
        RunPicker(picker, [&] {
            picker.Tree()->setCurrentItem(picker.ItemOf(3));
            picker.OkButton()->click();
        });
        EXPECT_LT(picker.GetObjectType(), 0);
    }
    // The insert command's function: through the real dialog (chosen, then closed), and through a
    // test's answer.
    {
        bool choose = true;
        TestUi real;
        // ChooseNew creates the picker itself, so the driver is registered by type. It captures
        // the flag by reference, and changing the flag turns the next run into a closed dialog.
        real.RunDialog<XLibObj>([&choose](XLibObj& picker) {
            if (!choose) {
                picker.close();
                return;
            }
            picker.Tree()->setCurrentItem(picker.ItemOf(2002 + 9));
            picker.OkButton()->click();
        });
        std::unique_ptr<Tav_LibObj> chosen = XLibObj::ChooseNew();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetObjectType(), 9);
        // The options and the facade show that the symbol was set up for its type and did not just
        // receive the number.
        EXPECT_EQ(chosen->GetOptionCnt(), 3);
        ASSERT_NE(chosen->Facade(), nullptr);

        choose = false;
        EXPECT_EQ(XLibObj::ChooseNew(), nullptr);
    }

    TestUi ui;
    bool ok = true;
    // Here the handler's return value is the dialog's result, so no OK click is needed; the
    // selection is made directly on the picker.
    ui.OnDialog<XLibObj>([&](XLibObj& picker) {
        picker.SelectObjectType(13);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
    EXPECT_EQ(XLibObj::ChooseNew()->GetObjectType(), 13);
    ok = false;
    EXPECT_EQ(XLibObj::ChooseNew(), nullptr);
}

TEST(XLibObj, ThePreviewDrawsTheType)
{
    XLibObj picker;
    picker.show();
    MGrafBtn* preview = picker.Preview();
    // Renders the widget into an image, so the test reads what was painted without looking at the
    // screen.
    auto grab = [&] { return preview->grab().toImage(); };
    // Taken before the selection, as the picture of the preview without a type.
    const QImage empty = grab();
    picker.Tree()->setCurrentItem(picker.ItemOf(2002 + 15));   // "Elipsa"
    const QImage ellipse = grab();
    // Grey field without a type; the ellipse's dark blue body in the middle with one.
    const QPoint middle(preview->width() / 2, preview->height() / 2);
    EXPECT_EQ(empty.pixelColor(middle), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(ellipse.pixelColor(middle), QColor(0x00, 0x00, 0x80));
}
