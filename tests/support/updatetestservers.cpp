/*
 * Starts the helper processes the update tests talk to. UpdateTestServer runs the server script
 * under the system Python on a folder and reads the port the script prints as its first stdout
 * line. For HTTP and HTTPS it also has the script log requests into a temporary folder, which
 * requests() reads back. For HTTPS the constructor first makes a one-day self-signed certificate
 * with openssl. TestSigningKey makes a password-less minisign key pair in its own temporary folder
 * and signs files with it. Tool failures are recorded as non-fatal gtest failures, so a test runs
 * on and fails at its own checks.
 */
#include "updatetestservers.h"

#include <QFile>
#include <gtest/gtest.h>

namespace skm::test {
namespace {

QByteArray RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Closing stdin gives a tool that reads input an end of file instead of leaving it waiting
    // until the timeout.
    process.closeWriteChannel();
    // A timeout or non-zero exit is recorded rather than thrown. Whatever output arrived is still
    // returned.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

} // namespace

UpdateTestServer::UpdateTestServer(Kind kind, const QString& root) : m_kind(kind) {
    const QString mode = kind == Kind::Http    ? QStringLiteral("http")
                         : kind == Kind::Https ? QStringLiteral("https")
                                               : QStringLiteral("ftp");
    QStringList arguments{QStringLiteral(SKEMORA_UPDATE_SERVERS_SCRIPT), mode, root};
    // FTP gets no log path, so requests() finds no file and returns an empty list.
    if (kind != Kind::Ftp)
        arguments.append(m_logDirectory.filePath(QStringLiteral("requests.log")));
    if (kind == Kind::Https) {
        const QString certificate = m_logDirectory.filePath(QStringLiteral("server.crt"));
        const QString key = m_logDirectory.filePath(QStringLiteral("server.key"));
        RunTool(QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                 QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
        arguments << certificate << key;
    }
    // The script's errors go to the test's own stderr, which leaves stdout carrying only the port
    // line.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The system interpreter, which has the Debian package python3-pyftpdlib.
    m_process.start(QStringLiteral("/usr/bin/python3"), arguments);
    // Waits until a whole line is readable. The loop also ends after 30 seconds without new data,
    // and the port then reads as 0, which the check below reports.
    while (m_process.waitForReadyRead(30000) && !m_process.canReadLine()) {
    }
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        ADD_FAILURE() << "the test server did not start";
}

UpdateTestServer::~UpdateTestServer() {
    // The server is killed and reaped in the body, before the members are destroyed, which
    // includes removing the temporary folder with its log.
    m_process.kill();
    m_process.waitForFinished(10000);
}

QString UpdateTestServer::baseUrl() const {
    if (m_kind == Kind::Ftp)
        return QStringLiteral("127.0.0.1");
    const QString scheme = m_kind == Kind::Https ? QStringLiteral("https") : QStringLiteral("http");
    return QStringLiteral("%1://127.0.0.1:%2/").arg(scheme).arg(m_port);
}

QStringList UpdateTestServer::requests() const {
    QFile log(m_logDirectory.filePath(QStringLiteral("requests.log")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    // Each call reads the whole log again. SkipEmptyParts drops the empty piece after the final
    // newline.
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

TestSigningKey::TestSigningKey() {
    const QString publicKey = m_directory.filePath(QStringLiteral("test.pub"));
    RunTool(QStringLiteral("minisign"),
            {QStringLiteral("-G"), QStringLiteral("-W"), QStringLiteral("-p"), publicKey,
             QStringLiteral("-s"), m_directory.filePath(QStringLiteral("test.key"))});
    QFile file(publicKey);
    if (file.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lines = file.readAll().split('\n');
        // A minisign public key file holds a comment line followed by the base64 key, so the key
        // is on the second line.
        if (lines.size() > 1)
            m_publicKeyLine = QString::fromLatin1(lines.at(1).trimmed());
    }
    if (m_publicKeyLine.isEmpty())
        ADD_FAILURE() << "no test key";
}

void TestSigningKey::sign(const QString& path, bool legacy) const {
    QStringList arguments{QStringLiteral("-S"), QStringLiteral("-s"),
                          m_directory.filePath(QStringLiteral("test.key")), QStringLiteral("-m"),
                          path};
    if (legacy)
        arguments.append(QStringLiteral("-l"));
    RunTool(QStringLiteral("minisign"), arguments);
}

} // namespace skm::test
