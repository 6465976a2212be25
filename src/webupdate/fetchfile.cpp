// The transfer of single files: network (HTTP, HTTPS, FTP) and file mode, each through a
// temporary "WUPD" file that is checked against its signature before it is put in place.
#include "schema/skmerror.h"
#include "schema/userfile.h"
#include "webupdate/minisignverifier.h"
#include "webupdate/nooverwritemove.h"
#include "webupdate/prefixconversion.h"
#include "webupdate/targetconfinement.h"
#include "webupdate/twebupdate.h"
#include "webupdate/updatetexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QThread>
#include <memory>

namespace skm {
namespace {

// Size of each copy block in file mode; one progress event is raised per block.
constexpr qint64 CopyBlock = 16384;
// A minisign signature file is four short lines.
constexpr qint64 MaxSignatureSize = 8192;

// An empty target, or one ending in either slash, names a directory. The URL's file name is then
// appended: "bin/" with a source ending in "a.dll" gives "bin/a.dll".
bool NamesDirectory(const QString& target) {
    return target.isEmpty() || target.endsWith(u'/') || target.endsWith(u'\\');
}

QString LocalTarget(const QString& source, const QString& target) {
    const QString local = LocalPath(target);
    return NamesDirectory(target) ? local + UrlFileName(source) : local;
}

bool IsProperFileName(const QString& name) {
    return !name.isEmpty() && name != u"." && name != u"..";
}

// Created in the current directory with auto-remove off, so the file outlives this object. The
// caller must move or delete it. Returns null when the file cannot be created.
std::unique_ptr<QTemporaryFile> CreateWupdFile() {
    auto file =
        std::make_unique<QTemporaryFile>(QDir::currentPath() + QStringLiteral("/WUPDXXXXXX.tmp"));
    file->setAutoRemove(false);
    if (!file->open())
        return nullptr;
    return file;
}

// Events are processed only on the application object's thread.
void LetPendingMessagesRun() {
    // Only the thread of the application object has window messages; a worker has none.
    if (QCoreApplication::instance() &&
        QThread::currentThread() == QCoreApplication::instance()->thread())
        QCoreApplication::processEvents();
}

// Collects a signature in memory. It refuses an announced size above 8192 bytes, and it stops when
// the data would grow past that.
class MemorySink : public TransferSink {
public:
    QByteArray bytes;
    bool opened(qint64 size) override { return size <= MaxSignatureSize; }
    bool block(const char* data, qint64 size) override {
        if (bytes.size() + size > MaxSignatureSize)
            return false;
        bytes.append(data, size);
        return true;
    }
};

} // namespace

// Writes the blocks of a network transfer to a new WUPD file and raises the progress events.
class TWebUpdate::FileSink : public TransferSink {
public:
    FileSink(TWebUpdate& owner, QString progressName)
        : m_owner(owner), m_progressName(std::move(progressName)) {}

    // The WUPD file is created only when the transfer opens, so a transfer that never opens leaves
    // no file behind.
    bool opened(qint64 size) override {
        m_size = size;
        m_file = CreateWupdFile();
        m_failed = m_file == nullptr;
        return !m_failed;
    }

    // Returning false stops the transfer, either after a short write or when blockDone reports a
    // cancel.
    bool block(const char* data, qint64 size) override {
        LetPendingMessagesRun();
        if (m_file->write(data, size) != size) {
            m_failed = true;
            return false;
        }
        m_total += size;
        return m_owner.blockDone(m_progressName, m_total, m_size);
    }

    // The WUPD file's name once closed; empty when none was created.
    QString close() {
        if (!m_file)
            return {};
        m_file->close();
        return m_file->fileName();
    }

    qint64 total() const { return m_total; }
    // True when the WUPD file could not be created or written (not for a cancel).
    bool failed() const { return m_failed; }

private:
    TWebUpdate& m_owner;
    QString m_progressName;
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_size = 0;
    qint64 m_total = 0;
    bool m_failed = false;
};

// Sizes are passed as int to the progress handler. Setting cancel in OnProgressCancel makes this
// return false.
bool TWebUpdate::blockDone(const QString& progressName, qint64 total, qint64 size) {
    if (OnFileProgress)
        OnFileProgress(*this, progressName, static_cast<int>(total), static_cast<int>(size));
    bool cancel = false;
    if (OnProgressCancel)
        OnProgressCancel(*this, cancel);
    return !cancel;
}

// Only a completed, signed and kept transfer counts; a refused signature also gives false.
bool TWebUpdate::FetchFile(const QString& source, const QString& target, bool compressed) {
    return fetchChecked(source, target, compressed) == FetchOutcome::Transferred;
}

TWebUpdate::FetchOutcome TWebUpdate::fetchChecked(const QString& source, const QString& target,
                                                  bool compressed) {
    DoStatus(915, source);
    const QString fileName = UrlFileName(source);
    const QString localTarget = LocalTarget(source, target);
    // The private directory is allowed as well, so that fetchText can write its files there.
    QStringList roots = UpdateTargetRoots();
    if (!m_privateDirectory.isEmpty())
        roots.append(m_privateDirectory);
    // The resolved target must end in a proper file name, so a directory target with a source
    // whose file name is empty is refused.
    if (!IsProperFileName(UrlFileName(localTarget)) || !IsInsideRoots(localTarget, roots)) {
        DoStatusText(
            QStringLiteral("Ziel außerhalb der erlaubten Ordner abgelehnt: %1").arg(localTarget), 2,
            0);
        return FetchOutcome::Failed;
    }

    QString temporary;
    bool received = false;
    if (UpdateType == TWebUpdateType::fileUpdate) {
        if (!copyToTemporary(LocalPath(source), temporary, localTarget))
            return FetchOutcome::Failed;
        received = true;
    } else {
        QString address = source;
        if (UpdateType == TWebUpdateType::ftpUpdate) {
            // Outside a run (which logs in with its own reports) the login happens here.
            QString error;
            int errorNumber = 0;
            // A new FTP login is made only when no session is connected yet; failure gives status
            // 917.
            if (!session().ftpConnected() &&
                !session().connectFtp(Host, Port, UserID, Password, FTPPassive, error,
                                      errorNumber)) {
                DoStatus(917, source);
                return FetchOutcome::Failed;
            }
            address = session().ftpAddress(ConvertPrefixes(FTPDirectory), fileName);
        }
        FileSink sink(*this, localTarget);
        const TransferResult result = session().fetch(address, sink);
        // Closed before the switch, so the WUPD file's name is known on every path.
        temporary = sink.close();
        switch (result.status) {
        case TransferResult::Status::HttpStatus:
            DoStatus(916, QString::number(result.httpStatus), 6,
                     static_cast<int>(result.httpStatus));
            return FetchOutcome::Failed;
        case TransferResult::Status::NotOpened:
            DoStatus(917, source);
            return FetchOutcome::Failed;
        // A partial WUPD file is removed, and only a write failure gets the extra message about
        // the folder.
        case TransferResult::Status::Aborted:
        case TransferResult::Status::ReadError:
            if (!temporary.isEmpty())
                QFile::remove(temporary);
            if (sink.failed())
                DoStatusText(QStringLiteral("Die Datei kann im Ordner %1 nicht geschrieben werden")
                                 .arg(QDir::currentPath()),
                             2, 0);
            return FetchOutcome::Failed;
        case TransferResult::Status::Completed:
            break;
        }
        // An empty transfer still goes through the signature check and the move, but the outcome
        // is Failed.
        received = sink.total() > 0;
    }
    // The signature is checked before anything is moved; a refused file has already been deleted.
    if (!acceptSignature(source, temporary))
        return FetchOutcome::SignatureRefused;
    if (!keepFetchedFile(temporary, localTarget, compressed))
        return FetchOutcome::Failed;
    return received ? FetchOutcome::Transferred : FetchOutcome::Failed;
}

// FileReceived is called with the target whatever the move did.
bool TWebUpdate::keepFetchedFile(const QString& temporary, const QString& localTarget,
                                 bool compressed) {
    // An existing target is never replaced: the WUPD file then stays where it is.
    MoveFileNoReplace(temporary, localTarget);
    FileReceived(localTarget);
    // In file mode, ".CAB" anywhere in the name counts as a cabinet; in network mode only the
    // suffix does. "x.cab.bak" is therefore a cabinet only in file mode.
    const bool cabinet = UpdateType == TWebUpdateType::fileUpdate
                             ? localTarget.toUpper().contains(QLatin1String(".CAB"))
                             : QFileInfo(localTarget).suffix().toUpper() == u"CAB";
    // LZ expansion applies only to compressed, non-cabinet files when Installation is set. Its
    // error is reported and turns the fetch into a failure.
    if (compressed && !cabinet && Installation) {
        try {
            Installation->ExpandLZFile(localTarget);
        } catch (const SkmError& error) {
            DoStatusText(error.message(), 2, 0);
            return false;
        }
    }
    return true;
}

// The signature lives at the source address plus ".minisig". In file mode at most 8192 bytes are
// read, and any read error gives empty bytes.
QByteArray TWebUpdate::fetchSignatureText(const QString& source) {
    const QString signatureSource = source + QStringLiteral(".minisig");
    if (UpdateType == TWebUpdateType::fileUpdate) {
        try {
            return ReadUserFile(LocalPath(signatureSource), MaxSignatureSize);
        } catch (const SkmError&) {
            return {};
        }
    }
    QString address = signatureSource;
    // Over FTP, the address is built from the FTP directory and the signature's file name.
    if (UpdateType == TWebUpdateType::ftpUpdate)
        address = session().ftpAddress(ConvertPrefixes(FTPDirectory), UrlFileName(signatureSource));
    MemorySink sink;
    const TransferResult result = session().fetch(address, sink);
    return result.status == TransferResult::Status::Completed ? sink.bytes : QByteArray();
}

bool TWebUpdate::acceptSignature(const QString& source, const QString& temporary) {
    QString reason;
    // The key is parsed on every call. With no valid key, every file is refused.
    const auto key = MinisignPublicKey::FromBase64(PublicKey.trimmed());
    if (!key) {
        reason = QStringLiteral("Kein gültiger öffentlicher Schlüssel für Updates eingestellt");
    } else {
        const QByteArray signature = fetchSignatureText(source);
        // An empty signature gives its own reason. VerifyMinisignSignature returns an empty reason
        // when the signature is accepted.
        reason = signature.isEmpty() ? QStringLiteral("Keine Signatur gefunden")
                                     : VerifyMinisignSignature(*key, temporary, signature);
    }
    if (reason.isEmpty())
        return true;
    QFile::remove(temporary);
    DoStatusText(QStringLiteral("Signatur ungültig, Datei verworfen: %1 (%2)").arg(source, reason),
                 11, 4);
    return false;
}

bool TWebUpdate::CopyLocalFile(const QString& source, const QString& target) {
    QString temporary;
    if (!copyToTemporary(source, temporary, target))
        return false;
    // The copy is moved into place without replacing an existing target.
    MoveFileNoReplace(temporary, target);
    return true;
}

bool TWebUpdate::copyToTemporary(const QString& source, QString& temporary, const QString& target) {
    // Compares the path texts only; the same file reached by two different spellings is not caught
    // here.
    if (source == target) {
        DoStatus(912, source);
        return false;
    }
    // Only regular files: a pipe or device would block or never end.
    std::unique_ptr<QFile> opened;
    try {
        opened = OpenUserFile(source);
    } catch (const SkmError&) {
        DoStatus(913, source);
        return false;
    }
    QFile& input = *opened;
    const qint64 length = input.size();
    // A length of zero gives status 914 before any WUPD file is created.
    if (length <= 0) {
        DoStatus(914, source);
        return false;
    }
    auto output = CreateWupdFile();
    if (!output)
        return false;
    QByteArray buffer(CopyBlock, Qt::Uninitialized);
    qint64 total = 0;
    bool failed = false;
    for (;;) {
        const qint64 got = input.read(buffer.data(), CopyBlock);
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        const qint64 written = output->write(buffer.constData(), got);
        // A partial write is counted before the loop ends as failed.
        if (written > 0)
            total += written;
        if (written != got) {
            failed = true;
            break;
        }
        // Progress is raised after each block, and a cancel ends the copy as failed.
        const bool goOn = blockDone(source, total, length);
        LetPendingMessagesRun();
        if (!goOn) {
            failed = true;
            break;
        }
    }
    output->close();
    if (failed) {
        // On any failure the partial WUPD file is removed and temporary is left as it was.
        QFile::remove(output->fileName());
        return false;
    }
    temporary = output->fileName();
    return true;
}

} // namespace skm
