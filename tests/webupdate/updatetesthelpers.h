#pragma once

#include "updatetestservers.h"
#include "webupdate/twebupdate.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace skm::test {

// One report of the component.
struct StatusReport {
    int number = 0;
    QString text;
    int statuscode = 0;
    int errcode = 0;
};

// A folder served over HTTP (and FTP on request), a key to sign its files, a work folder that
// is the current directory during the test, and a component whose reports are recorded.
class UpdateFixture : public ::testing::Test {
public:
    static QByteArray ReadAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

protected:
    void SetUp() override {
        // Every transfer goes straight to the servers on 127.0.0.1.
        for (const char* name : {"http_proxy", "https_proxy", "ftp_proxy", "all_proxy",
                                 "HTTP_PROXY", "HTTPS_PROXY", "FTP_PROXY", "ALL_PROXY"})
            qunsetenv(name);
        m_previousDirectory = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(m_work.path()));
        update.UpdateType = TWebUpdateType::httpUpdate;
        update.PublicKey = Key().publicKeyLine();
        update.OnStatus = [this](TWebUpdate& sender, const QString& text, int statuscode,
                                 int errcode) {
            reports.append({sender.StatusNumber(), text, statuscode, errcode});
        };
    }
    void TearDown() override { QDir::setCurrent(m_previousDirectory); }

    // The key pair is made once for all tests of a program.
    static const TestSigningKey& Key() {
        static const TestSigningKey key;
        return key;
    }

    UpdateTestServer& http() {
        if (!m_http)
            m_http =
                std::make_unique<UpdateTestServer>(UpdateTestServer::Kind::Http, m_served.path());
        return *m_http;
    }
    UpdateTestServer& ftp() {
        if (!m_ftp)
            m_ftp =
                std::make_unique<UpdateTestServer>(UpdateTestServer::Kind::Ftp, m_served.path());
        return *m_ftp;
    }

    // Puts a file on the servers, signed unless told otherwise.
    QString publish(const QString& name, const QByteArray& bytes, bool sign = true) {
        const QString path = m_served.filePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (sign)
            Key().sign(path);
        return path;
    }
    QString url(const QString& name) { return http().baseUrl() + name; }

    QString workPath(const QString& name) const { return m_work.filePath(name); }
    QString workPath() const { return m_work.path(); }

    // The WUPD files left in the work folder.
    QStringList leftTemporaries() const {
        return QDir(m_work.path()).entryList({QStringLiteral("WUPD*")}, QDir::Files);
    }
    QList<int> numbers() const {
        QList<int> result;
        for (const StatusReport& report : reports)
            result.append(report.number);
        return result;
    }
    bool reported(int number) const { return numbers().contains(number); }
    bool reportedText(const QString& part) const {
        for (const StatusReport& report : reports)
            if (report.text.contains(part))
                return true;
        return false;
    }

    TWebUpdate update;
    QList<StatusReport> reports;

private:
    QTemporaryDir m_served;
    // Outside the temporary directory, so that a ".." out of it leaves every allowed folder.
    QTemporaryDir m_work{QStringLiteral(SKEMORA_TEST_WORK_ROOT "/work-XXXXXX")};
    QString m_previousDirectory;
    std::unique_ptr<UpdateTestServer> m_http;
    std::unique_ptr<UpdateTestServer> m_ftp;
};

} // namespace skm::test
