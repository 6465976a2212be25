#pragma once

#include <QByteArray>

namespace skm::test {

// Compresses data into the LZ (SZDD) format, independent of the expansion under test: a
// 14-byte header with the replaced last character of the name, then flag bytes and literal
// bytes or back references into a 4096-byte window of blanks written from position 4080.
// With `literalsOnly` no back reference is used.
QByteArray EncodeSzdd(const QByteArray& data, char missingCharacter, bool literalsOnly = false);

} // namespace skm::test
