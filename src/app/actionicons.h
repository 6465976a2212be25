#pragma once

#include <QIcon>
#include <QString>

namespace skm {

// The image of a main window action (by action name), drawn in code so the program needs no
// icon theme; an empty icon for actions without an image.
QIcon ActionIcon(const QString& actionName);

} // namespace skm
