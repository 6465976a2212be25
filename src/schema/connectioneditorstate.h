#pragma once

#include <QString>

namespace skm {

// What the connection editor shows and returns, without the widgets: which source is chosen,
// the data-link file text and the connection-string text.
struct ConnectionEditorState {
    bool useDataLinkFile = true;
    QString dataLinkFile;
    QString connectionString;
};

// The editor's start for an initial string: a string that begins with exactly "FILE NAME=" shows
// its file (at most 260 characters; without its folder when that is the data-link folder); any
// other string is shown as a connection string.
ConnectionEditorState ConnectionEditorStateFor(const QString& initial);

// The editor's result after OK: the connection string text, or a "FILE NAME=" reference to the
// data-link file (a bare name lies in the data-link folder), or the empty text without a file.
QString ConnectionEditorResult(const ConnectionEditorState& state);

} // namespace skm
