/*
 * Moves a file without replacing an existing target. It tries three ways in turn: a no-replace
 * rename, then a hard link followed by unlinking the source, then an exclusive copy followed by
 * unlinking the source. A later way is reached only for the errno values that say the earlier one
 * is unavailable, so an existing target ends the attempt at whichever way meets it.
 */
#include "webupdate/nooverwritemove.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace skm {
namespace {

bool CopyExclusive(const QByteArray& source, const QByteArray& target) {
    const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // O_EXCL makes the open fail when the target exists, so the copy never writes into a file that
    // is already there.
    const int out = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    char block[16384];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(in, block, sizeof block);
        if (got == 0)
            break;
        if (got < 0 || ::write(out, block, static_cast<size_t>(got)) != got) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlink(target.constData());
    return ok;
}

} // namespace

bool MoveFileNoReplace(const QString& source, const QString& target) {
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno == EINVAL || errno == ENOSYS) {
        // File systems without the no-replace rename: a hard link fails on an existing name.
        if (::link(from.constData(), to.constData()) == 0) {
            ::unlink(from.constData());
            return true;
        }
        if (errno != EXDEV && errno != EPERM)
            return false;
    } else if (errno != EXDEV) {
        return false;
    }
    // Reached only after EXDEV from the rename, or after EXDEV or EPERM from the link.
    if (!CopyExclusive(from, to))
        return false;
    ::unlink(from.constData());
    return true;
}

} // namespace skm
