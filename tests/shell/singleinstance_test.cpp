/*
 * Tests the single-instance behaviour. A running main window listens on a per-user socket, and a
 * second start of the real program hands its documents over and exits with 0. RunningProgram
 * builds the window inside the test process and records the documents it opens. RunSecondProgram
 * starts the program binary while keeping this event loop running, so the window can answer.
 * Further tests cover a first start becoming the listener, replacing a leftover socket file, the
 * private socket folder, and telling a peer of another user apart through raw Unix sockets.
 */
#include "app/tmainform.h"
#include "recordinginteraction.h"
#include "schema/skmerror.h"
#include "shell/shellstart.h"
#include "shell/singleinstance.h"
#include "shell/ui/shellintegration.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace skm;

namespace {

// Path of the built program, supplied as a macro.
const QString ProgramPath = QStringLiteral(SKEMORA_PROGRAM);
constexpr int ProcessTimeoutMs = 60000;
// Used only when running as root, to give a folder or a peer a different owner.
constexpr uid_t NobodyUid = 65534;

// The main window as the program builds it, with opened documents recorded.
struct RunningProgram {
    // The arguments are preceded by the program path, as in argv. OpenCompareDocument is replaced
    // so opened documents are recorded instead of loaded.
    explicit RunningProgram(const QStringList& arguments = {})
        : form(QStringList{ProgramPath} + arguments, ProgramPath) {
        form.SetInteraction(std::make_shared<test::RecordingInteraction>());
        form.OpenCompareDocument = [this](const QString& path) { opened.append(path); };
    }
    void Install(const QString& socketPath) {
        InstallShellIntegration(form, {ProgramPath}, socketPath);
    }

    TMainForm form;
    QStringList opened;
};

// A raw Unix socket bound at path that accepts connections of everybody.
int OpenListeningSocket(const QString& path) {
    // The caller owns the returned descriptor. Mode 0777 on the socket file lets a child running
    // as another user connect, and the backlog of 4 covers the single connection each test makes.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), name.size());
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    ::chmod(name.constData(), 0777);
    ::listen(fd, 4);
    return fd;
}

// Connects to path from a child process running as uid; returns the accepted descriptor.
int AcceptFromChild(int listener, const QString& path, uid_t uid) {
    // The child switches to uid only when it differs, connects, and sleeps a second before
    // exiting, so the connection is still open while the parent accepts it; exit codes 2 and 3
    // mark a failed setuid or connect. The parent accepts before reaping the child.
    const pid_t child = ::fork();
    if (child == 0) {
        if (uid != ::getuid() && ::setuid(uid) != 0) {
            ::_exit(2);
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), name.size());
        const bool connected =
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        ::sleep(1);
        ::_exit(connected ? 0 : 3);
    }
    const int accepted = ::accept(listener, nullptr, nullptr);
    int status = 0;
    ::waitpid(child, &status, 0);
    return accepted;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    // XDG_RUNTIME_DIR is pointed at a fresh folder per test, so the socket and its private folder
    // live there.
    void init() {
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        m_documents = std::make_unique<QTemporaryDir>();
        QVERIFY(m_documents->isValid());
    }

    // Documents with blanks and quotation marks in their paths, as a file manager passes them.
    QStringList MakeDocuments() {
        const QStringList documents = {
            m_documents->filePath(QStringLiteral("Erster Vergleich.skm")),
            m_documents->filePath(QStringLiteral("Ordner mit \"Anführung\"/b,c.skm"))};
        for (const QString& document : documents) {
            QDir().mkpath(QFileInfo(document).absolutePath());
            QFile file(document);
            file.open(QIODevice::WriteOnly);
        }
        return documents;
    }

    // A second start of the real program, waited for while this program answers it.
    int RunSecondProgram(const QStringList& arguments) {
        QProcess second;
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(ProgramPath, arguments);
        if (!second.waitForStarted(ProcessTimeoutMs)) {
            return -1;
        }
        QElapsedTimer waited;
        waited.start();
        while (second.state() != QProcess::NotRunning && waited.elapsed() < ProcessTimeoutMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
            return -2;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -3;
    }

    void runningProgramOpensTheDocumentsOfASecondStartInOrder() {
        RunningProgram program;
        program.Install(ProgramSocketPath(ProgramPath));
        program.form.show();
        // show() is what processes the window's own command line, which must happen before
        // handed-over documents are accepted.
        QVERIFY(program.form.CommandLineProcessed);

        const QStringList documents = MakeDocuments();
        QCOMPARE(RunSecondProgram(documents), 0);
        // The documents must arrive in the order they were passed.
        QTRY_COMPARE_WITH_TIMEOUT(program.opened, documents, ProcessTimeoutMs);
    }

    void relativeDocumentPathIsMadeAbsoluteBySecondStart() {
        RunningProgram program;
        program.Install(ProgramSocketPath(ProgramPath));
        program.form.show();

        const QString document = MakeDocuments().first();
        const QString previous = QDir::currentPath();
        // The second start runs in the documents folder and passes only the file name; the window
        // must receive the absolute path. The previous folder is restored before comparing, so a
        // failing comparison cannot leave it changed.
        QDir::setCurrent(m_documents->path());
        const int exitCode = RunSecondProgram({QFileInfo(document).fileName()});
        QDir::setCurrent(previous);
        QCOMPARE(exitCode, 0);
        QTRY_COMPARE_WITH_TIMEOUT(program.opened, QStringList{document}, ProcessTimeoutMs);
    }

    void openBeforeTheCommandLineWasProcessedIsIgnored() {
        RunningProgram program;
        program.Install(ProgramSocketPath(ProgramPath));
        // Before show, a handed-over document is dropped even though the second start still exits
        // with 0.
        QVERIFY(!program.form.CommandLineProcessed);

        const QStringList documents = MakeDocuments();
        QCOMPARE(RunSecondProgram({documents.at(0)}), 0);
        QCoreApplication::processEvents();
        QCOMPARE(program.opened, QStringList());

        // After show, the next hand-over is opened.
        program.form.show();
        QCOMPARE(RunSecondProgram({documents.at(1)}), 0);
        QTRY_COMPARE_WITH_TIMEOUT(program.opened, QStringList{documents.at(1)}, ProcessTimeoutMs);
    }

    void commandLineDocumentsAreOpenedOnceByTheWindowItself() {
        const QString document = MakeDocuments().first();
        RunningProgram program({document});
        // Cleared so only the arguments given to InstallShellIntegration count.
        program.form.CommandLineDocuments.clear();
        InstallShellIntegration(program.form, {ProgramPath, document, QStringLiteral("rel.skm")},
                                QString());
        // The document is opened only after show, exactly once, and rel.skm is not opened.
        QCOMPARE(program.opened, QStringList());
        program.form.show();
        QTRY_COMPARE_WITH_TIMEOUT(program.opened, QStringList{document}, ProcessTimeoutMs);
    }

    void secondStartWithoutRunningProgramStartsAsUsual() {
        const QString socketPath = ProgramSocketPath(ProgramPath);
        QProcess first;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the first start run without a display.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        first.setProcessEnvironment(environment);
        first.start(ProgramPath, {MakeDocuments().first()});
        QVERIFY(first.waitForStarted(ProcessTimeoutMs));
        // Nobody answered its documents, so it became the running program and listens.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socketPath), ProcessTimeoutMs);
        QLocalSocket probe;
        probe.connectToServer(socketPath);
        QVERIFY(probe.waitForConnected(ProcessTimeoutMs));
        probe.abort();

        QCOMPARE(RunSecondProgram({m_documents->filePath(QStringLiteral("noch einer.skm"))}), 0);
        // The second start hands over and exits with 0, while the first keeps running until it is
        // killed.
        QCOMPARE(first.state(), QProcess::Running);
        first.kill();
        first.waitForFinished(ProcessTimeoutMs);
    }

    void leftOverSocketIsReplacedAndSecondListenerRefused() {
        const QString socketPath = ProgramSocketPath(ProgramPath);
        ::close(OpenListeningSocket(socketPath)); // a program that ended without cleaning up
        QVERIFY(QFileInfo::exists(socketPath));
        SingleInstanceServer server;
        QVERIFY(server.Listen(socketPath));
        SingleInstanceServer second;
        // A second server must be refused while the first still listens on the path.
        QVERIFY(!second.Listen(socketPath));
    }

    // PrivateSocketFolder rejects a folder with mode 0755 and, when running as root, one owned by
    // another user. When the folder is missing it creates it with mode 0700, as the final stat
    // shows.
    void socketFolderMustBePrivate() {
        const QString folder = m_runtime->filePath(QStringLiteral("skemora"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
        QVERIFY_THROWS_EXCEPTION(SkmError, PrivateSocketFolder());
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0700) == 0);
        QCOMPARE(PrivateSocketFolder(), folder);
        if (::getuid() == 0) {
            QVERIFY(::chown(QFile::encodeName(folder).constData(), NobodyUid, NobodyUid) == 0);
            QVERIFY_THROWS_EXCEPTION(SkmError, PrivateSocketFolder());
        }
        QVERIFY(QDir().rmdir(folder));
        QCOMPARE(PrivateSocketFolder(), folder);
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(folder).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, 0700u);
    }

    void peerOfAnotherUserIsRecognised() {
        const QString path = m_runtime->filePath(QStringLiteral("open.socket"));
        ::chmod(QFile::encodeName(m_runtime->path()).constData(), 0755);
        const int listener = OpenListeningSocket(path);
        const int sameUser = AcceptFromChild(listener, path, ::getuid());
        QVERIFY(sameUser >= 0);
        QVERIFY(PeerIsCurrentUser(sameUser));
        ::close(sameUser);
        // The other-user case needs root, since only root can switch to another uid; otherwise the
        // listener is closed first and the test is skipped.
        if (::getuid() != 0) {
            ::close(listener);
            QSKIP("Only root can start a peer as another user.");
        }
        const int otherUser = AcceptFromChild(listener, path, NobodyUid);
        QVERIFY(otherUser >= 0);
        QVERIFY(!PeerIsCurrentUser(otherUser));
        ::close(otherUser);
        ::close(listener);
    }

private:
    // Replaced in each init, which deletes the previous test's folders.
    std::unique_ptr<QTemporaryDir> m_runtime;
    std::unique_ptr<QTemporaryDir> m_documents;
};

QTEST_MAIN(SingleInstanceTest)
#include "singleinstance_test.moc"
