// The command pipe's connections: clients that leave or misbehave, the socket file left
// by a crash or owned by another server, and who may connect.
#include "PipeFixture.h"

class PipeConnectionTest : public PipeFixture {
    Q_OBJECT

private slots:
    void clientsThatLeaveOrMisbehave_data();
    void clientsThatLeaveOrMisbehave();
    void staleSocketFileIsReplaced();
    void fileThatIsNoSocketIsLeftAlone();
    void secondServerDoesNotStealLivePipe();
    void writeWithoutConnectionReturnsFalse();
    void clientLearnsServerWentAway();
    void otherAccountIsRefused();
    void runtimeFolderOthersMayUseIsRefused_data();
    void runtimeFolderOthersMayUseIsRefused();
};

void PipeConnectionTest::clientsThatLeaveOrMisbehave_data()
{
    QTest::addColumn<QList<QByteArray>>("sent");
    QByteArray garbage(1000, Qt::Uninitialized);
    for (char &byte : garbage)
        byte = char(QRandomGenerator::global()->bounded(256));
    QList<QByteArray> burst;
    for (int i = 0; i < 100; ++i)
        burst.append(QByteArray::number(i));

    QTest::newRow("connects and leaves") << QList<QByteArray>{};
    QTest::newRow("leaves right after writing") << QList<QByteArray>{"4"};
    QTest::newRow("leaves right after an empty message") << QList<QByteArray>{"2", ""};
    QTest::newRow("leaves after a burst") << burst;
    QTest::newRow("garbage bytes") << QList<QByteArray>{garbage, QByteArray(1, '\0')};
}

void PipeConnectionTest::clientsThatLeaveOrMisbehave()
{
    QFETCH(QList<QByteArray>, sent);
    startServer();
    {
        RawSeqPacketClient raw(server_->socketPath());
        QVERIFY(raw.isConnected());
        for (const QByteArray &message : sent)
            QVERIFY(raw.send(message));
    } // gone before the server read anything

    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), sent.size(), kDeliveryTimeoutMs);
    QTest::qWait(50); // room for anything wrongly delivered after the hang-up
    QCOMPARE(received_, sent); // all of it, once each
    QTRY_COMPARE_WITH_TIMEOUT(server_->clientCount(), 0, kDeliveryTimeoutMs);

    auto client = connectedClient(); // the server carries on
    QVERIFY(client->write("after"));
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), sent.size() + 1, kDeliveryTimeoutMs);
    QCOMPARE(received_.last(), QByteArray("after"));
}

void PipeConnectionTest::staleSocketFileIsReplaced()
{
    const QString path = pathOf(server_->pipeName());
    QVERIFY(leaveStaleSocketFile(path));
    QVERIFY(QFile::exists(path));
    startServer();
    auto client = connectedClient();
    QVERIFY(client->write("0"));
    QTRY_COMPARE_WITH_TIMEOUT(received_, QList<QByteArray>{"0"}, kDeliveryTimeoutMs);
    server_->setActive(false);
    QVERIFY(!QFile::exists(path));
}

void PipeConnectionTest::fileThatIsNoSocketIsLeftAlone()
{
    QFile file(pathOf(server_->pipeName()));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, server_->setActive(true));
    QVERIFY(!server_->isActive());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
}

void PipeConnectionTest::secondServerDoesNotStealLivePipe()
{
    startServer();
    PipeServer second;
    second.setPipeName(server_->pipeName());
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, second.setActive(true));
    QVERIFY(!second.isActive());
    QVERIFY(QFile::exists(server_->socketPath()));

    auto client = connectedClient();
    QVERIFY(client->write("1"));
    QTRY_COMPARE_WITH_TIMEOUT(received_, QList<QByteArray>{"1"}, kDeliveryTimeoutMs);

    // Once the first has stopped, the name is free again.
    server_->setActive(false);
    second.setActive(true);
    QVERIFY(second.isActive());
}

void PipeConnectionTest::writeWithoutConnectionReturnsFalse()
{
    PipeClient client;
    client.setPipeName(server_->pipeName());
    QVERIFY(!client.write("0"));
    QVERIFY(!client.connectToPipe(50)); // nobody serves the name yet
    QVERIFY(!client.isConnected());
    QVERIFY(!client.write("0"));

    startServer();
    QVERIFY(client.connectToPipe(2000));
    QVERIFY(client.write("3"));
    QTRY_COMPARE_WITH_TIMEOUT(received_, QList<QByteArray>{"3"}, kDeliveryTimeoutMs); // not the dropped "0"
}

void PipeConnectionTest::clientLearnsServerWentAway()
{
    startServer();
    auto client = connectedClient();
    QSignalSpy gone(client.get(), &PipeClient::disconnected);
    server_->setActive(false);
    QTRY_COMPARE_WITH_TIMEOUT(gone.size(), 1, kDeliveryTimeoutMs);
    QVERIFY(!client->isConnected());
    QVERIFY(!client->write("0"));
}

void PipeConnectionTest::otherAccountIsRefused()
{
    if (::geteuid() != 0)
        QSKIP("needs root to act as another account");
    startServer();
    // Loosen the file modes on purpose: the peer check alone must refuse the stranger.
    const QByteArray path = QFile::encodeName(server_->socketPath());
    const QByteArray dir = QFile::encodeName(runtimeDir_.path());
    QCOMPARE(::chmod(dir.constData(), 0711), 0);
    QCOMPARE(::chmod(path.constData(), 0666), 0);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only system calls in the child (another thread may hold the allocator's lock):
        // connect as "nobody" and write.
        // Raw system calls: glibc's setuid() wants to signal threads the child lacks.
        if (::syscall(SYS_setgid, 65534) != 0 || ::syscall(SYS_setuid, 65534) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::send(fd, "2", 1, MSG_NOSIGNAL) != 1)
            ::_exit(3);
        ::_exit(0);
    }
    QVERIFY(child > 0);
    int status = 0;
    bool reaped = false; // QTRY_* would evaluate waitpid once more after success
    for (QDeadlineTimer patience(kDeliveryTimeoutMs); !reaped && !patience.hasExpired();) {
        reaped = ::waitpid(child, &status, WNOHANG) == child;
        QTest::qWait(10);
    }
    QVERIFY(reaped);
    ::chmod(dir.constData(), 0700);
    QCOMPARE(WEXITSTATUS(status), 0); // it did get to write
    QTest::qWait(200);
    QVERIFY(received_.isEmpty());
    QCOMPARE(server_->clientCount(), 0);
}

// The pipe's folder decides who can reach or replace the pipe: a folder that is missing,
// not a folder, another account's, or open to others is refused with a sentence saying
// which, and no socket is made in it.
void PipeConnectionTest::runtimeFolderOthersMayUseIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("problem"); // empty: accepted
    QTest::newRow("own, 0700") << "folder" << 0700 << "";
    QTest::newRow("group may enter") << "folder" << 0750 << "terbuka bagi akun lain (mode 0750)";
    QTest::newRow("every account may enter") << "folder" << 0755 << "terbuka bagi akun lain (mode 0755)";
    QTest::newRow("every account may write") << "folder" << 01777 << "terbuka bagi akun lain (mode 1777)";
    QTest::newRow("missing") << "missing" << 0 << "tidak ada";
    QTest::newRow("a file") << "file" << 0600 << "bukan folder";
    QTest::newRow("a link to a good folder") << "link" << 0700 << "bukan folder";
    QTest::newRow("another account's") << "stranger" << 0700 << "milik akun lain (uid 65534)";
}

void PipeConnectionTest::runtimeFolderOthersMayUseIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(int, mode);
    QFETCH(QString, problem);
    if (kind == "stranger" && ::geteuid() != 0)
        QSKIP("needs root to give a folder to another account");
    QTemporaryDir base;
    const QString folder = base.filePath("run");
    const QByteArray name = QFile::encodeName(folder);
    if (kind == "folder" || kind == "stranger")
        QVERIFY(QDir().mkdir(folder));
    if (kind == "file")
        QVERIFY(QFile(folder).open(QIODevice::WriteOnly));
    if (kind == "link") {
        QVERIFY(QDir().mkdir(base.filePath("real")));
        QCOMPARE(::chmod(QFile::encodeName(base.filePath("real")).constData(), 0700), 0);
        QVERIFY(QFile::link(base.filePath("real"), folder));
    }
    if (kind == "stranger")
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    if (mode && kind != "link")
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);

    const QByteArray kept = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", name);
    const QString found = runtimefolder::problemWith(runtimefolder::path());
    bool served = false;
    try {
        server_->setActive(true);
        served = server_->isActive();
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromStdString(e.what()), found);
    }
    server_->setActive(false);
    qputenv("XDG_RUNTIME_DIR", kept);

    if (problem.isEmpty()) {
        QCOMPARE(found, QString());
        QVERIFY(served);
        return;
    }
    QVERIFY2(found.contains(problem) && found.contains(folder), qPrintable(found));
    QVERIFY(!served);
    QVERIFY(!QFile::exists(folder + "/" + server_->pipeName()));
}

QTEST_MAIN(PipeConnectionTest)
#include "tst_pipes_connections.moc"
