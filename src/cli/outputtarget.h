#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <memory>

namespace skm::cli {

// A file that --output or --log names. A regular file (or a new one) is written to a temporary
// file beside it and renamed into place on commit, so a failure never leaves a partial file and
// never destroys an existing one. A file that is not regular (a pipe, /dev/stdout, a terminal,
// /dev/null) is never replaced: it is opened and written directly when the text is committed,
// so a pipe's reader is only waited for once there is something to write. A directory is
// refused when the target is made. Single-threaded.
class OutputTarget {
public:
    // Fails with a German SkmError for a directory or a regular file that cannot be created.
    explicit OutputTarget(QString path);
    ~OutputTarget();
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    const QString& path() const { return m_path; }

    // Writes the whole text and puts it in place; fails with a German SkmError.
    void commit(const QByteArray& bytes);

private:
    void writeDirectly(const QByteArray& bytes);

    QString m_path;
    std::unique_ptr<QSaveFile> m_saveFile; // null for a file that is written directly
};

// True when both paths name the same file: the same existing file (links followed), or the same
// absolute path for files that do not exist yet.
bool SameFile(const QString& a, const QString& b);

// Fails with a German SkmError when --output and --log name the same regular (or new) file: two
// texts renamed onto one path would lose one of them. A pipe or terminal may take both; it is
// written directly, one text after the other. Empty paths are never refused.
void RefuseOneFileForOutputAndLog(const QString& outputFile, const QString& logFile);

} // namespace skm::cli
