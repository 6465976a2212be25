// skemora-cli against special files and hostile input: pipes and devices as output, log,
// data-link file or database; --output and --log on one file; names that are no UTF-8;
// passwords in every form of a connection string.
#include "cliprocess.h"
#include "gtestprinters.h"
#include "sqlitetestdatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace skm::test {
namespace {

// lstat looks at the path itself without following links, so only a real fifo at that path counts.
bool IsFifo(const QString& path) {
    struct stat status {};
    return ::lstat(path.toLocal8Bit().constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// Reads a pipe on a thread of its own until its writer closes it.
class PipeReader {
public:
    // Opening a fifo for reading blocks until a writer opens it, so the open and the reads run on
    // their own thread. The reads go on until the writer closes its end and read returns 0. If the
    // open fails, the thread ends with nothing received.
    explicit PipeReader(const QString& path) {
        EXPECT_EQ(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
        // The path is captured as its own byte copy, so the thread does not depend on the caller's
        // string.
        m_thread = std::thread([this, bytes = path.toLocal8Bit()] {
            const int fd = ::open(bytes.constData(), O_RDONLY);
            if (fd < 0)
                return;
            char buffer[4096];
            for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
                m_received.append(buffer, got);
            ::close(fd);
        });
    }
    // Joins here if received() was never called, so the thread never outlives m_received.
    ~PipeReader() {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Blocks until the writer has closed the pipe, and only then reads m_received. It may be
    // called at most once, because joining an already joined thread throws std::system_error.
    QByteArray received() {
        m_thread.join();
        return m_received;
    }

private:
    std::thread m_thread;
    QByteArray m_received;
};

class SpecialFiles : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // m_a has a column name that m_b lacks, so a plain run finds one difference and exits with 1.
    QStringList compare(const QStringList& extra) const {
        return QStringList{"compare", m_a.path(), m_b.path(), "--format", "tsv"} + extra;
    }

    QTemporaryDir m_dir;
    SqliteTestDatabase m_a{QStringLiteral("CREATE TABLE t (id INTEGER, name TEXT);")};
    SqliteTestDatabase m_b{QStringLiteral("CREATE TABLE t (id INTEGER);")};
};

TEST_F(SpecialFiles, PipesReceiveOutputAndLogAndStayPipes) {
    // A run to standard output gives the exact bytes the output pipe must receive.
    const QByteArray expected = RunCli(compare({})).out;
    ASSERT_TRUE(expected.contains("fehlt"));
    PipeReader output(path("output.pipe"));
    PipeReader log(path("log.pipe"));
    const CliResult result =
        RunCli(compare({"--output", path("output.pipe"), "--log", path("log.pipe")}));
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_EQ(output.received(), expected);
    EXPECT_TRUE(log.received().contains(" : Vergleich beenden\n"));
    EXPECT_TRUE(IsFifo(path("output.pipe")));
    EXPECT_TRUE(IsFifo(path("log.pipe")));
    // QDir::System is needed for entryList to list fifos at all. Only the two fifos may be there.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::System).size(), 2)
        << "no temporary file left beside the pipes";
}

TEST_F(SpecialFiles, DevStdoutIsWrittenDirectly) {
    // Writing straight to /dev/stdout must give the same bytes as a run without --output.
    const CliResult result = RunCli(compare({"--output", "/dev/stdout"}));
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    EXPECT_EQ(result.out, RunCli(compare({})).out);
}

// Refused before anything is read or written: status 2, one line, no file left behind.
TEST_F(SpecialFiles, RefusedTargetsLeaveNothingBehind) {
    // The refused targets are: a folder as output or log, one not yet existing file for both, and
    // one existing file reached directly and through a symbolic link.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder"));
    const QString same = path("same.txt");
    const QString linked = path("linked.txt");
    QFile regular(path("regular.txt"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.write("vorher\n");
    regular.close();
    ASSERT_TRUE(QFile::link(regular.fileName(), linked));
    struct Case {
        const char* name;
        QStringList arguments;
        const char* expected;
    };
    const Case cases[] = {
        {"output folder", {"--output", path("folder")}, "ist ein Ordner"},
        {"log folder", {"--log", path("folder")}, "ist ein Ordner"},
        {"same new file", {"--output", same, "--log", same}, "dieselbe Datei"},
        {"same file through a link",
         {"--output", regular.fileName(), "--log", linked},
         "dieselbe Datei"},
    };
    // The listing includes System entries, so any file or fifo created by a refused run would show
    // up. Not even same.txt may appear.
    const QStringList before = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = RunCli(compare(c.arguments));
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(SingleErrorLine(result).contains(QString::fromUtf8(c.expected)))
            << result.err.toStdString();
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::System), before);
    // The refused run must also leave the linked file's content untouched.
    EXPECT_EQ(ReadFileBytes(regular.fileName()), QByteArray("vorher\n"));
}

TEST_F(SpecialFiles, FailedConnectionLeavesNoLogFile) {
    // The second database names a missing SQLite file. The connection fails before any log is
    // opened, so the folder must hold no files at all.
    const QString log = path("compare.log");
    const CliResult result = RunCli(
        {"compare", m_a.path(), "Provider=SQLite;Data Source=" + path("missing.db"), "--log", log});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(SingleErrorLine(result).contains("missing.db"));
    EXPECT_FALSE(QFile::exists(log));
    EXPECT_TRUE(QDir(m_dir.path()).entryList(QDir::Files).isEmpty());
}

// Each of these returned only after reading without end, or never.
TEST_F(SpecialFiles, PipesAndDevicesAsSourcesAreRefusedAtOnce) {
    // Each source would block or read without end: fifos with no writer, and /dev/zero. They are
    // reached as a data link file by path, through FILE NAME=, as a database path, and inside a
    // SQLite connection string. Each must be refused with status 2 and a message about the kind of
    // file, never "nicht gefunden".
    ASSERT_EQ(::mkfifo(path("pipe.udl").toLocal8Bit().constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(path("pipe.db").toLocal8Bit().constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", path("zero.udl")));
    struct Case {
        const char* name;
        QString source;
        const char* expected;
    };
    const Case cases[] = {
        {"data link to /dev/zero", path("zero.udl"), "Die Datenverknüpfungsdatei"},
        {"data link that is a pipe", path("pipe.udl"), "Die Datenverknüpfungsdatei"},
        {"FILE NAME= of /dev/zero", "FILE NAME=" + path("zero.udl"), "Die Datenverknüpfungsdatei"},
        {"database that is a pipe", path("pipe.db"), "keine Datenbankdatei"},
        {"database file that is a pipe", "Provider=SQLite;Data Source=" + path("pipe.db"),
         "keine SQLite-Datenbankdatei"},
        {"database file that is a device", "Provider=SQLite;Data Source=/dev/zero",
         "keine SQLite-Datenbankdatei"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = RunCli({"compare", c.source, m_a.path()});
        EXPECT_EQ(result.exitCode, 2);
        const QString line = SingleErrorLine(result);
        EXPECT_TRUE(line.contains(QString::fromUtf8(c.expected))) << line.toStdString();
        EXPECT_FALSE(line.contains("nicht gefunden")) << line.toStdString();
    }
}

// The shell hands the bytes over unchanged; QProcess would encode the arguments as UTF-8.
TEST_F(SpecialFiles, DatabaseFileNamedInLatin1BytesOpensAndIsShownEscaped) {
    // A hard link gives m_b's database a second name made of bytes that are not valid UTF-8, so
    // comparing against it still compares m_a with m_b.
    const QByteArray latin1 = QFile::encodeName(m_dir.path()) + "/gr\xF6\xDF"
                                                                "e.db";
    ASSERT_EQ(::link(QFile::encodeName(m_b.path()).constData(), latin1.constData()), 0);
    QProcess shell;
    // In the shell, $0 is the program path, and printf turns the octal escapes in $2 into the raw
    // name bytes. exec then hands the name to skemora-cli as one argument, bypassing QProcess's
    // encoding.
    shell.start("sh", {"-c", "exec \"$0\" compare \"$1\" \"$(printf \"$2\")\" --format tsv",
                       CliProgramPath(), m_a.path(),
                       QFile::decodeName(QFile::encodeName(m_dir.path())) + "/gr\\366\\337e.db"});
    ASSERT_TRUE(shell.waitForFinished(-1));
    EXPECT_EQ(shell.exitCode(), 1) << shell.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(shell.readAllStandardOutput());
    // The title shows the path as written, the bytes that are no UTF-8 escaped.
    EXPECT_TRUE(out.contains("/gr\\\\xF6\\\\xDFe.db")) << out.toStdString();
    // This is the row for column name, which is missing in the second database.
    EXPECT_TRUE(out.contains("Fehler\tTabelle\tt\tFeld\tname\t\tfehlt")) << out.toStdString();
}

// Every form a password can take stays out of the log, the output and the error line.
TEST_F(SpecialFiles, PasswordsInEveryFormAreMasked) {
    // Each of the eight secrets is distinct, so a leak points to one spelling. The spellings are:
    // a password inside quoted Extended Properties, keys such as Password1, DbPwd and passwd, a
    // quoted value holding a semicolon, a value in braces, spaces around the key, and a password
    // nested in a quoted value.
    const QStringList secrets{"Geheim-A1", "Geheim-B2", "Geheim-C3", "Geheim-D4",
                              "Geheim-E5", "Geheim-F6", "Geheim-G7", "Geheim-H8"};
    const QString source =
        m_b.connectionString() +
        QStringLiteral(";Extended Properties=\"PWD=%1\";Password1=%2;Password=\"%3;x\";"
                       "DbPwd=%4;passwd=%5; pwd =%6;PWD={%7;};Mode='User=u;Password=%8'")
            .arg(secrets[0], secrets[1], secrets[2], secrets[3], secrets[4], secrets[5], secrets[6],
                 secrets[7]);
    const QString log = path("compare.log");
    const CliResult result = RunCli({"compare", m_a.path(), source, "--log", log});
    EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
    const QByteArray logText = ReadFileBytes(log);
    // The masking keeps the surrounding text: the quoted Extended Properties value and Password1
    // each show *** in place of the secret.
    EXPECT_TRUE(logText.contains("Extended Properties=\"PWD=***\";Password1=***;"))
        << logText.toStdString();
    // No secret may appear in the log, the standard output or the standard error.
    for (const QString& secret : secrets) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_FALSE(logText.contains(secret.toUtf8()));
        EXPECT_FALSE(result.out.contains(secret.toUtf8()));
        EXPECT_FALSE(result.err.contains(secret.toUtf8()));
    }
}

} // namespace
} // namespace skm::test
