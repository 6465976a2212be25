// Compare documents of arbitrary content: counted and every stored connection and compare read
// as opening a document reads them. Only SkmError may come out.
#include "document/comparedocument.h"
#include "document/inifile.h"
#include "schema/skmerror.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const skm::IniFile document = skm::IniFile::FromBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    try {
        (void)skm::DocumentVersionMatches(document, QStringLiteral("SKM.1"));
        const int connections = std::min(skm::DocumentConnectionCount(document), 64);
        for (int position = 1; position <= connections; ++position)
            (void)skm::ReadDocumentConnection(document, position);
        const int compares = std::min(skm::DocumentCompareCount(document), 64);
        for (int number = 1; number <= compares; ++number)
            (void)skm::ReadDocumentCompare(document, number);
    } catch (const skm::SkmError&) {
    }
    return 0;
}
