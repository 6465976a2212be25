#include "schema/odbcdatasources.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace skm;

namespace {

void WriteText(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

// The driver manager reads the data sources from the odbc.ini files that ODBCINI and ODBCSYSINI
// name; a temporary pair makes the list known.
TEST(OdbcDataSources, ListsTheConfiguredDataSources) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteText(dir.filePath(QStringLiteral("odbcinst.ini")),
              "[SQLite3]\nDescription=SQLite3 ODBC Driver\nDriver=libsqlite3odbc.so\n");
    WriteText(dir.filePath(QStringLiteral("odbc.ini")),
              "[Lager]\nDriver=SQLite3\nDatabase=/tmp/lager.db\n\n"
              "[Verkauf]\nDriver=SQLite3\nDatabase=/tmp/verkauf.db\n");
    qputenv("ODBCSYSINI", dir.path().toLocal8Bit());
    qputenv("ODBCINI", dir.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());

    QStringList names;
    for (const OdbcDataSource& source : ListOdbcDataSources()) {
        names.append(source.name);
        EXPECT_EQ(source.driver, QStringLiteral("SQLite3"));
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Lager")));
    EXPECT_TRUE(names.contains(QStringLiteral("Verkauf")));
}
