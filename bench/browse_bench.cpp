// Times what the browser window does for one click on a table: open the connection, read the
// table's fields and indexes, close the connection. Reports the median and the slowest click
// over a run of consecutive tables, as a user walking the table list with the arrow keys.
//
// Usage: browse_bench CONNECTION_STRING [CLICKS]
//        (a path ending in .db stands for "Provider=SQLite;Data Source=PATH")

#include "schema/connection.h"
#include "schema/skmerror.h"
#include "schema/tableobject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QString ConnectionStringFor(const QString& argument) {
    if (!argument.contains(u'=') && argument.endsWith(QStringLiteral(".db")))
        return QStringLiteral("Provider=SQLite;Data Source=") + argument;
    return argument;
}

// One click: the connection is opened for the read and closed again, as the browser does.
double ClickMs(const QString& connectionString, const QString& table) {
    QElapsedTimer timer;
    timer.start();
    skm::Connection connection(connectionString);
    connection.open();
    skm::TableObject object;
    object.open(connection, table);
    for (const QString& index : object.indexNames())
        object.findIndex(index);
    object.close();
    connection.close();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: browse_bench CONNECTION_STRING [CLICKS]\n");
        return 2;
    }
    const QString connectionString = ConnectionStringFor(arguments.at(1));
    const int clicks = arguments.size() > 2 ? arguments.at(2).toInt() : 50;
    try {
        skm::Connection lister(connectionString);
        const QStringList tables = lister.listTableNames(false);
        lister.close();
        std::vector<double> times;
        for (int i = 0; i < clicks && i < tables.size(); ++i)
            times.push_back(
                ClickMs(connectionString, tables.at(tables.size() / 2 + i - clicks / 2)));
        if (times.empty()) {
            std::fprintf(stderr, "no tables\n");
            return 1;
        }
        std::sort(times.begin(), times.end());
        std::printf("tables %lld  clicks %zu  median %.1f ms  slowest %.1f ms\n",
                    static_cast<long long>(tables.size()), times.size(), times[times.size() / 2],
                    times.back());
    } catch (const skm::SkmError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
