/*
 * Runs the built skemora-cli as a child process and turns what it printed into data the tests can
 * compare. RunCli starts the program with a given environment and gathers exit code, standard
 * output and standard error into a CliResult. ParseTsv and ParseJson with JsonRows map tsv and
 * json output onto the same list of seven-cell rows, so one test can compare the two formats
 * directly. SingleErrorLine checks the one-line error form, and ReadFileBytes and WriteFile handle
 * files. Apart from WriteFile's assertion, the checks are non-fatal expectations, so bad output
 * fails the test but data is still returned.
 */
#include "cliprocess.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace skm::test {

QString CliProgramPath() {
    return QStringLiteral(SKEMORA_CLI_PATH);
}

CliResult RunCli(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(CliProgramPath(), arguments);
    CliResult result;
    // Waits with no time limit. If the program cannot start or does not finish, the failure is
    // recorded and a result with exit code -1 and empty output is returned.
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        ADD_FAILURE() << "skemora-cli did not run: " << process.errorString().toStdString();
        return result;
    }
    // After a crash the exit code means nothing, so an abnormal exit fails the test.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "skemora-cli crashed";
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QList<QStringList> ParseTsv(const QByteArray& output) {
    QList<QStringList> lines;
    const QString text = QString::fromUtf8(output);
    EXPECT_TRUE(text.endsWith(u'\n')) << "tsv output must end with a line break";
    // Skipping empty parts means the final line break gives no extra row. A backslash before t, r
    // or n stands for tab, CR or LF. Before any other character the backslash is dropped and that
    // character kept, so an escaped backslash gives one backslash. A backslash as the last
    // character of a line is kept as it is.
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
        // Each line starts with one empty cell, and each unescaped tab opens the next one, so six
        // tabs give the seven expected cells.
        QStringList cells{QString()};
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == u'\t') {
                cells.append(QString());
            } else if (c == u'\\' && i + 1 < line.size()) {
                const QChar next = line.at(++i);
                cells.last() += next == u't'   ? u'\t'
                                : next == u'r' ? u'\r'
                                : next == u'n' ? u'\n'
                                               : next;
            } else {
                // A CR may reach the tsv output only in its escaped form.
                EXPECT_NE(c, u'\r') << "raw CR in tsv output";
                cells.last() += c;
            }
        }
        EXPECT_EQ(cells.size(), 7) << line.toStdString();
        lines.append(cells);
    }
    return lines;
}

QJsonObject ParseJson(const QByteArray& output) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(document.isObject());
    return document.object();
}

QList<QStringList> JsonRows(const QJsonObject& report) {
    QList<QStringList> rows;
    for (const QJsonValue& value : report.value(QStringLiteral("rows")).toArray()) {
        const QJsonObject row = value.toObject();
        EXPECT_EQ(row.size(), 7);
        QStringList cells;
        // The fixed key order gives the same column order as the tsv cells.
        for (const char* key : {"level", "object", "name", "entry", "entryName", "db1", "db2"}) {
            EXPECT_TRUE(row.value(QLatin1String(key)).isString()) << key;
            cells.append(row.value(QLatin1String(key)).toString());
        }
        rows.append(cells);
    }
    return rows;
}

QByteArray ReadFileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QString SingleErrorLine(const CliResult& result) {
    const QString text = QString::fromUtf8(result.err);
    EXPECT_TRUE(text.endsWith(u'\n')) << text.toStdString();
    // Exactly one line break, and that one at the end, means exactly one line.
    EXPECT_EQ(text.count(u'\n'), 1) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("skemora-cli: "))) << text.toStdString();
    // trimmed removes the final line break, so callers can compare the whole line.
    return text.trimmed();
}

} // namespace skm::test
