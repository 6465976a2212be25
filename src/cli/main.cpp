#include "cli/clirunner.h"
#include "cli/snapshotcommand.h"
#include "cli/updatecommand.h"
#include "schema/localpath.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Taken from the bytes themselves: a file name that is not UTF-8 must still name its file.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(skm::LocalPathFromBytes(QByteArray(argv[i])));
    if (!arguments.isEmpty() && arguments.first() == u"update")
        return skm::cli::UpdateCommand(stdout, stderr).run(arguments.mid(1));
    if (!arguments.isEmpty() && arguments.first() == u"snapshot")
        return skm::cli::SnapshotCommand(stdout, stderr).run(arguments.mid(1));
    return skm::cli::CliRunner(stdout, stderr).run(arguments);
}
