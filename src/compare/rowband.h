#pragma once

namespace skm {

// Data rows of the result grid alternate colours by their position (not by their content):
// the first data row in the tooltip background colour, the second in the window colour, ...
enum class RowBand { Info, Window };

inline RowBand BandOfPosition(int dataRow) {
    return dataRow % 2 == 0 ? RowBand::Info : RowBand::Window;
}

} // namespace skm
