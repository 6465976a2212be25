/*
 * Builds a unixODBC configuration in a temporary directory held by a function-local static that
 * lasts for the whole process. InstallOdbcTestConfig writes odbcinst.ini with the driver paths and
 * an initial odbc.ini, then points ODBCSYSINI and ODBCINI at them. AddOdbcDataSource installs
 * first if needed and then rewrites odbc.ini from the map of sections.
 */
#include "odbctestconfig.h"

#include "schema/skmerror.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <cstdlib>

namespace skm::test {
namespace {

// QMap keeps sections ordered by name, so each rewrite of odbc.ini lists the data sources in name
// order, not in the order they were added.
struct OdbcTestState {
    QTemporaryDir dir;
    QMap<QString, QString> dataSources; // name -> its section text
};

OdbcTestState& State() {
    static OdbcTestState state;
    return state;
}

// Only psqlodbcw.so is looked for. The ANSI and SQLite drivers are then taken from the same
// folder. An SkmError is thrown when no candidate folder has it.
QString DriverFolder() {
    for (const char* folder : {"/usr/lib/x86_64-linux-gnu/odbc", "/usr/lib/aarch64-linux-gnu/odbc",
                               "/usr/lib/odbc", "/usr/local/lib/odbc"})
        if (QFile::exists(QString::fromLatin1(folder) + QStringLiteral("/psqlodbcw.so")))
            return QString::fromLatin1(folder);
    throw SkmError(QStringLiteral("psqlODBC driver not found"));
}

// Truncate makes every call replace the whole file.
void WriteFile(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw SkmError(QStringLiteral("cannot write ") + path);
    file.write(text.toUtf8());
}

void WriteDataSources() {
    QString text;
    for (const QString& section : State().dataSources)
        text += section;
    WriteFile(State().dir.filePath(QStringLiteral("odbc.ini")), text);
}

} // namespace

void InstallOdbcTestConfig() {
    // The flag is set only after every step succeeds, so a throw from DriverFolder or WriteFile
    // leaves it false and a later call tries again.
    static bool installed = false;
    if (installed)
        return;
    const QString folder = DriverFolder();
    WriteFile(State().dir.filePath(QStringLiteral("odbcinst.ini")),
              QStringLiteral("[PostgreSQL Unicode]\nDriver=%1/psqlodbcw.so\n\n"
                             "[PostgreSQL ANSI]\nDriver=%1/psqlodbca.so\n\n"
                             "[SQLite3]\nDriver=%1/libsqlite3odbc.so\n")
                  .arg(folder));
    WriteDataSources();
    setenv("ODBCSYSINI", State().dir.path().toUtf8().constData(), 1);
    setenv("ODBCINI", State().dir.filePath(QStringLiteral("odbc.ini")).toUtf8().constData(), 1);
    installed = true;
}

void AddOdbcDataSource(const QString& name, const QString& driver,
                       const QList<std::pair<QString, QString>>& attributes) {
    InstallOdbcTestConfig();
    // Each section ends with a blank line to separate it from the next. Inserting under an
    // existing name replaces that data source.
    QString section = u'[' + name + QStringLiteral("]\nDriver=") + driver + u'\n';
    for (const auto& [key, value] : attributes)
        section += key + u'=' + value + u'\n';
    State().dataSources.insert(name, section + u'\n');
    WriteDataSources();
}

} // namespace skm::test
