#include "cli/clirunner.h"
#include "cli/snapshotcommand.h"
#include "cli/updatecommand.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    if (!arguments.isEmpty() && arguments.first() == u"update")
        return skm::cli::UpdateCommand(stdout, stderr).run(arguments.mid(1));
    if (!arguments.isEmpty() && arguments.first() == u"snapshot")
        return skm::cli::SnapshotCommand(stdout, stderr).run(arguments.mid(1));
    return skm::cli::CliRunner(stdout, stderr).run(arguments);
}
