/*
 * Stores the proxy password in the system keyring through QtKeychain jobs run synchronously.
 * RunAndWait gives each job the shared key and options, then blocks in a local event loop until
 * the job finishes or a five-second timer fires. Read and Write turn the job's result into
 * SecretStore's rule of answered or not answered.
 */
#include "document/keychainsecretstore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace skm {

namespace {

const QString kService = QStringLiteral("Skemora");
const QString kKey = QStringLiteral("Proxy");
constexpr int kKeyringTimeoutMs = 5000;

// Runs the job and waits for its end; false when it did not end in time.
bool RunAndWait(QKeychain::Job& job) {
    // The job lives on the caller's stack, so it must not delete itself.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(kKey);
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    job.start();
    // The job may already have finished during start(); entering the loop then would only wait for
    // the timer.
    if (!finished)
        loop.exec();
    return finished;
}

} // namespace

SecretStore::Reading KeychainSecretStore::Read() {
    QKeychain::ReadPasswordJob job(kService);
    if (!RunAndWait(job))
        return {};
    if (job.error() == QKeychain::NoError)
        return {true, job.textData()};
    // A missing entry is still an answer: answered, with an empty secret.
    if (job.error() == QKeychain::EntryNotFound)
        return {true, QString()};
    return {};
}

bool KeychainSecretStore::Write(const QString& secret) {
    // An empty secret removes the entry, and an entry that was already absent counts as success.
    if (secret.isEmpty()) {
        QKeychain::DeletePasswordJob job(kService);
        return RunAndWait(job) &&
               (job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound);
    }
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(secret);
    return RunAndWait(job) && job.error() == QKeychain::NoError;
}

} // namespace skm
