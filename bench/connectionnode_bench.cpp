// Times OpenConnectionWindow on a SQLite file with many tables (default 10,000): the whole
// call, and beside it the same names put into a tree one item at a time, so the gain of the
// bulk insertion shows as a ratio measured in one run.
// Usage: connectionnode_bench [tables]                generates a SQLite file
//        connectionnode_bench "Provider=...;..."      an existing database
// Runs offscreen when no display is set.

#include "app/tmainform.h"
#include "windows/openconnectionwindow.h"
#include "windows/tmdichild.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cstdio>
#include <sqlite3.h>

namespace {

bool CreateDatabase(const QString& path, int tables) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    QByteArray sql = "BEGIN;";
    for (int i = 0; i < tables; ++i)
        sql += QStringLiteral("CREATE TABLE tabelle_%1 (id INTEGER PRIMARY KEY, name VARCHAR(40));")
                   .arg(i, 5, 10, QLatin1Char('0'))
                   .toUtf8();
    sql += "COMMIT;";
    const bool ok = sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QString connectionString = argument;
    QTemporaryDir dir;
    if (!argument.startsWith(QStringLiteral("Provider="), Qt::CaseInsensitive)) {
        const int tables = argument.isEmpty() ? 10000 : argument.toInt();
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        if (!CreateDatabase(path, tables)) {
            std::fprintf(stderr, "cannot create %s\n", qPrintable(path));
            return 1;
        }
        connectionString = QStringLiteral("Provider=SQLite;Data Source=") + path;
    }
    skm::TMainForm mainForm({QStringLiteral("skemora")}, QCoreApplication::applicationFilePath());
    mainForm.show();
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    skm::TMDIChild* window = skm::OpenConnectionWindow(mainForm, connectionString, true);
    QApplication::processEvents();
    const qint64 bulkMs = timer.elapsed();
    if (!window)
        return 1;
    QTreeWidgetItem* tablesNode = mainForm.DataBaseTree->topLevelItem(0)->child(0);
    tablesNode->setExpanded(true);
    QApplication::processEvents();
    const qint64 expandedMs = timer.elapsed();

    // The same names into a visible, expanded node of a second tree, one item at a time.
    QTreeWidget naive;
    naive.show();
    auto* root = new QTreeWidgetItem(&naive, {QStringLiteral("Tabellen")});
    root->setExpanded(true);
    QApplication::processEvents();
    timer.restart();
    for (int i = 0; i < tablesNode->childCount(); ++i) {
        new QTreeWidgetItem(root, {tablesNode->child(i)->text(0)});
        naive.viewport()->repaint();
    }
    const qint64 naiveMs = timer.elapsed();

    std::printf("tables: %d\n", tablesNode->childCount());
    std::printf("OpenConnectionWindow (test, catalogue read, node fill): %lld ms\n",
                static_cast<long long>(bulkMs));
    std::printf("  ... and the node expanded and painted: %lld ms\n",
                static_cast<long long>(expandedMs));
    std::printf("one item at a time with a repaint each, tree fill only: %lld ms\n",
                static_cast<long long>(naiveMs));
    return 0;
}
