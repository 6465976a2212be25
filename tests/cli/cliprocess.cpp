#include "cliprocess.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace skm::test {

CliResult RunCli(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SKEMORA_CLI_PATH), arguments);
    CliResult result;
    if (!process.waitForStarted(-1) || !process.waitForFinished(-1)) {
        ADD_FAILURE() << "skemora-cli did not run: " << process.errorString().toStdString();
        return result;
    }
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "skemora-cli crashed";
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

QString SingleErrorLine(const CliResult& result) {
    const QString text = QString::fromUtf8(result.err);
    EXPECT_TRUE(text.endsWith(u'\n')) << text.toStdString();
    EXPECT_EQ(text.count(u'\n'), 1) << text.toStdString();
    EXPECT_TRUE(text.startsWith(QStringLiteral("skemora-cli: "))) << text.toStdString();
    return text.trimmed();
}

} // namespace skm::test
