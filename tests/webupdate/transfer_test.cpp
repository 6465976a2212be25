// Single-file transfers against real servers on 127.0.0.1: HTTP, FTP and file mode, each
// checked against its minisign signature.
#include "updatetesthelpers.h"
#include "webupdate/minisignverifier.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace skm::test {
namespace {

// Fixture with no members of its own; tests on it drive the fixture's `update` object and check
// the `reports` it collected, the files under workPath() and any temporaries leftTemporaries()
// finds.
class Transfer : public UpdateFixture {};

TEST_F(Transfer, HttpFetchPutsTheSignedFileInPlace) {
    const QByteArray content(10000, 'x');
    publish(QStringLiteral("prog.bin"), content);
    QList<int> positions;
    // The name passed to the progress callback is the target folder given to FetchFile joined with
    // the file name taken from the URL, not the URL itself.
    update.OnFileProgress = [&](TWebUpdate&, const QString& name, int pos, int size) {
        EXPECT_EQ(name, QStringLiteral("dl/prog.bin"));
        EXPECT_EQ(size, 10000);
        positions.append(pos);
    };
    // The target folder is created here before the fetch, so the test does not rely on FetchFile
    // creating it.
    ASSERT_TRUE(QDir().mkdir(workPath(QStringLiteral("dl"))));
    EXPECT_TRUE(update.FetchFile(url(QStringLiteral("prog.bin")), QStringLiteral("dl/"), false));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("dl/prog.bin"))), content);
    // Progress comes once per 4096-byte block with the running total and no call at zero: 4096,
    // 8192, then the last 1808 bytes bring it to 10000.
    EXPECT_EQ(positions, (QList<int>{4096, 8192, 10000}));
    // A good fetch reports 915 alone, and that report's text is "Download : " followed by the
    // address.
    EXPECT_EQ(numbers(), QList<int>{915});
    EXPECT_EQ(reports.first().text,
              QStringLiteral("Download : ") + url(QStringLiteral("prog.bin")));
    // The download goes through a temporary file first; after the move into place, none may be
    // left over.
    EXPECT_TRUE(leftTemporaries().isEmpty());
}

TEST_F(Transfer, HttpStatus404Reports916) {
    // An empty target folder means the working directory.
    EXPECT_FALSE(update.FetchFile(url(QStringLiteral("missing.bin")), QString(), false));
    // 915 always comes first, when the download starts; the failure then adds 916, which carries
    // statuscode 6 and puts the HTTP status in errcode.
    ASSERT_EQ(numbers(), (QList<int>{915, 916}));
    EXPECT_EQ(reports.at(1).text, QStringLiteral("Http status : 404"));
    EXPECT_EQ(reports.at(1).statuscode, 6);
    EXPECT_EQ(reports.at(1).errcode, 404);
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("missing.bin"))));
}

TEST_F(Transfer, NoServerReports917) {
    // Nothing listens on port 1 of the loopback address, so the connection itself fails. That
    // gives 917 with the "File not found" text rather than 916.
    const QString address = QStringLiteral("http://127.0.0.1:1/x.bin");
    EXPECT_FALSE(update.FetchFile(address, QString(), false));
    EXPECT_EQ(numbers(), (QList<int>{915, 917}));
    EXPECT_EQ(reports.at(1).text, QStringLiteral("File not found : ") + address);
}

TEST_F(Transfer, CancelledTransferLeavesNothing) {
    publish(QStringLiteral("big.bin"), QByteArray(20000, 'b'));
    int blocks = 0;
    // The callback is asked once per block, and setting cancel on the second call must end the
    // transfer there. The check below expects exactly two calls, with no target file and no
    // temporary left.
    update.OnProgressCancel = [&](TWebUpdate&, bool& cancel) { cancel = ++blocks == 2; };
    EXPECT_FALSE(update.FetchFile(url(QStringLiteral("big.bin")), QString(), false));
    EXPECT_EQ(blocks, 2);
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("big.bin"))));
    EXPECT_TRUE(leftTemporaries().isEmpty());
}

TEST_F(Transfer, ExistingTargetIsNotReplaced) {
    publish(QStringLiteral("prog.bin"), "new content");
    QFile existing(workPath(QStringLiteral("prog.bin")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // The fetch still returns true even though the existing target keeps its old bytes.
    EXPECT_TRUE(update.FetchFile(url(QStringLiteral("prog.bin")), QString(), false));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("prog.bin"))), QByteArray("old"));
    // The new bytes are not lost: they sit in exactly one temporary in the work folder.
    const QStringList left = leftTemporaries();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(ReadAll(workPath(left.first())), QByteArray("new content"));
}

TEST_F(Transfer, UnsignedOrTamperedFilesAreRefused) {
    // The third argument false publishes the file without a .minisig beside it.
    publish(QStringLiteral("unsigned.bin"), "data", false);
    const QString tampered = publish(QStringLiteral("tampered.bin"), "data");
    // Appending one byte after signing leaves a signature in place that no longer matches the
    // file.
    QFile file(tampered);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("!");
    file.close();
    for (const QString& name : {QStringLiteral("unsigned.bin"), QStringLiteral("tampered.bin")}) {
        SCOPED_TRACE(name.toStdString());
        // Clearing before each round makes reportedText look only at the reports from this fetch.
        reports.clear();
        EXPECT_FALSE(update.FetchFile(url(name), QString(), false));
        EXPECT_FALSE(QFileInfo::exists(workPath(name)));
        EXPECT_TRUE(reportedText(QStringLiteral("Signatur ungültig")));
        EXPECT_TRUE(leftTemporaries().isEmpty());
    }
}

TEST_F(Transfer, SignatureOfAnotherKeyIsRefused) {
    publish(QStringLiteral("prog.bin"), "data");
    // A second, freshly made key replaces the public key the fixture set. The published signature
    // then comes from a key other than the expected one, and the message has to say so.
    const TestSigningKey otherKey;
    update.PublicKey = otherKey.publicKeyLine();
    EXPECT_FALSE(update.FetchFile(url(QStringLiteral("prog.bin")), QString(), false));
    EXPECT_TRUE(reportedText(QStringLiteral("anderen Schlüssel")));
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("prog.bin"))));
}

TEST_F(Transfer, TargetOutsideTheAllowedFoldersIsRefused) {
    publish(QStringLiteral("prog.bin"), "data");
    // This folder lies under the home folder, outside the work folder. The loop tries two ways
    // out: a relative step up with "../" and an absolute path to this other folder.
    QTemporaryDir elsewhere(QDir::homePath() + QStringLiteral("/skm-outside-XXXXXX"));
    ASSERT_TRUE(elsewhere.isValid());
    for (const QString& target : QStringList{QStringLiteral("../"), elsewhere.path() + u'/'}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(update.FetchFile(url(QStringLiteral("prog.bin")), target, false));
        EXPECT_TRUE(reportedText(QStringLiteral("außerhalb der erlaubten Ordner")));
    }
    // After both refusals, no copy exists in either place.
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("prog.bin"))));
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("../prog.bin"))));
}

TEST_F(Transfer, HttpsServerWithAnUntrustedCertificateIsRefused) {
    // The HTTPS server serves the same folder that publish wrote into, taken from the published
    // file's path.
    const QString root = QFileInfo(publish(QStringLiteral("prog.bin"), "data")).path();
    const UpdateTestServer https(UpdateTestServer::Kind::Https, root);
    const QString address = https.baseUrl() + QStringLiteral("prog.bin");
    EXPECT_FALSE(update.FetchFile(address, QString(), false));
    // The refused handshake counts as a failed connection, so the numbers are the same as with no
    // server at all.
    EXPECT_EQ(numbers(), (QList<int>{915, 917}));
    EXPECT_TRUE(https.requests().isEmpty()); // no request got past the handshake
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("prog.bin"))));
}

TEST_F(Transfer, ProxyLoginGoesToTheProxyAloneAndIsNeverReported) {
    publish(QStringLiteral("prog.bin"), "data");
    // Proxy credentials are set while Proxy is empty, so this first fetch goes direct. The request
    // log below must not show them on it.
    update.ProxyUserID = QStringLiteral("pu");
    update.ProxyPassword = QStringLiteral("geheim!");
    ASSERT_TRUE(QDir().mkdir(workPath(QStringLiteral("direct"))));
    ASSERT_TRUE(QDir().mkdir(workPath(QStringLiteral("proxied"))));
    // Without a proxy the login goes nowhere.
    EXPECT_TRUE(
        update.FetchFile(url(QStringLiteral("prog.bin")), QStringLiteral("direct/"), false));
    // Through the proxy (the test server answers as one) the proxy gets it.
    TWebUpdate proxied;
    proxied.UpdateType = TWebUpdateType::httpUpdate;
    proxied.PublicKey = update.PublicKey;
    // The proxy is the HTTP test server itself. The address on port 1 is therefore never connected
    // to; the server logs the full URL with the proxy login instead.
    proxied.Proxy = QStringLiteral("127.0.0.1:%1").arg(http().port());
    proxied.ProxyUserID = update.ProxyUserID;
    proxied.ProxyPassword = update.ProxyPassword;
    // Sharing the status callback makes the second object's reports land in the fixture's
    // `reports`, which the last loop searches for the password.
    proxied.OnStatus = update.OnStatus;
    const QString viaProxy = QStringLiteral("http://127.0.0.1:1/prog.bin");
    EXPECT_TRUE(proxied.FetchFile(viaProxy, QStringLiteral("proxied/"), false));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("proxied/prog.bin"))), QByteArray("data"));

    const QStringList requests = http().requests();
    EXPECT_TRUE(requests.contains(QStringLiteral("/prog.bin")));
    // The server logs a direct request by its path and a proxied one by its full URL plus "
    // proxy-auth user:password". No entry may carry " auth", so neither fetch sent a server login.
    EXPECT_TRUE(requests.contains(viaProxy + QStringLiteral(" proxy-auth pu:geheim!")));
    EXPECT_TRUE(requests.filter(QStringLiteral(" auth")).isEmpty());
    for (const StatusReport& report : reports)
        EXPECT_FALSE(report.text.contains(QStringLiteral("geheim"))) << report.text.toStdString();
}

// The parameter sets FTPPassive, so each test runs once in passive and once in active mode.
class FtpTransfer : public UpdateFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(FtpTransfer, FetchesFromTheDirectoryWithLogin) {
    publish(QStringLiteral("pub/prog.bin"), QByteArray(5000, 'f'));
    update.UpdateType = TWebUpdateType::ftpUpdate;
    // In FTP mode the server comes from Host and Port and the folder from FTPDirectory. Only the
    // file name of FetchFile's argument counts, so "ignored/dir/prog.bin" fetches pub/prog.bin
    // into the working directory.
    update.Host = ftp().baseUrl();
    update.Port = ftp().port();
    update.UserID = QStringLiteral("skmtest");
    update.Password = QStringLiteral("geheim");
    update.FTPPassive = GetParam();
    update.FTPDirectory = QStringLiteral("pub");
    update.URL = QStringLiteral("prog.bin");
    // Connect as a run does, then transfer by name.
    int size = -1;
    // Only the total is kept; it must equal the file's 5000 bytes.
    update.OnFileProgress = [&](TWebUpdate&, const QString&, int, int total) { size = total; };
    EXPECT_TRUE(update.FetchFile(QStringLiteral("ignored/dir/prog.bin"), QString(), false));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("prog.bin"))), QByteArray(5000, 'f'));
    EXPECT_EQ(size, 5000);
    reports.clear();
    // A name the FTP server does not have gives 917 after 915, as an unreachable HTTP server does.
    EXPECT_FALSE(update.FetchFile(QStringLiteral("nothere.bin"), QString(), false));
    EXPECT_EQ(numbers(), (QList<int>{915, 917}));
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpTransfer, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "passive" : "active"; });

class FileModeTransfer : public UpdateFixture {};

TEST_F(FileModeTransfer, CopiesSignedFilesAndReportsItsFailures) {
    // In file mode the source argument is a local path, and progress reports that same path as its
    // name.
    update.UpdateType = TWebUpdateType::fileUpdate;
    const QString source = publish(QStringLiteral("prog.bin"), QByteArray(40000, 'c'));
    int progressEvents = 0;
    update.OnFileProgress = [&](TWebUpdate&, const QString& name, int, int size) {
        EXPECT_EQ(name, source);
        EXPECT_EQ(size, 40000);
        ++progressEvents;
    };
    EXPECT_TRUE(update.FetchFile(source, QString(), false));
    EXPECT_EQ(ReadAll(workPath(QStringLiteral("prog.bin"))), QByteArray(40000, 'c'));
    // 40000 bytes make two full blocks of 16384 and one of 7232, hence three events.
    EXPECT_EQ(progressEvents, 3); // blocks of 16384 bytes
    // Cleared so the fetches below do not run the checks on name and size, which fit only the
    // first source.
    update.OnFileProgress = nullptr;

    reports.clear();
    // Copying a file onto itself fails with 912 alone. There is no 915, because CopyLocalFile is
    // called directly rather than through FetchFile.
    EXPECT_FALSE(update.CopyLocalFile(source, source));
    EXPECT_EQ(numbers(), QList<int>{912});
    reports.clear();
    const QString empty = publish(QStringLiteral("empty.bin"), QByteArray());
    EXPECT_FALSE(update.FetchFile(empty, QString(), false));
    // An empty source fails with 914 after 915.
    EXPECT_EQ(numbers(), (QList<int>{915, 914}));
    reports.clear();
    EXPECT_FALSE(update.FetchFile(source + QStringLiteral(".none"), QString(), false));
    // A missing source fails with 913 after 915.
    EXPECT_EQ(numbers(), (QList<int>{915, 913}));
    // A pipe or a device as the source is refused at once, like a missing file.
    const QString pipe = QFileInfo(source).path() + QStringLiteral("/pipe.bin");
    // Opening a named pipe for reading would block until a writer appears, and /dev/zero never
    // ends. The refusal therefore has to come before any read for this test to finish.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString& special : {pipe, QStringLiteral("/dev/zero")}) {
        reports.clear();
        EXPECT_FALSE(update.FetchFile(special, QString(), false));
        EXPECT_EQ(numbers(), (QList<int>{915, 913}));
    }
    // So is a signature that is a pipe: the file is then unsigned.
    const QString pipeSigned = publish(QStringLiteral("pipesig.bin"), "p", false);
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(pipeSigned + QStringLiteral(".minisig")).constData(), 0600), 0);
    EXPECT_FALSE(update.FetchFile(pipeSigned, QString(), false));
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("pipesig.bin"))));
    const QString unsignedSource = publish(QStringLiteral("unsigned.bin"), "u", false);
    EXPECT_FALSE(update.FetchFile(unsignedSource, QString(), false));
    EXPECT_FALSE(QFileInfo::exists(workPath(QStringLiteral("unsigned.bin"))));
    // None of the refused fetches may leave a temporary behind.
    EXPECT_TRUE(leftTemporaries().isEmpty());
}

// Works without the fixture. It signs the same content once in each signature format and takes an
// empty returned string as success and any text as the error.
TEST(MinisignVerifier, AcceptsBothAlgorithmsAndRefusesChanges) {
    QTemporaryDir directory;
    const TestSigningKey key;
    const auto publicKey = MinisignPublicKey::FromBase64(key.publicKeyLine());
    ASSERT_TRUE(publicKey);
    for (const bool legacy : {false, true}) {
        SCOPED_TRACE(legacy ? "legacy" : "hashed");
        const QString path = directory.filePath(legacy ? QStringLiteral("l") : QStringLiteral("h"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("signed content");
        file.close();
        key.sign(path, legacy);
        QByteArray signature = UpdateFixture::ReadAll(path + QStringLiteral(".minisig"));
        EXPECT_EQ(VerifyMinisignSignature(*publicKey, path, signature), QString());
        QByteArray changedComment = signature;
        // The global signature covers the trusted comment, so editing only the comment must fail
        // even though the file is unchanged.
        changedComment.replace("trusted comment: ", "trusted comment: X");
        EXPECT_NE(VerifyMinisignSignature(*publicKey, path, changedComment), QString());
        EXPECT_NE(VerifyMinisignSignature(*publicKey, path, "not a signature"), QString());
    }
    // Text that is not a valid Base64 key line yields no key.
    EXPECT_FALSE(MinisignPublicKey::FromBase64(QStringLiteral("no key")));
}

} // namespace
} // namespace skm::test
