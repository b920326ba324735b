#pragma once
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

// Answers the next modal dialog of type T once it is on top (polled from the event loop, so the
// answer may open or close further dialogs). Answers for different types may wait side by side.
template <class T>
void AnswerModal(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
}
