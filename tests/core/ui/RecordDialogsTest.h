#pragma once
#include "BazaTestDocument.h"
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs the dialog modally; the steps act on it once it is open and end it with OK or Cancel (a
// dialog they leave open is a failure, and is cancelled so that the test goes on).
[[maybe_unused]] int RunRecordDialog(QDialog& dialog, const std::function<void()>& steps)
{
    QTimer::singleShot(0, &dialog, [&dialog, steps] {
        steps();
        if (dialog.isVisible()) {
            ADD_FAILURE() << "the dialog is still open";
            dialog.reject();
        }
    });
    return dialog.exec();
}

}   // namespace
