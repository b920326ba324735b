#pragma once
#include <QString>

class QWidget;

// Every message box of the program goes through here and on to UiServices, which tests replace to
// answer it. The style and answer numbers are those the program's code has always used.
class Prompt {
public:
    enum Style : unsigned {
        Ok = 0x0,
        OkCancel = 0x1,
        AbortRetryIgnore = 0x2,
        YesNoCancel = 0x3,
        YesNo = 0x4,
        RetryCancel = 0x5,
        IconError = 0x10,
        IconQuestion = 0x20,
        IconWarning = 0x30,
        IconInformation = 0x40,
    };
    enum Answer { AnswerOk = 1, AnswerCancel = 2, AnswerAbort = 3, AnswerRetry = 4, AnswerIgnore = 5,
                  AnswerYes = 6, AnswerNo = 7 };

    struct Request {
        QString text;
        QString caption;
        unsigned style = 0;
        QWidget* parent = nullptr;   // null: the active window
    };

    // Shows the box (modal, Polish buttons) and returns the answer. With no caption the program's
    // name is used.
    static int Show(const QString& text, unsigned style = Ok | IconWarning, const QString& caption = QString(),
                    QWidget* parent = nullptr);
    // The real box, whatever services are in force (what the program's own UiServices shows).
    static int ShowBox(const Request& request);
};
