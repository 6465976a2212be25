#pragma once

#include <QString>
#include <functional>

namespace skm {

// Replaces the tokens "{NAME}" of a control-file path value. The scan keeps one open token: a
// "{" inside an open token is ordinary text; at "}" the upper-cased name goes to tokenValue,
// and a non-empty answer replaces the token with its braces, the scan going on at the first
// inserted character. An empty answer leaves the token as it stands.
QString ReplacePrefixTokens(QString text, const std::function<QString(const QString&)>& tokenValue);

// A directory as a token value, so that "/" and a file name may follow it: "/" is appended
// unless the text ends in one (an empty text stays empty); then a drive path ("C:/...", longer
// than three characters) drops the separator again and every other path gets "." appended.
QString TokenDirectory(const QString& directory);

// Text values: every two-character sequence "\n" becomes one carriage return.
QString ConvertLineBreaks(QString text);

// A path value of the control file as a local path here: backslashes become "/".
QString LocalPath(QString path);

} // namespace skm
