#pragma once

#include <QString>

namespace skm {

// The two texts of an action's hint "short|long": the short text is the tooltip, the long text
// goes to the status line. A hint without "|" is shown whole in both; the status line is one
// line, so line breaks there become blanks.
struct HintText {
    QString toolTip;
    QString statusText;
};

HintText SplitHint(const QString& hint);

} // namespace skm
