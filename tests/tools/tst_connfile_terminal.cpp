// The connection-file tool asked for the password on a terminal (a pseudo-terminal here,
// as an installer's shell gives it): asked twice, nothing echoed, refused when the two
// answers differ or the installer ends the input, and the terminal's echo back afterwards.

#include "ConnfileRun.h"
#include "kunciu.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

const char *const Prompts[] = {"Kata sandi database: ", "Kata sandi yang sama sekali lagi: "};

// Both ends of a pseudo-terminal, closed with this object.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    PseudoTerminal()
    {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            throw std::runtime_error("openpty failed");
        ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        ::close(master);
        ::close(slave);
    }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // What the terminal showed: everything echoed so far.
    QByteArray shown() const
    {
        QByteArray all;
        char buffer[256];
        ssize_t n = 0;
        while ((n = ::read(master, buffer, sizeof buffer)) > 0)
            all.append(buffer, n);
        return all;
    }
    bool echoes() const
    {
        struct termios settings {};
        return ::tcgetattr(slave, &settings) == 0 && (settings.c_lflag & ECHO);
    }
};

// The tool with the terminal as its standard input; its prompts are read from standard error.
void startOnTerminal(QProcess &process, const PseudoTerminal &terminal, const QString &folder)
{
    const int slave = terminal.slave;
    process.setReadChannel(QProcess::StandardError);
    startConnfile(process, connfileArguments(folder) << "--password-stdin", [slave] {
        // The terminal becomes the tool's own, as in a login shell.
        ::setsid();
        ::ioctl(slave, TIOCSCTTY, 0);
        ::dup2(slave, STDIN_FILENO);
    });
}

bool waitForError(QProcess &process, QByteArray &seen, const char *text)
{
    const QDeadlineTimer deadline(20000);
    while (!seen.contains(text) && !deadline.hasExpired()) {
        process.waitForReadyRead(100);
        seen += process.readAllStandardError();
    }
    return seen.contains(text);
}

} // namespace

class TestConnfileTerminal : public QObject {
    Q_OBJECT

private slots:
    void passwordIsAskedTwiceWithoutEcho_data();
    void passwordIsAskedTwiceWithoutEcho();
    void interruptedPromptGivesTheEchoBack();
};

void TestConnfileTerminal::passwordIsAskedTwiceWithoutEcho_data()
{
    QTest::addColumn<QList<QByteArray>>("typed"); // one answer per prompt
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("the same twice") << QList<QByteArray>{"geheim\n", "geheim\n"} << 0 << "";
    QTest::newRow("two different") << QList<QByteArray>{"geheim\n", "geh3im\n"} << 1 << "kedua kata sandi berbeda";
    QTest::newRow("input ended at the prompt") << QList<QByteArray>{"\x04"} << 1 << "tidak ada kata sandi yang diketik";
}

void TestConnfileTerminal::passwordIsAskedTwiceWithoutEcho()
{
    QFETCH(QList<QByteArray>, typed);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QTemporaryDir folder;
    const QString path = folder.filePath("dodide.xmlx");
    QCOMPARE(runConnfile(connfileArguments(folder.path()) << "--password-stdin", "lama\n").exitCode, 0);
    const QByteArray before = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    PseudoTerminal terminal;
    QVERIFY(terminal.echoes());
    QProcess process;
    startOnTerminal(process, terminal, folder.path());
    QByteArray said;
    for (qsizetype i = 0; i < typed.size(); ++i) {
        QVERIFY2(waitForError(process, said, Prompts[i]), said.constData());
        QCOMPARE(::write(terminal.master, typed[i].constData(), size_t(typed[i].size())), ssize_t(typed[i].size()));
    }
    const ConnfileRun run = finishConnfile(process);

    QCOMPARE(run.exitCode, exitCode);
    const QString err = QString::fromUtf8(said) + run.err;
    QVERIFY2(err.contains(message), qPrintable(err));
    const QByteArray shown = terminal.shown();
    QVERIFY2(!shown.contains("geh"), shown.constData());
    QVERIFY(terminal.echoes());
    if (exitCode == 0) {
        TForm1_kunci kunci(folder.path());
        kunci.FormCreate();
        QCOMPARE(kunci.dbpasswd(), QStringLiteral("geheim"));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

// Ended at the prompt (Ctrl-C, a closed session, kill): the installer's terminal echoes again.
void TestConnfileTerminal::interruptedPromptGivesTheEchoBack()
{
    QTemporaryDir folder;
    PseudoTerminal terminal;
    QProcess process;
    startOnTerminal(process, terminal, folder.path());
    QByteArray said;
    QVERIFY2(waitForError(process, said, Prompts[0]), said.constData());
    QVERIFY(!terminal.echoes());
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    QVERIFY(terminal.echoes());
    QVERIFY(!QFile::exists(folder.filePath("dodide.xmlx")));
}

QTEST_GUILESS_MAIN(TestConnfileTerminal)
#include "tst_connfile_terminal.moc"
