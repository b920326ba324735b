#pragma once
#include "platform/UiServices.h"
#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

// Replaces the program's UI services for its life span: answers the message boxes with the prompt
// function and the dialogs of the types it was given answers for; whatever it has no answer for
// goes on to the services it replaced (the program's own: real boxes, exec(), show()).
class TestUi : public UiServices {
public:
    using PromptAnswer = std::function<int(const ::Prompt::Request&)>;
    using ModalAnswer = std::function<int(QDialog&)>;

    explicit TestUi(PromptAnswer prompt = {}) : prompt_(std::move(prompt)) {}
    TestUi(const TestUi&) = delete;
    TestUi& operator=(const TestUi&) = delete;

    // An empty function passes the boxes on again.
    void OnPrompt(PromptAnswer prompt) { prompt_ = std::move(prompt); }
    // Every dialog run modally (after the typed answers below did not take it); empty passes on.
    void OnModal(ModalAnswer modal) { modal_ = std::move(modal); }
    // The dialogs of type D: the answer gets the real dialog, sets its widgets and returns its result.
    template <class D>
    void OnDialog(std::function<int(D&)> answer)
    {
        typed_.push_back([answer = std::move(answer)](QDialog& dialog) -> std::optional<int> {
            if (D* d = dynamic_cast<D*>(&dialog))
                return answer(*d);
            return std::nullopt;
        });
    }

    // The dialogs of type D run as the program's own services run them (their exec(), with its
    // set-up), the steps taken once they are up: the steps work the real widgets and end the dialog
    // with its buttons or keys. One the steps leave open is cancelled, so that no test hangs on it.
    template <class D>
    void RunDialog(std::function<void(D&)> steps)
    {
        OnDialog<D>([steps = std::move(steps)](D& dialog) {
            // Posted right before the dialog's own loop starts, so taken inside it.
            QTimer::singleShot(0, &dialog, [&dialog, steps] {
                if (!dialog.isVisible())
                    return;   // ended without showing
                steps(dialog);
                if (dialog.isVisible())
                    dialog.reject();
            });
            return dialog.exec();
        });
    }

    // The windows of type D shown without a loop of their own: the answer gets the real window,
    // which it ends (done()) or leaves; an untaken window is shown by the services replaced.
    template <class D>
    void OnShow(std::function<void(D&)> answer)
    {
        shown_.push_back([answer = std::move(answer)](QDialog& window) {
            if (D* d = dynamic_cast<D*>(&window)) {
                answer(*d);
                return true;
            }
            return false;
        });
    }

    // Every pop-up menu: the answer gets the real menu and gives the action to choose (null: none);
    // empty passes on.
    using MenuAnswer = std::function<QAction*(QMenu&)>;
    void OnMenu(MenuAnswer menu) { menu_ = std::move(menu); }

    int Prompt(const ::Prompt::Request& request) override
    {
        return prompt_ ? prompt_(request) : scope_.Previous().Prompt(request);
    }
    int RunModal(QDialog& dialog) override
    {
        for (const auto& typed : typed_)
            if (std::optional<int> result = typed(dialog))
                return *result;
        return modal_ ? modal_(dialog) : scope_.Previous().RunModal(dialog);
    }
    QAction* RunMenu(QMenu& menu, const QPoint& at) override
    {
        return menu_ ? menu_(menu) : scope_.Previous().RunMenu(menu, at);
    }
    void Show(QDialog& window) override
    {
        for (const auto& shown : shown_)
            if (shown(window))
                return;
        scope_.Previous().Show(window);
    }

private:
    PromptAnswer prompt_;
    ModalAnswer modal_;
    MenuAnswer menu_;
    std::vector<std::function<std::optional<int>(QDialog&)>> typed_;
    std::vector<std::function<bool(QDialog&)>> shown_;
    Scope scope_ { *this };   // last: in force only while the answers above exist
};
