#pragma once

#include <QString>

namespace skm {

// One entry of the update component's status messages 909 to 950.
struct UpdateStatusMessage {
    int number = 0;
    const char* text = "";
    int statuscode = 0;
    int errcode = 0; // the default; 916 and 950 pass their own
};

// The message of a number; an unknown number gives an entry with number 0 and an empty text.
UpdateStatusMessage StatusMessage(int number);

// The text of a number with the argument in place of "%s".
QString StatusText(int number, const QString& argument = {});

// Reports that are no numbered message of the table carry this number.
inline constexpr int UnnumberedStatus = 0;

} // namespace skm
