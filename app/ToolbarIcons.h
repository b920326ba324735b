#pragma once
#include <QIcon>

// The pictures of the toolbar buttons (16 by 15 pixels), drawn here for this program, and the
// program's own icon.
class ToolbarIcons {
public:
    static constexpr int kWidth = 16;
    static constexpr int kHeight = 15;

    // The button picture of a command id; a null icon for an id without one.
    static QIcon For(int commandId);
    static QIcon ProgramIcon();
};
