#pragma once

#include <QString>
#include <QStringList>
#include <cstdio>

namespace skm::cli {

// What "skemora-cli snapshot" was asked for.
struct SnapshotArguments {
    QString source;
    QString outputFile;
    bool quiet = false;
    bool allObjects = false; // also the catalogue beyond fields, indexes and parameters
    bool help = false;
};

// Reads the arguments after "snapshot"; SkmError names a faulty one.
SnapshotArguments ParseSnapshotArguments(const QStringList& arguments);

QString SnapshotHelpText();

// Writes the catalogue of one source to a snapshot file: read through the same schema-access
// layer the compare uses, written to a temporary file renamed into place. Status 0 when the
// file was written, 2 with one German line on errors otherwise. Tables that could not be read
// are recorded in the file with their messages and each named in a warning line on errors.
class SnapshotCommand {
public:
    SnapshotCommand(std::FILE* out, std::FILE* errors) : m_out(out), m_errors(errors) {}

    int run(const QStringList& arguments);

private:
    int takeSnapshot(const SnapshotArguments& arguments);
    void print(std::FILE* stream, const QString& line) const;

    std::FILE* m_out;
    std::FILE* m_errors;
};

} // namespace skm::cli
