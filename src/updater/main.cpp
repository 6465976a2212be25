// upd.exe: waits for the program with the given process id to end, installs the files of the
// update and starts the program again.
//   upd.exe PID COMMAND|null FILE...
#include "webupdate/updaterrun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    using namespace std::chrono_literals;
    const int status = skm::RunUpdater(QCoreApplication::arguments().mid(1), 10min);
    // Written out by the program into a folder of its own: nothing of it is needed any more.
    const QString folder = QCoreApplication::applicationDirPath();
    if (QFileInfo(folder).fileName().startsWith(QLatin1String("skemora-updater-")))
        QDir(folder).removeRecursively();
    return status;
}
