#pragma once

#include <QString>
#include <QTemporaryFile>

namespace skm {

// A file written under a temporary name beside its target and renamed over the target only when
// complete, so that a failure leaves the old target untouched. The temporary file is removed
// when the object ends without a commit.
class ReplacingFile {
public:
    // `permissionsFrom`: the file whose permissions the new file takes when the target does not
    // exist yet (the target's own otherwise).
    ReplacingFile(const QString& target, const QString& permissionsFrom);

    QString temporaryPath() const { return m_temporary.fileName(); }
    // Throws SkmError when the written file does not have `expectedSize` bytes.
    void checkSize(qint64 expectedSize) const;
    // Checks the written size against `expectedSize`, applies the permissions and renames the
    // temporary file over the target. Throws SkmError.
    void commit(qint64 expectedSize);

private:
    QString m_target;
    QString m_permissionsFrom;
    QTemporaryFile m_temporary;
};

} // namespace skm
