/*
 * Expands SZDD (LZ-compressed) files with libmspack. Both public functions create a decompressor
 * and open the file through SzddFile, whose header tells whether the file is in the format and
 * which character replaces a trailing "_". ExpandedName checks that character before any path is
 * built from it. ExpandLZ extracts into ReplacingFile's temporary path and commits it with the
 * length from the header, then deletes the compressed file when asked.
 */
#include "webupdate/lzexpansion.h"

#include "schema/skmerror.h"
#include "webupdate/replacingfile.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mspack.h>

namespace skm {
namespace {

// Lets unique_ptr destroy the decompressor with libmspack's own function.
struct SzddDecompressorDeleter {
    void operator()(msszdd_decompressor* decompressor) const {
        mspack_destroy_szdd_decompressor(decompressor);
    }
};
using SzddDecompressor = std::unique_ptr<msszdd_decompressor, SzddDecompressorDeleter>;

SzddDecompressor CreateDecompressor() {
    // A null system argument selects libmspack's default file I/O.
    SzddDecompressor decompressor(mspack_create_szdd_decompressor(nullptr));
    if (!decompressor)
        throw SkmError(QStringLiteral("Die LZ-Dekompression kann nicht gestartet werden"));
    return decompressor;
}

// An opened SZDD file; closed with the decompressor it came from.
class SzddFile {
public:
    // open returns null when the file cannot be opened or is not SZDD; header() is then null, and
    // the destructor closes only a non-null header.
    SzddFile(msszdd_decompressor* decompressor, const QString& path)
        : m_decompressor(decompressor),
          m_header(decompressor->open(decompressor, QFile::encodeName(path).constData())) {}
    ~SzddFile() {
        if (m_header)
            m_decompressor->close(m_decompressor, m_header);
    }
    SzddFile(const SzddFile&) = delete;
    SzddFile& operator=(const SzddFile&) = delete;

    msszddd_header* header() const { return m_header; }

private:
    msszdd_decompressor* m_decompressor;
    msszddd_header* m_header;
};

// Example: "prog.ex_" with 'e' gives "prog.exe"; a name without a trailing "_" or a stored 0
// returns the path unchanged. Control characters, non-ASCII bytes and separators are rejected, and
// so is "dir/._" with '.', which would give "..".
QString ExpandedName(const QString& compressedPath, char missing) {
    if (!compressedPath.endsWith(u'_') || missing == 0)
        return compressedPath;
    const auto character = static_cast<unsigned char>(missing);
    if (character < 32 || character > 126 || missing == '/' || missing == '\\')
        throw SkmError(QStringLiteral("Die LZ-Datei %1 nennt ein ungültiges Namenszeichen")
                           .arg(compressedPath));
    QString expanded = compressedPath;
    expanded.back() = QChar(character);
    const QString name = QFileInfo(expanded).fileName();
    if (name == u"." || name == u"..")
        throw SkmError(
            QStringLiteral("Die LZ-Datei %1 nennt einen ungültigen Namen").arg(compressedPath));
    return expanded;
}

} // namespace

QString LZExpandedName(const QString& compressedPath) {
    const SzddDecompressor decompressor = CreateDecompressor();
    // Declared after the decompressor, so it is destroyed first and close still has a live
    // decompressor.
    const SzddFile file(decompressor.get(), compressedPath);
    if (!file.header())
        return {};
    return ExpandedName(compressedPath, file.header()->missing_char);
}

bool ExpandLZ(const QString& compressedPath, KeepCompressed keep) {
    const SzddDecompressor decompressor = CreateDecompressor();
    const SzddFile file(decompressor.get(), compressedPath);
    if (!file.header())
        return false;
    const QString expanded = ExpandedName(compressedPath, file.header()->missing_char);
    ReplacingFile output(expanded, compressedPath);
    const int error = decompressor->extract(decompressor.get(), file.header(),
                                            QFile::encodeName(output.temporaryPath()).constData());
    if (error != MSPACK_ERR_OK)
        throw SkmError(
            QStringLiteral("Die LZ-Datei %1 ist beschädigt oder unvollständig (Fehler %2)")
                .arg(compressedPath)
                .arg(error));
    output.commit(file.header()->length);
    // The two names are equal when the name has no trailing "_"; the output has then replaced the
    // compressed file itself, and removing it would delete the result.
    if (keep == KeepCompressed::No && expanded != compressedPath)
        QFile::remove(compressedPath);
    return true;
}

} // namespace skm
