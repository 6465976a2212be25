#pragma once

#include <QByteArray>
#include <QString>

namespace skm {

// Receives the data of one transfer in blocks of 4096 bytes (the last one shorter).
class TransferSink {
public:
    virtual ~TransferSink() = default;
    // Once, before the first block (or at the end of an empty answer): the total size, 0 when
    // the server gives none. False ends the transfer as a read error.
    virtual bool opened(qint64 size) = 0;
    // False ends the transfer; the sink knows whether it cancelled or failed.
    virtual bool block(const char* data, qint64 size) = 0;
};

struct TransferResult {
    enum class Status {
        Completed,  // the whole answer went to the sink
        NotOpened,  // the request could not be opened (no server, no such file, ...)
        HttpStatus, // the HTTP server answered with a status of 300 or more
        Aborted,    // the sink ended the transfer
        ReadError,  // the connection broke during the transfer
    };
    Status status = Status::NotOpened;
    long httpStatus = 0;
    QString error; // libcurl's text, never holding a password
};

// Prepares the transfer library (and its TLS library) once per process. Called on the thread
// that starts update runs before it starts one on a thread of its own: the one-time set-up is
// not safe on several threads at once, and state it keeps per thread then belongs to a thread
// that lives as long as the program.
void PrepareInternetLibrary();

// The Internet handle of one update run: one libcurl handle whose connections libcurl keeps
// and reuses, so an FTP login made by connectFtp serves the later transfers. HTTPS
// certificates are checked by libcurl's defaults; proxy credentials go to the proxy only.
// Not thread-safe: one run, one thread.
class InternetSession {
public:
    struct Settings {
        QString agent = QStringLiteral("WebUpdate");
        QString proxy;     // empty: the system's settings (the *_proxy variables)
        QString proxyUser; // sent to the proxy only, never in an address
        QString proxyPassword;
    };

    explicit InternetSession(Settings settings);
    ~InternetSession();
    InternetSession(const InternetSession&) = delete;
    InternetSession& operator=(const InternetSession&) = delete;

    bool isOpen() const { return m_curl != nullptr; }

    // Logs in to an FTP server; user and password only when both are given, anonymous
    // otherwise. Later FTP transfers use the same server, login and transfer mode.
    bool connectFtp(const QString& host, int port, const QString& user, const QString& password,
                    bool passive, QString& error, int& errorNumber);
    bool ftpConnected() const { return !m_ftpHost.isEmpty(); }
    // The address of a file on the connected FTP server, in `directory` (may be empty).
    QString ftpAddress(const QString& directory, const QString& fileName) const;

    // One GET (HTTP, HTTPS, FTP): never from a cache, redirects followed over HTTP(S) only.
    TransferResult fetch(const QString& address, TransferSink& sink);

    // One POST with a form body; the answer, or empty on any failure.
    QByteArray post(const QString& address, const QByteArray& body);

private:
    void applyCommonOptions();

    void* m_curl = nullptr;
    Settings m_settings;
    QString m_ftpHost;
    int m_ftpPort = 21;
    QByteArray m_ftpUser;
    QByteArray m_ftpPassword;
    bool m_ftpPassive = false;
};

} // namespace skm
