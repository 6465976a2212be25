/*
 * Extracts every member of a cabinet with libmspack into a target directory in three passes. First
 * all stored names are checked and joined to the target. Then each member is decompressed into the
 * temporary path of a ReplacingFile and given the cabinet's time stamp. Last, every output has its
 * size checked, and only after that are they committed. A process-wide mutex lets one extraction
 * run at a time, and RAII wrappers close the cabinet and then destroy the decompressor when an
 * SkmError is thrown.
 */
#include "webupdate/cabextraction.h"

#include "schema/skmerror.h"
#include "webupdate/replacingfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>
#include <mspack.h>
#include <mutex>
#include <sys/time.h>
#include <vector>

namespace skm {
namespace {

// ExtractCabinetFiles holds this for its whole run. A second caller on any thread waits until the
// first has committed or thrown.
std::mutex ExtractionRunning;

// Lets unique_ptr release the decompressor through libmspack's own destroy function rather than
// delete.
struct CabDecompressorDeleter {
    void operator()(mscab_decompressor* decompressor) const {
        mspack_destroy_cab_decompressor(decompressor);
    }
};
using CabDecompressor = std::unique_ptr<mscab_decompressor, CabDecompressorDeleter>;

// Owns one open cabinet. The members must stay in this declaration order: m_path is initialised
// before m_cabinet, so the encoded name exists when open is called in the initialiser list.
class OpenedCabinet {
public:
    // The library keeps the name to open the cabinet again while extracting: it lives here.
    OpenedCabinet(mscab_decompressor* decompressor, const QString& path)
        : m_decompressor(decompressor), m_path(QFile::encodeName(path)),
          m_cabinet(decompressor->open(decompressor, m_path.constData())) {}
    // Only a cabinet that actually opened is closed; a null from open leaves nothing to close. The
    // decompressor passed in must outlive this object.
    ~OpenedCabinet() {
        if (m_cabinet)
            m_decompressor->close(m_decompressor, m_cabinet);
    }
    // Copying is disabled so that the cabinet is closed exactly once.
    OpenedCabinet(const OpenedCabinet&) = delete;
    OpenedCabinet& operator=(const OpenedCabinet&) = delete;

    mscabd_cabinet* cabinet() const { return m_cabinet; }

private:
    mscab_decompressor* m_decompressor;
    QByteArray m_path;
    mscabd_cabinet* m_cabinet;
};

// The stored name with "/" separators; refused when absolute or climbing out of the target.
QString CheckedStoredName(const mscabd_file& file) {
    // The cabinet's UTF-8 flag selects the decoding; names without it are read as Latin-1.
    QString name = (file.attribs & MSCAB_ATTRIB_UTF_NAME) ? QString::fromUtf8(file.filename)
                                                          : QString::fromLatin1(file.filename);
    // Backslashes become "/" before the checks, so "a\..\b" is split and caught as a ".." part.
    name.replace(u'\\', u'/');
    const QStringList parts = name.split(u'/');
    // Empty parts catch "a//b" and a trailing "/", and a colon catches drive forms like "C:x". For
    // example, "sub/x.dll" passes, while "../x" and "./x" throw.
    const bool hostile = name.isEmpty() || name.startsWith(u'/') || name.contains(u':') ||
                         parts.contains(QStringLiteral("..")) ||
                         parts.contains(QStringLiteral(".")) || parts.contains(QString());
    if (hostile)
        throw SkmError(
            QStringLiteral("Das Archiv enthält den unzulässigen Dateinamen \"%1\"").arg(name));
    return name;
}

// Each part that is out of range falls back on its own. A date of 0-0-0 becomes 1980-01-01, a time
// of 25:00:00 becomes 00:00, and the result is in local time.
QDateTime StoredTime(const mscabd_file& file) {
    const QDate date(file.date_y, file.date_m, file.date_d);
    const QTime time(file.time_h, file.time_m, file.time_s);
    return QDateTime(date.isValid() ? date : QDate(1980, 1, 1),
                     time.isValid() ? time : QTime(0, 0));
}

void SetModificationTime(const QString& path, const QDateTime& when) {
    // utimes sets the access time and the modification time together; both get the stored time in
    // whole seconds.
    const timeval times[2] = {{static_cast<time_t>(when.toSecsSinceEpoch()), 0},
                              {static_cast<time_t>(when.toSecsSinceEpoch()), 0}};
    ::utimes(QFile::encodeName(path).constData(), times);
}

// Creates the directory of a stored name when missing: one level below an existing one.
void CreateDirectoryOf(const QString& path) {
    // For "dir/sub/a.dll" this is "dir/sub". A bare name gives ".", which exists, so nothing is
    // created.
    const QString directory = QFileInfo(path).path();
    if (QFileInfo(directory).isDir())
        return;
    // QDir::mkdir creates only the last level, so a missing parent makes this fail and throw.
    if (!QDir().mkdir(directory))
        throw SkmError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(directory));
}

} // namespace

void ExtractCabinetFiles(const QString& cabinetPath, const QString& targetDirectory) {
    const std::lock_guard<std::mutex> lock(ExtractionRunning);
    // Checked before libmspack opens anything, so a missing path or a directory gets its own
    // message.
    if (!QFileInfo(cabinetPath).isFile())
        throw SkmError(QStringLiteral("Das Archiv %1 kann nicht geöffnet werden").arg(cabinetPath));
    const CabDecompressor decompressor(mspack_create_cab_decompressor(nullptr));
    if (!decompressor)
        throw SkmError(QStringLiteral("Die CAB-Dekompression kann nicht gestartet werden"));
    // Declared after the decompressor, so it is destroyed first and closes the cabinet while the
    // decompressor still exists.
    const OpenedCabinet opened(decompressor.get(), cabinetPath);
    if (!opened.cabinet())
        throw SkmError(QStringLiteral("%1 ist kein CAB-Archiv").arg(cabinetPath));

    // An empty target keeps the names relative to the current directory. Otherwise exactly one "/"
    // joins them: "out" + "a.dll" and "out/" + "a.dll" both give "out/a.dll".
    const QString base =
        targetDirectory.isEmpty()
            ? QString()
            : (targetDirectory.endsWith(u'/') ? targetDirectory : targetDirectory + u'/');
    // Every name is checked here, before any directory or file is created. A single refused name
    // throws with nothing written.
    std::vector<std::pair<mscabd_file*, QString>> members;
    for (mscabd_file* file = opened.cabinet()->files; file; file = file->next)
        members.emplace_back(file, base + CheckedStoredName(*file));

    // outputs[i] belongs to members[i]: outputs are pushed in member order, and any failure throws
    // before a gap can appear.
    std::vector<std::unique_ptr<ReplacingFile>> outputs;
    for (const auto& [file, target] : members) {
        CreateDirectoryOf(target);
        auto output = std::make_unique<ReplacingFile>(target, QString());
        // libmspack writes to the temporary path, not to the target; its error code is reported in
        // the message.
        const int error = decompressor->extract(
            decompressor.get(), file, QFile::encodeName(output->temporaryPath()).constData());
        if (error != MSPACK_ERR_OK)
            throw SkmError(QStringLiteral("Die Datei %1 im Archiv %2 ist beschädigt (Fehler %3)")
                               .arg(target, cabinetPath)
                               .arg(error));
        // The stored time is put on the temporary file, before the commit moves it into place.
        SetModificationTime(output->temporaryPath(), StoredTime(*file));
        outputs.push_back(std::move(output));
    }
    // The size pass runs over every output before the first commit.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputs[i]->checkSize(members[i].first->length);
    // Each commit is given the same length that the cabinet lists for its member.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        outputs[i]->commit(members[i].first->length);
}

} // namespace skm
