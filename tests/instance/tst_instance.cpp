// The single-instance guard across real processes: the test binary starts copies of
// itself in helper mode (InstanceHelper.h) under a runtime dir of its own.

#include "InstanceHelper.h"
#include "instance/SingleInstance.h"
#include "instance/unix/InstanceLock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
constexpr int kPatienceMs = 20000;
// A later copy ends at once whatever the first one does; the first stays blocked until the
// test releases it, so a later copy that waited for it would run past this bound. How fast
// it ends is measured in bench/, not here.
constexpr int kLaterCopyDeadlineMs = 30000;
}

class InstanceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void keyIsExecutableFileName();
    void laterCopyEndsAtOnceWhileTheFirstShowsANotice();
    void copyUnderAnotherNameIsIndependent();
    void lockOfKilledCopyDoesNotBlock();
    void laterCopyEndsWhileTheFirstIsBusy();
    void lockFileThatCannotBeOpenedIsAnError_data();
    void lockFileThatCannotBeOpenedIsAnError();
    void onlyAHeldLockMeansAnotherCopy();

private:
    QString freshKey() { return QStringLiteral("tst-instance-key-%1").arg(++counter_); }
    // Starts a copy in the given helper mode; waits for its claim line when asked.
    QProcess *start(const QStringList &arguments);
    static bool waitForLine(QProcess *copy, const QByteArray &line);
    // QProcess only sends what was written when its own event handling or waits run.
    static void tell(QProcess *copy, const QByteArray &line)
    {
        copy->write(line + '\n');
        copy->waitForBytesWritten(kPatienceMs);
    }
    // waitForFinished() alone says false for a copy that has ended already.
    static bool waitForEnd(QProcess *copy)
    {
        return copy->state() == QProcess::NotRunning || copy->waitForFinished(kPatienceMs);
    }
    QProcess *startFirstCopy(const QString &key);
    // Starts a later copy of key and checks that it ended while the first held, as a copy
    // that found the first one (claim=0, exit code 0).
    void startLaterCopyAndSeeItEnd(const QString &key);

    QTemporaryDir runtimeDir_;
    int counter_ = 0;
    std::vector<std::unique_ptr<QProcess>> copies_;
};

void InstanceTest::initTestCase()
{
    QVERIFY(runtimeDir_.isValid());
    QFile::setPermissions(runtimeDir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir_.path().toLocal8Bit()); // inherited by the copies
}

void InstanceTest::cleanup()
{
    for (auto &copy : copies_) {
        if (copy->state() != QProcess::NotRunning) {
            copy->closeWriteChannel(); // the end of input ends a holding copy
            if (!copy->waitForFinished(5000))
                copy->kill();
            copy->waitForFinished(5000);
        }
    }
    copies_.clear();
}

QProcess *InstanceTest::start(const QStringList &arguments)
{
    auto copy = std::make_unique<QProcess>();
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--instance-helper")} + arguments);
    copies_.push_back(std::move(copy));
    return copies_.back().get();
}

bool InstanceTest::waitForLine(QProcess *copy, const QByteArray &line)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        while (copy->canReadLine())
            if (copy->readLine().trimmed() == line)
                return true;
        if (clock.elapsed() > kPatienceMs)
            return false;
        if (!copy->waitForReadyRead(200) && copy->state() == QProcess::NotRunning && !copy->canReadLine())
            return false;
    }
}

QProcess *InstanceTest::startFirstCopy(const QString &key)
{
    QProcess *first = start({QStringLiteral("hold"), key});
    if (!waitForLine(first, "claim=1"))
        qWarning("the first copy did not claim its key");
    return first;
}

void InstanceTest::keyIsExecutableFileName()
{
    QCOMPARE(instance::SingleInstance::keyForExecutable(), QStringLiteral("tst_instance"));
}

void InstanceTest::startLaterCopyAndSeeItEnd(const QString &key)
{
    QElapsedTimer took;
    took.start();
    QProcess *later = start({QStringLiteral("claim"), key});
    QVERIFY2(later->waitForFinished(kLaterCopyDeadlineMs), "the later copy did not end while the first one held");
    qInfo("the later copy ended after %lld ms", took.elapsed());
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(later->readAll().trimmed(), QByteArray("claim=0"));
}

// The later copy hands its notice over and ends at once; the first announces it afterwards.
// A start while the first still shows the notice of the one before (its handler's loop
// runs) ends just as fast and is announced too, once.
void InstanceTest::laterCopyEndsAtOnceWhileTheFirstShowsANotice()
{
    const QString key = freshKey();
    QProcess *first = startFirstCopy(key);
    for (int extraStart = 0; extraStart < 2; ++extraStart) {
        startLaterCopyAndSeeItEnd(key);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(waitForLine(first, "secondRun"));
    }
    // Two announcements run, the second inside the first; each returns on its release.
    for (int announcement = 0; announcement < 2; ++announcement) {
        tell(first, "release");
        QVERIFY(waitForLine(first, "returned"));
    }
    QCOMPARE(first->state(), QProcess::Running);
    tell(first, "quit");
    QVERIFY(waitForEnd(first));
    QVERIFY2(!first->readAll().contains("secondRun"), "a start was announced twice");
}

void InstanceTest::copyUnderAnotherNameIsIndependent()
{
    startFirstCopy(freshKey());
    QProcess *other = start({QStringLiteral("claim"), freshKey()});
    QVERIFY(waitForEnd(other));
    QCOMPARE(other->readAll().trimmed(), QByteArray("claim=1"));
}

void InstanceTest::lockOfKilledCopyDoesNotBlock()
{
    const QString key = freshKey();
    QProcess *first = startFirstCopy(key);
    first->kill(); // SIGKILL: nothing is cleaned up
    QVERIFY(waitForEnd(first));
    QVERIFY(QFile::exists(runtimeDir_.filePath(key + QStringLiteral(".lock"))));
    QVERIFY(QFile::exists(runtimeDir_.filePath(key + QStringLiteral(".notice"))));

    QProcess *next = start({QStringLiteral("hold"), key});
    QVERIFY(waitForLine(next, "claim=1"));
    // And it answers later copies on the notice socket it took over.
    QProcess *later = start({QStringLiteral("claim"), key});
    QVERIFY(waitForLine(next, "secondRun"));
    tell(next, "release");
    QVERIFY(waitForEnd(later));
    QCOMPARE(later->readAll().trimmed(), QByteArray("claim=0"));
}

// A first copy whose event loop does not come round (a long step on its main thread) cannot
// answer; the later copy still ends in time, while the first is still blocked, and its
// notice waits in the socket until the first copy reads it.
void InstanceTest::laterCopyEndsWhileTheFirstIsBusy()
{
    const QString key = freshKey();
    QProcess *first = startFirstCopy(key);
    tell(first, "busy");
    QVERIFY(waitForLine(first, "busy"));
    startLaterCopyAndSeeItEnd(key);
    tell(first, "unbusy"); // also after a failure: the first copy must not stay blocked
    if (QTest::currentTestFailed())
        return;
    QVERIFY(waitForLine(first, "idle"));
    QVERIFY(waitForLine(first, "secondRun"));
    tell(first, "release");
    QVERIFY(waitForLine(first, "returned"));
}

void InstanceTest::lockFileThatCannotBeOpenedIsAnError_data()
{
    QTest::addColumn<QString>("lockPath");
    QTest::newRow("missing folder") << runtimeDir_.filePath(QStringLiteral("missing/app.lock"));
    // A regular file where the folder should be: refused also for root.
    QFile plain(runtimeDir_.filePath(QStringLiteral("plain-file")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    QTest::newRow("file in place of the folder") << plain.fileName() + QStringLiteral("/app.lock");
}

void InstanceTest::lockFileThatCannotBeOpenedIsAnError()
{
    QFETCH(QString, lockPath);
    instance::InstanceLock lock;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, lock.tryAcquire(lockPath));
    QVERIFY(!lock.held());
    try {
        lock.tryAcquire(lockPath);
    } catch (const std::runtime_error &e) {
        QVERIFY2(QString::fromLocal8Bit(e.what()).contains(lockPath), e.what()); // says which file
    }
}

void InstanceTest::onlyAHeldLockMeansAnotherCopy()
{
    const QString path = runtimeDir_.filePath(QStringLiteral("held.lock"));
    instance::InstanceLock first;
    QVERIFY(first.tryAcquire(path));
    instance::InstanceLock second;
    QVERIFY(!second.tryAcquire(path)); // no exception: this is a running copy
    first.release();
    QVERIFY(second.tryAcquire(path));
}

int main(int argc, char **argv)
{
    if (isInstanceHelperCall(argc, argv))
        return runInstanceHelper(argc, argv);
    QCoreApplication app(argc, argv);
    InstanceTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instance.moc"
