/*
 * Writes a new version of a file under a hidden temporary name, ".name.XXXXXX", in the target's
 * own folder, and renames it over the target once its size checks out. Because the temporary file
 * is in the target's folder, the final rename is a rename within one folder. QTemporaryFile
 * deletes the file unless commit ran to its end.
 */
#include "webupdate/replacingfile.h"

#include "schema/skmerror.h"

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace skm {

ReplacingFile::ReplacingFile(const QString& target, const QString& permissionsFrom)
    : m_target(target), m_permissionsFrom(permissionsFrom),
      m_temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                  QFileInfo(target).fileName() + QStringLiteral(".XXXXXX")) {
    if (!m_temporary.open())
        throw SkmError(QStringLiteral("Die Datei %1 kann nicht angelegt werden: %2")
                           .arg(m_temporary.fileTemplate(), m_temporary.errorString()));
    // The file is closed at once but keeps its name; callers write to temporaryPath() themselves.
    m_temporary.close();
}

void ReplacingFile::checkSize(qint64 expectedSize) const {
    const QFileInfo written(m_temporary.fileName());
    if (written.size() != expectedSize)
        throw SkmError(QStringLiteral("Die Datei %1 hat %2 statt %3 Bytes: das Archiv ist "
                                      "unvollständig")
                           .arg(m_target)
                           .arg(written.size())
                           .arg(expectedSize));
}

void ReplacingFile::commit(qint64 expectedSize) {
    checkSize(expectedSize);
    // The existing target's permissions are kept. Without a target, the model file's permissions
    // are used; without either, 0644 (rw-r--r--).
    const QFileInfo model(QFileInfo::exists(m_target) ? m_target : m_permissionsFrom);
    m_temporary.setPermissions(model.exists() ? model.permissions()
                                              : QFile::ReadOwner | QFile::WriteOwner |
                                                    QFile::ReadGroup | QFile::ReadOther);
    if (std::rename(QFile::encodeName(m_temporary.fileName()).constData(),
                    QFile::encodeName(m_target).constData()) != 0)
        throw SkmError(QStringLiteral("Die Datei %1 kann nicht ersetzt werden: %2")
                           .arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
    // Reached only after the rename succeeds; any throw before it leaves auto-removal on, so the
    // temporary file goes with the object.
    m_temporary.setAutoRemove(false);
}

} // namespace skm
