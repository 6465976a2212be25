#pragma once

#include <QString>

namespace skm {

// The short German description of a connection, shown in the information bars of the browser
// and compare windows and, as a one-line title, in captions and the connection tree.
struct ConnectionDescription {
    QString typeText;
    QString infoCaption;
    QString infoText; // may hold two lines separated by CR LF
};

// Reads the Provider, Data Source and Initial Catalog entries of the string as it stands (a
// "FILE NAME=" reference is not expanded) and classifies by the provider. An unknown or missing
// provider gives three empty texts. Never fails; never contains a password.
ConnectionDescription DescribeConnection(const QString& connectionString);

// As DescribeConnection, but a "FILE NAME=" reference is described by the connection string
// its data-link file holds (with the reference's other entries); a file that cannot be read
// gives the description of the string as it stands. Never fails.
ConnectionDescription DescribeConnectionExpanded(const QString& connectionString);

// type text + "; " + info caption + info text, every CR LF replaced by "-".
QString ConnectionTitle(const ConnectionDescription& description);
QString ConnectionTitle(const QString& connectionString);

} // namespace skm
