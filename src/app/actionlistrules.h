#pragma once

#include "app/actionenabling.h"
#include "app/mainwindowstate.h"

#include <functional>

namespace skm {

// The enabling rules of the main window's action list. They run very often, so the walk over
// the connection tree is made only on every fifth evaluation; the counter starts at 4 so that
// the first evaluation already makes it.
class ActionListRules {
public:
    // treeCheck walks the connection tree (removing a third tick) and tells whether exactly two
    // connection nodes are ticked; it is called only when the counter reaches 5.
    ActionEnabling Evaluate(const MainWindowState& state, const std::function<bool()>& treeCheck);

    int TreeCheckCounter() const { return m_treeCheckCounter; }
    void SetTreeCheckCounter(int value) { m_treeCheckCounter = value; }

private:
    int m_treeCheckCounter = 4;
};

} // namespace skm
