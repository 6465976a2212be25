// Snapshot files: writing the snapshot of a catalogue, making a large synthetic snapshot, and
// opening a snapshot to see how much memory that takes compared with the file's size.
//
// Usage: snapshot_bench write CONNECTION_STRING FILE
//        snapshot_bench synth TABLES FILE     (TABLES tables of 20 fields and 3 indexes each)
//        snapshot_bench open FILE
// bench/run_snapshot_bench.sh N runs both next to compare_bench on PostgreSQL catalogues.

#include "schema/catalogsnapshot.h"
#include "schema/connection.h"
#include "schema/snapshotfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <sys/resource.h>

namespace {

// A high-water mark in megabytes, taken from ru_maxrss in kilobytes. Differences between two
// readings show only growth beyond the earlier peak.
double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Each table gets 20 fields alternating between integer (even f, size 0) and string of size 100
// (odd f), and 3 indexes over neighbouring field pairs. Only index 0 is primary. Names are
// zero-padded to six digits, so t = 42 gives tabelle_000042 with indexes tabelle_000042_ix0 to
// _ix2 on fields 0+1, 1+2 and 2+3.
skm::CatalogueSnapshot Synthetic(int tables) {
    skm::CatalogueSnapshot snapshot;
    snapshot.title = QStringLiteral("synthetisch");
    snapshot.provider = QStringLiteral("PostgreSQL");
    // A fixed timestamp instead of the current time.
    snapshot.takenAt = QStringLiteral("2026-01-01T00:00:00Z");
    for (int t = 0; t < tables; ++t) {
        skm::SnapshotTable table;
        table.name = QStringLiteral("tabelle_%1").arg(t, 6, 10, QLatin1Char('0'));
        table.type = QStringLiteral("TABLE");
        for (int f = 0; f < 20; ++f) {
            skm::FieldDescription field;
            field.Name = QStringLiteral("spalte_mit_langem_namen_%1").arg(f);
            field.DataType = f % 2 ? skm::TFieldType::ftString : skm::TFieldType::ftInteger;
            field.Size = f % 2 ? 100 : 0;
            table.fields.append(field);
        }
        for (int i = 0; i < 3; ++i) {
            skm::IndexDescription index;
            index.Name = table.name + QStringLiteral("_ix%1").arg(i);
            index.Fields = QStringLiteral("spalte_mit_langem_namen_%1;spalte_mit_langem_namen_%2")
                               .arg(i)
                               .arg(i + 1);
            if (i == 0)
                index.Options.insert(skm::TIndexOption::ixPrimary);
            table.indexes.append(index);
        }
        // Moving hands the table's field and index lists over to the snapshot without copying
        // them.
        snapshot.tables.push_back(std::move(table));
    }
    return snapshot;
}

} // namespace

// Peak memory of the process before and after reading the file, and the growth per byte of it.
int OpenSnapshot(const QString& path) {
    // If reading stays below a peak reached earlier in the process, growth is reported as 0. In
    // open mode little runs before this point.
    const double before = PeakMegabytes();
    QElapsedTimer timer;
    timer.start();
    try {
        const skm::CatalogueSnapshot snapshot = skm::ReadSnapshotFile(path);
        const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
        // The file size is measured in MiB, the same unit as the peak, so peak/file is a ratio of
        // like units.
        const double file = static_cast<double>(QFileInfo(path).size()) / (1024.0 * 1024.0);
        const double peak = PeakMegabytes();
        std::printf("open_s %.3f tables %zu file_MB %.1f peak_MB %.1f (%.1f before opening) "
                    "peak/file %.2f growth/file %.2f\n",
                    seconds, snapshot.tables.size(), file, peak, before, peak / file,
                    (peak - before) / file);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // open needs exactly three arguments (program, "open", file). It is checked first because
    // write and synth need four.
    if (arguments.size() == 3 && arguments[1] == u"open")
        return OpenSnapshot(arguments[2]);
    // Any other shape or verb prints the usage and exits with code 2.
    if (arguments.size() != 4 || (arguments[1] != u"write" && arguments[1] != u"synth")) {
        std::fprintf(stderr, "usage: snapshot_bench write CONNECTION_STRING FILE\n"
                             "       snapshot_bench synth TABLES FILE\n"
                             "       snapshot_bench open FILE\n");
        return 2;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        if (arguments[1] == u"write") {
            // The connection string is used as given. There is no .db shortcut in this mode.
            skm::Connection connection(arguments[2]);
            skm::WriteSnapshotFile(arguments[3],
                                   skm::CaptureSnapshot(connection, QStringLiteral("bench")));
        } else {
            // A non-numeric TABLES turns into 0 through toInt, which writes a snapshot with no
            // tables.
            skm::WriteSnapshotFile(arguments[3], Synthetic(arguments[2].toInt()));
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    // wall_s covers the capture or generation plus the write. peak_MB is the whole process's
    // high-water mark.
    std::printf("wall_s %.3f peak_MB %.1f file_MB %.1f\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e9, PeakMegabytes(),
                static_cast<double>(QFileInfo(arguments[3]).size()) / (1024.0 * 1024.0));
    return 0;
}
