#pragma once
#include "common/ByteFixture.h"
#include "common/UiDrive.h"
#include "screens/Tav_Anim.h"
#include <QApplication>
#include <QByteArray>
#include <functional>
#include <gtest/gtest.h>

// What the element tests share: one record read and written, conditions made in code, and the answer
// to the modal dialog an element's menu opens.
namespace ElementTest {

// Reads the element's record (after its type code) in the given file version.
template <typename E> int Load(E& element, const QByteArray& bytes, int32_t version, bool* atEnd = nullptr)
{
    element.SetFileVersion(version);
    return ReadFrom(bytes, [&](Archive& ar) { return element.Load(ar); }, atEnd);
}

template <typename E> QByteArray Save(E& element)
{
    return WriteWith([&](Archive& ar) { EXPECT_EQ(element.Save(ar), 1); });
}

inline Tav_Anim Condition(Adres point, int op, int32_t value, COLORREF colour, int blink, int drawFlag = 1)
{
    Tav_Anim condition;
    condition.SetPoint(point);
    condition.SetOperator1(op);
    condition.SetValue1(value);
    condition.SetColour(colour);
    condition.SetBlink(blink);
    condition.SetDrawFlag(drawFlag);
    return condition;
}

template <typename E> void AddCondition(E& element, const Tav_Anim& condition)
{
    element.Animations().GetOrCreate().AddTail(new Tav_Anim(condition));
}

// Answers the next modal dialog once it is up; another kind of dialog fails the test and is closed.
template <typename T> void AnswerModal(std::function<void(T*)> answer)
{
    UiDrive::WhenModalUp([answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog) {
            ADD_FAILURE() << "no modal dialog of the expected kind";
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        answer(dialog);
    });
}

}   // namespace ElementTest
