/*
 * Wraps one libcurl easy handle for an update run's HTTP(S) and FTP transfers. Each public
 * transfer method first calls applyCommonOptions, which clears every option left by the previous
 * transfer but keeps the open connections, then sets the agent, protocol limits, timeouts, proxy
 * and, once connectFtp has stored a host, the FTP login and transfer mode. connectFtp must
 * therefore succeed before a fetch of an address built by ftpAddress. fetch streams the answer
 * through BlockingWriter, which opens the sink once and hands it 4096-byte blocks, then maps
 * libcurl's code, the HTTP status and the sink's refusals onto TransferResult. post collects a
 * whole answer in memory instead.
 */
#include "webupdate/internetsession.h"

#include <QStringList>
#include <QUrl>
#include <algorithm>
#include <curl/curl.h>
#include <mutex>

namespace skm {
namespace {

// Size of every block handed to TransferSink::block except the last, which may be shorter.
constexpr qint64 BlockSize = 4096;

// m_curl is kept as void*; this turns it back into the libcurl handle type.
CURL* Handle(void* curl) {
    return static_cast<CURL*>(curl);
}

bool IsHttpAddress(const QString& address) {
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Collects libcurl's chunks into 4096-byte blocks for the sink.
struct BlockingWriter {
    CURL* curl = nullptr;
    TransferSink* sink = nullptr;
    bool checkHttpStatus = false;
    bool opened = false;
    bool aborted = false;
    long httpStatus = 0;
    // Bytes received but not yet passed on; after flush(false) it always holds fewer than
    // BlockSize bytes.
    QByteArray pending;

    // Calls sink->opened at most once, at the first data or at the end of an empty answer. An
    // unknown length (-1) and a reported length of 0 both reach the sink as 0. A refusal sets
    // aborted, which fetch reports as Aborted.
    bool open() {
        if (opened)
            return true;
        opened = true;
        curl_off_t length = -1;
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        if (!sink->opened(length > 0 ? static_cast<qint64>(length) : 0)) {
            aborted = true;
            return false;
        }
        return true;
    }

    // With all false only whole blocks leave; with all true the tail goes too. Example: 10000
    // pending bytes, flush(false) sends 4096 and 4096 and keeps 1808; a later flush(true) sends
    // those 1808. Sent bytes are removed once, after the loop.
    bool flush(bool all) {
        qsizetype at = 0;
        while (pending.size() - at >= BlockSize || (all && at < pending.size())) {
            const qint64 size = std::min<qint64>(BlockSize, pending.size() - at);
            if (!sink->block(pending.constData() + at, size)) {
                aborted = true;
                return false;
            }
            at += size;
        }
        pending.remove(0, at);
        return true;
    }

    // libcurl's write callback. Returning 0 instead of the byte count makes curl_easy_perform fail
    // with a write error, which ends the transfer.
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto& writer = *static_cast<BlockingWriter*>(self);
        const size_t bytes = size * count;
        // On the first chunk of an HTTP answer the status is checked before the sink is opened, so
        // the body of a 404 page never reaches the sink; fetch recognises this case because opened
        // is still false.
        if (!writer.opened && writer.checkHttpStatus) {
            curl_easy_getinfo(writer.curl, CURLINFO_RESPONSE_CODE, &writer.httpStatus);
            if (writer.httpStatus >= 300)
                return 0;
        }
        if (!writer.open())
            return 0;
        writer.pending.append(data, static_cast<qsizetype>(bytes));
        return writer.flush(false) ? bytes : 0;
    }
};

} // namespace

void PrepareInternetLibrary() {
    static std::once_flag once;
    // call_once makes several sessions run curl_global_init only once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

InternetSession::InternetSession(Settings settings) : m_settings(std::move(settings)) {
    PrepareInternetLibrary();
    // May leave m_curl null when libcurl cannot create a handle; every method checks for that.
    m_curl = curl_easy_init();
}

InternetSession::~InternetSession() {
    if (m_curl)
        curl_easy_cleanup(Handle(m_curl));
}

void InternetSession::applyCommonOptions() {
    CURL* curl = Handle(m_curl);
    // Also clears the URL, callbacks, headers and the NOBODY flag of the previous call, so every
    // per-transfer option must be set after this call.
    curl_easy_reset(curl); // keeps the open connections
    curl_easy_setopt(curl, CURLOPT_USERAGENT, m_settings.agent.toUtf8().constData());
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,ftp,ftps");
    // Redirects may only lead to HTTP(S), at most ten hops in a row.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    // A transfer that stalls for a minute has failed.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    if (!m_settings.proxy.isEmpty())
        curl_easy_setopt(curl, CURLOPT_PROXY, m_settings.proxy.toUtf8().constData());
    if (!m_settings.proxyUser.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, m_settings.proxyUser.toUtf8().constData());
        curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD,
                         m_settings.proxyPassword.toUtf8().constData());
    }
    // FTP options are set only while a login is stored; connectFtp clears m_ftpHost when its login
    // fails.
    if (!m_ftpHost.isEmpty()) {
        // One CWD to the whole directory path, then the file command.
        curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
        // A null CURLOPT_FTPPORT means passive mode; "-" means active mode on the default local
        // address.
        curl_easy_setopt(curl, CURLOPT_FTPPORT, m_ftpPassive ? nullptr : "-");
        if (!m_ftpUser.isEmpty()) {
            curl_easy_setopt(curl, CURLOPT_USERNAME, m_ftpUser.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, m_ftpPassword.constData());
        }
    }
}

// Stores the login state before applyCommonOptions, which reads it. On failure it clears
// m_ftpHost, so ftpConnected turns false and later transfers get no FTP options.
bool InternetSession::connectFtp(const QString& host, int port, const QString& user,
                                 const QString& password, bool passive, QString& error,
                                 int& errorNumber) {
    if (!m_curl) {
        error = QStringLiteral("Keine Internetverbindung geöffnet");
        errorNumber = CURLE_FAILED_INIT;
        return false;
    }
    m_ftpHost = host;
    // Keeps the port within 0..65535; 65557 becomes 21.
    m_ftpPort = port & 0xFFFF;
    m_ftpPassive = passive;
    const bool login = !user.isEmpty() && !password.isEmpty();
    m_ftpUser = login ? user.toUtf8() : QByteArray();
    m_ftpPassword = login ? password.toUtf8() : QByteArray();
    applyCommonOptions();
    CURL* curl = Handle(m_curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const QByteArray address = ftpAddress(QString(), QString()).toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L); // log in and stop
    const CURLcode code = curl_easy_perform(curl);
    if (code == CURLE_OK)
        return true;
    // Prefers libcurl's detailed text from the error buffer, falling back to the generic text for
    // the code.
    error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    errorNumber = static_cast<int>(code);
    m_ftpHost.clear();
    return false;
}

QString InternetSession::ftpAddress(const QString& directory, const QString& fileName) const {
    QString address =
        QStringLiteral("ftp://") + m_ftpHost + u':' + QString::number(m_ftpPort) + u'/';
    QString path = directory;
    path.replace(u'\\', u'/');
    if (path.startsWith(u'/'))
        address += QStringLiteral("%2F"); // an absolute directory, not one below the login's
    for (const QString& segment : path.split(u'/', Qt::SkipEmptyParts))
        address += QString::fromLatin1(QUrl::toPercentEncoding(segment)) + u'/';
    return address + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
}

TransferResult InternetSession::fetch(const QString& address, TransferSink& sink) {
    // Defaults to NotOpened, which is what a session without a handle returns, with an empty
    // error.
    TransferResult result;
    if (!m_curl)
        return result;
    applyCommonOptions();
    CURL* curl = Handle(m_curl);
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    const QByteArray url = address.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_slist* headers = nullptr;
    const bool http = IsHttpAddress(address);
    if (http) {
        // Always from the server, never from a cache on the way.
        headers = curl_slist_append(headers, "Cache-Control: no-cache");
        headers = curl_slist_append(headers, "Pragma: no-cache");
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    }
    BlockingWriter writer;
    writer.curl = curl;
    writer.sink = &sink;
    writer.checkHttpStatus = http;
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &BlockingWriter::write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &writer);
    const CURLcode code = curl_easy_perform(curl);
    // Detaches the header list before freeing it, so the handle keeps no pointer to freed memory.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    // Filled even on success, then with libcurl's text for CURLE_OK.
    result.error = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));

    // Checked first because a sink's refusal also makes curl_easy_perform fail with a write error.
    if (writer.aborted) {
        result.status = TransferResult::Status::Aborted;
        return result;
    }
    // Covers both answers stopped in write and error answers without a body, which never called
    // write.
    if (http && !writer.opened) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &writer.httpStatus);
        if (writer.httpStatus >= 300) {
            result.status = TransferResult::Status::HttpStatus;
            result.httpStatus = writer.httpStatus;
            return result;
        }
    }
    if (code != CURLE_OK) {
        // Whether the sink was opened separates a break during the transfer from a failure before
        // any data arrived.
        result.status =
            writer.opened ? TransferResult::Status::ReadError : TransferResult::Status::NotOpened;
        return result;
    }
    // open() here handles an empty answer, and flush(true) passes on the last, shorter block.
    if (!writer.open() || !writer.flush(true)) {
        result.status = TransferResult::Status::Aborted;
        return result;
    }
    result.status = TransferResult::Status::Completed;
    return result;
}

// The HTTP status is not examined, so the body of any answer libcurl completes is returned; any
// libcurl failure gives an empty array.
QByteArray InternetSession::post(const QString& address, const QByteArray& body) {
    if (!m_curl)
        return {};
    applyCommonOptions();
    CURL* curl = Handle(m_curl);
    const QByteArray url = address.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_slist* headers =
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // libcurl does not copy POSTFIELDS, so body must stay alive until curl_easy_perform returns,
    // which the reference parameter assures; the explicit size also sends zero bytes inside the
    // body.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    QByteArray answer;
    // The unary + turns the capture-less lambda into a plain function pointer, which the variadic
    // curl_easy_setopt needs.
    auto collect = +[](char* data, size_t size, size_t count, void* target) -> size_t {
        static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
        return size * count;
    };
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(headers);
    return code == CURLE_OK ? answer : QByteArray();
}

} // namespace skm
