// One signed download through the update component: update_bench ADDRESS PUBLICKEY [RUNS].
// Fetches ADDRESS (and its .minisig) into a new folder below the current directory RUNS times
// and prints the time of each run, signature check included. bench/run_update_bench.sh sets up
// a served file and compares with curl and minisign alone.
#include "webupdate/twebupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "Aufruf: update_bench ADRESSE SCHLÜSSEL [LÄUFE]\n");
        return 2;
    }
    const int runs = arguments.size() > 3 ? arguments.at(3).toInt() : 3;
    for (int run = 1; run <= runs; ++run) {
        QTemporaryDir target(QDir::currentPath() + QStringLiteral("/bench-XXXXXX"));
        skm::TWebUpdate update;
        update.UpdateType = skm::TWebUpdateType::httpUpdate;
        update.PublicKey = arguments.at(2);
        QElapsedTimer timer;
        timer.start();
        const bool ok = update.FetchFile(arguments.at(1), target.path() + u'/', false);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const qint64 size =
            QFileInfo(target.filePath(QFileInfo(arguments.at(1)).fileName())).size();
        std::printf("run %d: %s, %.3f s, %.1f MB/s\n", run, ok ? "ok" : "FAILED", seconds,
                    size / 1e6 / seconds);
        if (!ok)
            return 1;
    }
    return 0;
}
