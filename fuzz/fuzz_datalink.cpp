// Data-link files of any content: read, decoded, and the connection string resolved through a
// "FILE NAME=" reference. Only SkmError may come out.
#include "fuzzfile.h"
#include "schema/datalink.h"
#include "schema/skmerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzScratchFile(".udl", data, size);
    try {
        (void)skm::ReadDataLinkFile(path);
        (void)skm::ResolveConnectionString(QStringLiteral("FILE NAME=") + path +
                                           QStringLiteral(";User ID=u"));
    } catch (const skm::SkmError&) {
    }
    return 0;
}
