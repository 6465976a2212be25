#pragma once

#include <QString>
#include <QStringList>

namespace skm {

// The program's user settings as the running program holds them. ProxyPassWd lives here and
// in the system keyring, never in a file.
struct ProgramSettings {
    bool AssociateFiles = true; // "Settings"/"SKM-File"
    QString PrinterName;        // "Settings"/"Printer"
    QString UpdateAddress;      // "WebUpdate"/"URL"
    bool AutoUpdate = false;    // "WebUpdate"/"Auto-Update"
    int DialUpChoice = 0;       // "WebUpdate"/"Connection", 0 to 4, -1 for none
    bool UseProxy = false;      // "WebUpdate"/"UseProxy"
    QString ProxyHost;          // "Proxy"/"Name"
    QString ProxyUser;          // "Proxy"/"User"
    QString ProxyPassWd;        // "Proxy"/"PassWd" is always written empty

    bool operator==(const ProgramSettings&) const = default;
};

// The address of the update control file when the settings name none: the build's update host
// followed by "/Support/Download/WebUpdate/skm.inf".
QString DefaultUpdateAddress();

// The five dial-up choices, by index.
const QStringList& DialUpChoices();

} // namespace skm
