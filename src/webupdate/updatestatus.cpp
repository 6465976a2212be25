/*
 * Maps the update component's status numbers to fixed message records and fills a message's "%s"
 * with a caller's argument. StatusMessage searches the constant table in order and returns a copy
 * of the matching entry. StatusText builds on it, so an unknown number yields an empty text from
 * both.
 */
#include "webupdate/updatestatus.h"

#include <array>

namespace skm {
namespace {

// Numbers run from 909 to 950 with 944 absent, so StatusMessage(944) gives the empty default
// entry. 913 and 917 carry the same text and the same codes. Only texts with "%s" use an argument.
constexpr std::array Messages = {
    UpdateStatusMessage{909, "Download update file : ", 0, 0},
    UpdateStatusMessage{910, "Download update files ?", 0, 0},
    UpdateStatusMessage{911, "Shutdown application to update executable files ?", 0, 0},
    UpdateStatusMessage{912, "Equal source and target files : %s", 10, 3},
    UpdateStatusMessage{913, "File not found : %s", 2, 1},
    UpdateStatusMessage{914, "Zero length source file : %s", 10, 2},
    UpdateStatusMessage{915, "Download : %s", 3, 0},
    UpdateStatusMessage{916, "Http status : %s", 6, 0},
    UpdateStatusMessage{917, "File not found : %s", 2, 1},
    UpdateStatusMessage{918, "Checking for Internet connection", 3, 0},
    UpdateStatusMessage{919, "Prompt to open new Internet connection", 3, 0},
    UpdateStatusMessage{920, "Opening Internet connection", 3, 0},
    UpdateStatusMessage{921, "Found open Internet connection", 3, 0},
    UpdateStatusMessage{922, "Cannot open Internet connection", 1, 0},
    UpdateStatusMessage{923, "Connect to host : %s", 3, 3},
    UpdateStatusMessage{924, "Cannot connect to FTP host : %s", 1, 0},
    UpdateStatusMessage{925, "Update control file not found", 2, 0},
    UpdateStatusMessage{926, "Update control file found", 3, 0},
    UpdateStatusMessage{927, "Invalid signature in update control file", 11, 4},
    UpdateStatusMessage{928, "Date based update found", 3, 0},
    UpdateStatusMessage{929, "New version found : %s", 5, 0},
    UpdateStatusMessage{930, "No new version found", 4, 0},
    UpdateStatusMessage{931, "Checksum based update found", 3, 0},
    UpdateStatusMessage{932, "File size based update found", 3, 0},
    UpdateStatusMessage{933, "Version based update found", 3, 0},
    UpdateStatusMessage{934, "Found message instruction", 3, 0},
    UpdateStatusMessage{935, "Found HTML dialog instruction", 7, 0},
    UpdateStatusMessage{936, "Found query instruction", 3, 0},
    UpdateStatusMessage{937, "Found whatsnew instruction", 12, 0},
    UpdateStatusMessage{938, "Whatsnew not accepted", 14, 0},
    UpdateStatusMessage{939, "Found license agreement instruction", 13, 0},
    UpdateStatusMessage{940, "License agreement not accepted", 15, 0},
    UpdateStatusMessage{941, "Found URL redirection instruction", 3, 0},
    UpdateStatusMessage{942, "Found URL show instruction", 3, 0},
    UpdateStatusMessage{943, "Found file update instruction", 3, 0},
    UpdateStatusMessage{945, "Download update : %s", 3, 0},
    UpdateStatusMessage{946, "Cannot download update file : %s", 2, 0},
    UpdateStatusMessage{947, "Error decompressing CAB file : %s", 8, 0},
    UpdateStatusMessage{948, "Finished processing update control file", 3, 0},
    UpdateStatusMessage{949, "Closed Internet connection", 3, 0},
    UpdateStatusMessage{950, "Failed to spawn updater process : %s", 9, 0},
};

} // namespace

// Linear search; the copy's text points at a string literal, so it stays valid for the whole run
// of the program.
UpdateStatusMessage StatusMessage(int number) {
    for (const UpdateStatusMessage& message : Messages)
        if (message.number == number)
            return message;
    return {};
}

// Only the first "%s" is replaced, by the argument as given: StatusText(913, "a.cab") gives "File
// not found : a.cab". A text without "%s" ignores the argument, and a missing argument leaves an
// empty gap.
QString StatusText(int number, const QString& argument) {
    QString text = QString::fromUtf8(StatusMessage(number).text);
    const qsizetype at = text.indexOf(QLatin1String("%s"));
    if (at >= 0)
        text.replace(at, 2, argument);
    return text;
}

} // namespace skm
