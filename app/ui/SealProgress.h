#pragma once
#include <QString>

class QWidget;
class TpLogIn;

// A save waits here for the passwords whose hashes still run on the worker threads. The window
// keeps painting meanwhile (what the operator types waits for the save); a wait of more than half
// a second shows a progress dialog.
class SealProgress {
public:
    static const QString kLabel;
    static constexpr int kShowAfterMs = 500;

    // Begins the hashes not begun yet and returns once every pending password of the section is
    // hashed, so that the save only collects them.
    static void Wait(TpLogIn& section, QWidget* parent, int showAfterMs = kShowAfterMs);
};
