#pragma once

#include "app/childkind.h"

class QTreeWidgetItem;

namespace skm {

class TMainForm;

// Implemented by every MDI child window of the main window (browser, compare and log windows),
// so that the main window can apply its action rules and tree selection without knowing the
// window classes. The main window looks for it on the widget inside a QMdiSubWindow first,
// then on the sub-window itself.
class MdiChildInfo {
public:
    virtual ~MdiChildInfo() = default;

    virtual ChildKind kind() const = 0;
    // Lines in the compare window's log; other windows have none.
    virtual int LogLineCount() const { return -1; }
    // A browser window shows the details of the table or procedure node selected in the
    // connection tree (the node's grandparent is this window's connection node).
    virtual void TableTreeChange(TMainForm* mainForm, QTreeWidgetItem* node) {
        (void)mainForm;
        (void)node;
    }
    // "Snapshot speichern...": a browser window writes the snapshot of its connection.
    virtual void SaveSnapshot() {}
};

} // namespace skm
