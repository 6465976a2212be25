#pragma once

#include <QByteArrayView>
#include <optional>
#include <utility>
#include <vector>

namespace skm {

// Where JSON text breaks the grammar, and whether it merely ends too early.
struct JsonSyntaxFault {
    bool truncated = false; // the text ends inside the document
    qsizetype offset = 0;   // the byte at which the fault was seen
};

// Where the objects and arrays of the outer levels of a text end, noted while the text is
// checked, so that a reader can step over a long list without reading through it again.
class JsonContainerEnds {
public:
    static constexpr qsizetype kDepth = 4; // the document is level 1

    void start(const char* text) {
        m_text = text;
        m_ends.clear();
    }
    // Notes a container that opens at `offset`; gives the slot for its end.
    std::size_t opened(qsizetype offset) {
        m_ends.emplace_back(offset, -1);
        return m_ends.size() - 1;
    }
    void closed(std::size_t slot, qsizetype end) { m_ends[slot].second = end; }

    // The byte after the container that opens at `open`; null when it was not noted.
    const char* endOf(const char* open) const;

private:
    const char* m_text = nullptr;
    std::vector<std::pair<qsizetype, qsizetype>> m_ends; // by offset of the opening bracket
};

// Checks in one pass, without building anything, that `text` is one JSON object or array (an
// optional UTF-8 byte order mark and white space around it), with UTF-8 strings and at most
// kJsonNestingLimit levels. Escapes other than the standard ones stand for the character
// itself, as Qt's reader takes them. Empty when the text is well formed. With `ends`, notes
// the ends of the outer containers there.
inline constexpr int kJsonNestingLimit = 1024;
std::optional<JsonSyntaxFault> FindJsonSyntaxFault(QByteArrayView text,
                                                   JsonContainerEnds* ends = nullptr);

} // namespace skm
