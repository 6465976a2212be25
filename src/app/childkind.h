#pragma once

namespace skm {

// The class of an MDI child window as far as the main window's action rules care.
enum class ChildKind {
    None,    // no MDI child is active
    Browser, // database browser window (TMDIChild)
    Compare, // compare window (TMDICompWin)
    Log,     // log window (TMDILogForm)
    Other,   // any other MDI child
};

} // namespace skm
