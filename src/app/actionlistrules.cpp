/*
 * Maps a snapshot of the main window state to enabled flags. It owns the counter that spaces out
 * the costly tree check between evaluations.
 */
#include "app/actionlistrules.h"

namespace skm {

namespace {

// The three format exports always follow the general export flag, on both return paths.
void TakeExportStateForAll(ActionEnabling& result) {
    result.extrasExportXls = result.extrasExport;
    result.extrasExportDoc = result.extrasExport;
    result.extrasExportHtml = result.extrasExport;
}

} // namespace

ActionEnabling ActionListRules::Evaluate(const MainWindowState& state,
                                         const std::function<bool()>& treeCheck) {
    ActionEnabling result;
    // All other flags keep their false defaults.
    if (state.compareRunning) {
        // Everything that could interfere with the running compare stays off.
        result.extraCompare = false;
        TakeExportStateForAll(result);
        return result;
    }

    // The counter is raised before the test, so the start value 4 lets the first call run the
    // check, and after that every fifth call does. It does not advance while a compare runs.
    ++m_treeCheckCounter;
    if (m_treeCheckCounter == 5) {
        m_treeCheckCounter = 0;
        result.extraCompare = treeCheck();
    }

    const bool childActive = state.activeChild != ChildKind::None;
    result.fileClose = childActive;
    result.fileSave = childActive;
    result.saveButton = result.fileSave;
    result.helpWebUpdate = !state.updateRunning;

    const bool compare = state.activeChild == ChildKind::Compare;
    result.extrasExport = compare;
    result.filePrint = compare || state.activeChild == ChildKind::Log;
    result.extraRefresh = compare || state.activeChild == ChildKind::Browser;
    // A line count of 0, or -1 for no compare window, keeps the log action off.
    result.extrasLogfile = compare && state.activeLogLineCount > 0;

    TakeExportStateForAll(result);
    return result;
}

} // namespace skm
