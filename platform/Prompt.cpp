/*
 * Turns a text and a packed style number into a modal message box and the answer number of the
 * button pressed. Show fills in the caption and hands the request to the current UiServices;
 * ShowBox builds the Qt box itself and maps its button back to an answer.
 */
#include "Prompt.h"
#include "EventWaits.h"
#include "UiServices.h"
#include "WindowParents.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {
struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};
}

int Prompt::Show(const QString& text, unsigned style, const QString& caption, QWidget* parent)
{
    // Waiting here covers whichever services answer; a direct call to ShowBox skips it.
    EventWaits::WaitWhileMenuOpen();
    return UiServices::Get().Prompt(Request{text, caption.isEmpty() ? QStringLiteral("Vitrel2") : caption, style, parent});
}

int Prompt::ShowBox(const Request& request)
{
    const unsigned style = request.style;
    QMessageBox box(WindowParents::ForModal(request.parent));
    box.setWindowTitle(request.caption);
    // The program's texts end their lines with CR LF or LF CR, each one break in a Windows box.
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1String("\n\r"), QLatin1String("\n"));
    box.setText(text);
    // The icon is one value in the high four bits, not separate flags: 0x34 gives 0x30, a warning,
    // with 0x4, Yes and No.
    switch (style & 0xF0) {
    case IconError: box.setIcon(QMessageBox::Critical); break;
    case IconQuestion: box.setIcon(QMessageBox::Question); break;
    case IconWarning: box.setIcon(QMessageBox::Warning); break;
    case IconInformation: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    std::vector<ButtonSpec> buttons;
    switch (style & 0x0F) {
    case OkCancel: buttons = {{QMessageBox::Ok, AnswerOk}, {QMessageBox::Cancel, AnswerCancel}}; break;
    case AbortRetryIgnore:
        buttons = {{QMessageBox::Abort, AnswerAbort}, {QMessageBox::Retry, AnswerRetry}, {QMessageBox::Ignore, AnswerIgnore}};
        break;
    case YesNoCancel:
        buttons = {{QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}, {QMessageBox::Cancel, AnswerCancel}};
        break;
    case YesNo: buttons = {{QMessageBox::Yes, AnswerYes}, {QMessageBox::No, AnswerNo}}; break;
    case RetryCancel: buttons = {{QMessageBox::Retry, AnswerRetry}, {QMessageBox::Cancel, AnswerCancel}}; break;
    // Ok and the unlisted values 6 to 15 land here, so the list is never empty and front() below
    // is valid.
    default: buttons = {{QMessageBox::Ok, AnswerOk}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const auto& b : buttons)
        set |= b.button;
    box.setStandardButtons(set);
    box.setDefaultButton(buttons.front().button);
    if (set & QMessageBox::Cancel)
        box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    auto clicked = box.standardButton(box.clickedButton());
    for (const auto& b : buttons)
        if (b.button == clicked)
            return b.answer;
    // Reached when the clicked button matches no entry: YesNoCancel then gives 2, YesNo 7 and a
    // lone OK 1.
    return (set & QMessageBox::Cancel) ? AnswerCancel : (set & QMessageBox::No) ? AnswerNo : AnswerOk;
}
