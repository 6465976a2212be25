// Times what the browser window does for one click on a table: read the table's fields and
// indexes on the connection the window keeps open, one object at a time. For comparison, the
// same clicks each on a fresh connection that is closed again (as the window once did). Reports
// the median and the slowest click over a run of consecutive tables, as a user walking the table
// list with the arrow keys.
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
#include <ctime>
#include <vector>

namespace {

QString ConnectionStringFor(const QString& argument) {
    if (!argument.contains(u'=') && argument.endsWith(QStringLiteral(".db")))
        return QStringLiteral("Provider=SQLite;Data Source=") + argument;
    return argument;
}

void ReadTable(skm::Connection& connection, const QString& table) {
    skm::TableObject object;
    object.open(connection, table);
    for (const QString& index : object.indexNames())
        object.findIndex(index);
    object.close();
}

// Wall-clock and processor time of one click, in milliseconds. On a busy machine the processor
// time tells more.
struct ClickTime {
    std::vector<double> wall;
    std::vector<double> cpu;
};

template <typename Click> void TimeClick(ClickTime& times, Click click) {
    QElapsedTimer timer;
    timer.start();
    const std::clock_t cpuStart = std::clock();
    click();
    times.cpu.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
    times.wall.push_back(double(timer.nsecsElapsed()) / 1e6);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* label, const ClickTime& times) {
    std::printf("%-30s median %9.1f ms (processor %9.1f ms)  slowest %9.1f ms\n", label,
                Median(times.wall), Median(times.cpu),
                *std::max_element(times.wall.begin(), times.wall.end()));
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
        // The window lists the tables on its connection and keeps it open for the clicks.
        skm::Connection kept(connectionString);
        kept.setReadPattern(skm::SchemaBackend::ReadPattern::OneObjectAtATime);
        const QStringList tables = kept.listTableNames(false);
        ClickTime keptTimes;
        ClickTime freshTimes;
        for (int i = 0; i < clicks && i < tables.size(); ++i) {
            const QString& table = tables.at(tables.size() / 2 + i - clicks / 2);
            TimeClick(keptTimes, [&] { ReadTable(kept, table); });
            // A connection opened for the read and closed again.
            TimeClick(freshTimes, [&] {
                skm::Connection connection(connectionString);
                connection.open();
                ReadTable(connection, table);
            });
        }
        if (keptTimes.wall.empty()) {
            std::fprintf(stderr, "no tables\n");
            return 1;
        }
        std::printf("tables %lld  clicks %zu\n", static_cast<long long>(tables.size()),
                    keptTimes.wall.size());
        Report("kept connection (the window):", keptTimes);
        Report("fresh connection per click:", freshTimes);
    } catch (const skm::SkmError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
    return 0;
}
