/*
 * Decides whether a path lies inside a set of root folders by checking it twice. The first check
 * compares the cleaned absolute path with the cleaned roots. The second follows the links of the
 * path's existing head and compares the result with the roots' canonical forms. A path passes only
 * when both checks hold, so a link in the existing part that leads out of every root makes it
 * fail.
 */
#include "webupdate/targetconfinement.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace skm {
namespace {

bool IsSameOrBelow(const QString& path, const QString& root) {
    if (root.isEmpty())
        return false;
    // A root "/" holds everything; otherwise the appended "/" keeps "/data2" from counting as
    // below "/data".
    if (path == root || root == u'/')
        return true;
    return path.startsWith(root + u'/');
}

bool IsBelowAny(const QString& path, const QStringList& roots) {
    for (const QString& root : roots)
        if (IsSameOrBelow(path, root))
            return true;
    return false;
}

// The canonical form of a path whose tail may not exist yet: the longest existing head is
// resolved, the rest appended as written.
QString ResolveExistingHead(const QString& cleanAbsolute) {
    QString head = cleanAbsolute;
    QString tail;
    // Example: for "/tmp/a/b" where only "/tmp" exists, the loop ends with head "/tmp" and tail
    // "/a/b", and the result is canonical "/tmp" plus "/a/b".
    while (!head.isEmpty() && !QFileInfo::exists(head)) {
        const qsizetype at = head.lastIndexOf(u'/');
        if (at < 0)
            return {};
        tail = head.mid(at) + tail;
        head = head.left(at);
    }
    const QString canonicalHead =
        QFileInfo(head.isEmpty() ? QStringLiteral("/") : head).canonicalFilePath();
    if (canonicalHead.isEmpty())
        return {};
    return QDir::cleanPath(canonicalHead + tail);
}

} // namespace

QStringList UpdateTargetRoots() {
    QStringList roots{QDir::currentPath(), QDir::tempPath()};
    if (QCoreApplication::instance())
        roots.append(QCoreApplication::applicationDirPath());
    return roots;
}

bool IsInsideRoots(const QString& path, const QStringList& roots) {
    if (path.isEmpty())
        return false;
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // A ".." that cleanPath could not fold away is refused outright.
    if (absolute.contains(QLatin1String("/../")) || absolute.endsWith(QLatin1String("/..")))
        return false;
    QStringList cleanRoots;
    QStringList canonicalRoots;
    for (const QString& root : roots) {
        if (root.isEmpty())
            continue;
        cleanRoots.append(QDir::cleanPath(QDir::current().absoluteFilePath(root)));
        // A root that does not exist has no canonical form and is left out of the second check, so
        // paths under it fail.
        const QString canonical = QFileInfo(root).canonicalFilePath();
        if (!canonical.isEmpty())
            canonicalRoots.append(canonical);
    }
    if (!IsBelowAny(absolute, cleanRoots))
        return false;
    const QString resolved = ResolveExistingHead(absolute);
    return !resolved.isEmpty() && IsBelowAny(resolved, canonicalRoots);
}

} // namespace skm
