#pragma once
#include "common/ByteFixture.h"
#include "common/TestUi.h"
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

// Answers the dialogs of type T for its life span: the answer works the real dialog, shown, and ends
// it with its buttons; a dialog of another kind fails the test and is cancelled.
template <typename T> class ModalAnswer : public TestUi {
public:
    explicit ModalAnswer(std::function<void(T*)> answer)
    {
        RunDialog<T>([answer = std::move(answer)](T& dialog) { answer(&dialog); });
        OnModal([](QDialog& other) {
            ADD_FAILURE() << "no modal dialog of the expected kind: " << other.metaObject()->className();
            return int(QDialog::Rejected);
        });
    }
};

}   // namespace ElementTest
