#pragma once

#include "app/childkind.h"

namespace skm {

// The part of the main window's state that decides which actions are available.
struct MainWindowState {
    bool compareRunning = false;
    bool updateRunning = false;
    ChildKind activeChild = ChildKind::None;
    // LogLineCount of the active child; only a compare window has a meaningful value.
    int activeLogLineCount = -1;
};

} // namespace skm
