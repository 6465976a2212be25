#pragma once

#include <optional>

namespace skm {

// Enabled states computed by one evaluation of the action rules. ExtraCompare is decided only
// when the tree check ran (or a compare runs); otherwise it keeps its current state.
struct ActionEnabling {
    std::optional<bool> extraCompare;
    bool fileClose = false;
    bool fileSave = false;
    bool saveButton = false;
    bool helpWebUpdate = false;
    bool extrasExport = false;
    bool filePrint = false;
    bool extraRefresh = false;
    bool extrasLogfile = false;
    bool extrasExportXls = false;
    bool extrasExportDoc = false;
    bool extrasExportHtml = false;
};

} // namespace skm
