#pragma once

#include <QByteArrayView>
#include <optional>

namespace skm {

// Where JSON text breaks the grammar, and whether it merely ends too early.
struct JsonSyntaxFault {
    bool truncated = false; // the text ends inside the document
    qsizetype offset = 0;   // the byte at which the fault was seen
};

// Checks in one pass, without building anything, that `text` is one JSON object or array (an
// optional UTF-8 byte order mark and white space around it), with UTF-8 strings and at most
// kJsonNestingLimit levels. Escapes other than the standard ones stand for the character
// itself, as Qt's reader takes them. Empty when the text is well formed.
inline constexpr int kJsonNestingLimit = 1024;
std::optional<JsonSyntaxFault> FindJsonSyntaxFault(QByteArrayView text);

} // namespace skm
