#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace skm::test {

// A real HTTP or FTP server on 127.0.0.1 (a free port) serving a folder, for the web update
// tests; stopped when the object goes. The FTP server knows the user "skmtest" with the
// password "geheim" and anonymous logins.
class UpdateTestServer {
public:
    // Https uses a self-signed certificate made for the server: no client trusts it.
    enum class Kind { Http, Https, Ftp };

    UpdateTestServer(Kind kind, const QString& root);
    ~UpdateTestServer();

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT/", "https://..." (FTP: the host alone, see port()).
    QString baseUrl() const;
    // HTTP: the request paths so far, each followed by " auth" when it carried credentials.
    QStringList requests() const;

private:
    QProcess m_process;
    QTemporaryDir m_logDirectory;
    Kind m_kind;
    int m_port = 0;
};

// A minisign key pair made for the tests only, in a temporary folder: never a publisher's key.
class TestSigningKey {
public:
    TestSigningKey();

    // The base64 line of the public key, as the setting "PublicKey" holds it.
    QString publicKeyLine() const { return m_publicKeyLine; }
    // Writes path + ".minisig"; legacy signs the file itself instead of its hash.
    void sign(const QString& path, bool legacy = false) const;

private:
    QTemporaryDir m_directory;
    QString m_publicKeyLine;
};

} // namespace skm::test
