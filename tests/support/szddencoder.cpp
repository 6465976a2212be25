/*
 * Produces SZDD-compressed bytes with a plain brute-force LZ search, as input for the expansion
 * under test. EncodeSzdd writes a 14-byte header: an 8-byte signature, the byte 'A', the stored
 * character and the little-endian 32-bit size. Groups of up to eight items follow, each group led
 * by a flag byte. At every input position it asks LongestMatch for a reference into a 4096-byte
 * window, which it updates byte by byte exactly as the decoder will.
 */
#include "szddencoder.h"

namespace skm::test {
namespace {

constexpr int WindowSize = 4096;
constexpr int MinMatch = 3;
constexpr int MaxMatch = 18;

struct Match {
    int position = 0;
    int length = 0;
};

// The longest reference at the input position `at`, reading the window as the decoder will,
// bytes written during the copy included.
Match LongestMatch(const QByteArray& window, int writePosition, const QByteArray& data, int at) {
    Match best;
    const int limit = std::min<int>(MaxMatch, data.size() - at);
    for (int position = 0; position < WindowSize; ++position) {
        int length = 0;
        while (length < limit) {
            const int source = (position + length) % WindowSize;
            const int ahead = (source - writePosition + WindowSize) % WindowSize;
            // A source byte that this copy has already written lies ahead bytes past the write
            // position, so it is read from the input instead of the window. Example: writePosition
            // 100, position 99 holding 'a', input "aaaa". Step 0 reads window[99]. Step 1 has
            // source 100 and ahead 0 < 1, so it reads data[at], and the run grows to four.
            const char value = ahead < length ? data.at(at + ahead) : window.at(source);
            if (value != data.at(at + length))
                break;
            ++length;
        }
        if (length > best.length)
            best = {position, length};
        // The first full-length match ends the search, and strict > lets earlier positions win
        // ties.
        if (best.length == limit)
            break;
    }
    return best;
}

} // namespace

QByteArray EncodeSzdd(const QByteArray& data, char missingCharacter, bool literalsOnly) {
    QByteArray out("SZDD\x88\xF0\x27\x33", 8);
    out.append('A');
    out.append(missingCharacter);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((data.size() >> shift) & 0xFF));

    QByteArray window(WindowSize, ' ');
    // Writing starts 16 bytes before the end of the window, matching the decoder's start.
    int writePosition = WindowSize - 16;
    int at = 0;
    while (at < data.size()) {
        const qsizetype flagIndex = out.size();
        out.append('\0');
        unsigned char flags = 0;
        for (int item = 0; item < 8 && at < data.size(); ++item) {
            const Match match =
                literalsOnly ? Match{} : LongestMatch(window, writePosition, data, at);
            int length = 1;
            // A match of one or two bytes is stored as a literal. Such a match does not fit the
            // 3..18 length range.
            if (match.length >= MinMatch) {
                length = match.length;
                out.append(static_cast<char>(match.position & 0xFF));
                // The position's low 8 bits come first, then its high 4 bits beside length minus
                // 3. Example: position 0x123 with length 5 gives 0x23 and 0x12.
                out.append(static_cast<char>(((match.position >> 4) & 0xF0) | (length - MinMatch)));
            } else {
                // A set bit marks a literal and a clear bit a reference. An empty input yields the
                // header alone.
                flags |= 1u << item;
                out.append(data.at(at));
            }
            for (int k = 0; k < length; ++k) {
                window[writePosition] = data.at(at + k);
                writePosition = (writePosition + 1) % WindowSize;
            }
            at += length;
        }
        // The flags are known only after the group's items, so the slot reserved at flagIndex is
        // filled in last.
        out[flagIndex] = static_cast<char>(flags);
    }
    return out;
}

} // namespace skm::test
