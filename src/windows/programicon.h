#pragma once

#include <QPixmap>

namespace skm {

// The program's icon, drawn at the asked size: two database drums side by side with a
// compare arrow between them.
QPixmap ProgramIcon(int size);

} // namespace skm
