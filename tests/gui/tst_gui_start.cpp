// Starting the program as a person does: a second start while the first copy shows a box,
// a signal before anyone has signed in, and a connection file the account may not read
// (run as another account). The real executable on its own X display.
#include "GuiHarness.h"
#include "OtherAccountRun.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const char *const Users =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\ncommit;\n";
const char *const Notice = "^TARVEN$";
const char *const SignInDialog = "gembok";
// A later start ends at once whatever the first copy shows; this only bounds one that
// hangs (how fast it ends is measured in bench/).
constexpr int LaterStartDeadlineMs = 30000;

// Starts the program again and checks that it ended, with code 0; reports how long it took.
void startAgainAndSeeItEnd(GuiHarness &gui)
{
    QElapsedTimer took;
    took.start();
    QProcess *again = gui.startProgram();
    QVERIFY2(again->waitForFinished(LaterStartDeadlineMs), "the later start did not end");
    qInfo("the later start ended after %lld ms", took.elapsed());
    QCOMPARE(again->exitStatus(), QProcess::NormalExit);
    QCOMPARE(again->exitCode(), 0);
}

QString transientFor(const GuiHarness &gui, const QString &window)
{
    const QStringList ids = GuiHarness::windowIdsIn(gui.xprop({"-id", window, "WM_TRANSIENT_FOR"}));
    return ids.isEmpty() ? QString() : ids.first();
}

// Whether a is above b on the display.
bool above(const GuiHarness &gui, const QString &a, const QString &b)
{
    const QStringList order = gui.stackingOrder();
    return order.contains(a) && order.contains(b) && order.indexOf(a) < order.indexOf(b);
}

// Return on the notice on top (the one shown last answers first).
void dismissTopNotice(const GuiHarness &gui)
{
    const QStringList notices = gui.visibleWindows(Notice);
    const QStringList order = gui.stackingOrder();
    QString top;
    for (const QString &id : notices)
        if (top.isEmpty() || order.indexOf(id) < order.indexOf(top))
            top = id;
    if (!top.isEmpty())
        gui.key(top, "Return");
}

// Help > Tentang Aplikasi (its first item) with the keyboard; the About box's id, or "".
QString openAboutBox(const GuiHarness &gui, const QString &window)
{
    if (!gui.openMenu(window, "alt+h"))
        return {};
    gui.key(window, "Return");
    return gui.waitForWindow("^Tentang ");
}

} // namespace

class GuiStartTest : public QObject {
    Q_OBJECT

private slots:
    // The first copy shows a modal box and another program's window covers it. Each later
    // start ends within a second; the first copy comes to the front and shows exactly one
    // notice per start, the one that came during a notice as well.
    void laterStartEndsAtOnceAndTheFirstComesToTheFront_data()
    {
        QTest::addColumn<bool>("windowManager");
        QTest::newRow("no window manager") << false;
        QTest::newRow("openbox") << true; // it decides the stacking and the focus
    }

    void laterStartEndsAtOnceAndTheFirstComesToTheFront()
    {
        QFETCH(bool, windowManager);
        TestDatabase db({Users});
        GuiHarness gui(db);
        if (windowManager)
            QVERIFY2(gui.startWindowManager(), "openbox did not start");
        QProcess *first = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        const QString about = openAboutBox(gui, window);
        QVERIFY2(!about.isEmpty(), "the About box did not open");
        gui.startProgram("tarven-lain"); // another program's window over the first copy's
        const QString cover = gui.waitForWindow(SignInDialog);
        QVERIFY(!cover.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(above(gui, cover, window), 10000);

        startAgainAndSeeItEnd(gui);
        if (QTest::currentTestFailed())
            return;
        const QString notice = gui.waitForWindow(Notice);
        QVERIFY2(!notice.isEmpty(), "the first copy showed no notice");
        QTRY_VERIFY_WITH_TIMEOUT(above(gui, window, cover), 10000);
        // The notice belongs to the box that was in front, which stays above the main window.
        QTRY_VERIFY_WITH_TIMEOUT(above(gui, about, window), 10000);
        QVERIFY2(above(gui, notice, about), "the notice is not on top");
        QCOMPARE(transientFor(gui, notice), about);
        if (windowManager) // the notice is the window that waits for an answer
            QTRY_COMPARE_WITH_TIMEOUT(gui.activeWindow(), notice, 10000);
        gui.screenshot(windowManager ? "second-start-notice-openbox.png" : "second-start-notice.png");

        // A start while the notice shows: announced too, after the first.
        startAgainAndSeeItEnd(gui);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(gui.visibleWindows(Notice).size(), 2, 10000);
        dismissTopNotice(gui);
        QTRY_COMPARE_WITH_TIMEOUT(gui.visibleWindows(Notice).size(), 1, 10000);
        dismissTopNotice(gui);
        QTRY_COMPARE_WITH_TIMEOUT(gui.visibleWindows(Notice).size(), 0, 10000);
        // Both notices came and went; the wait only lets a third, were one coming, be seen.
        QVERIFY2(gui.waitForWindow(Notice, 1500).isEmpty(), "a start was announced more than once");

        gui.key(about, "Return"); // its OK (the box has no Cancel)
        QTRY_VERIFY_WITH_TIMEOUT(!gui.windowExists("^Tentang "), 10000);
        QVERIFY2(gui.quitAndWait(window, first), "the window did not close from the home view");
        QCOMPARE(first->exitCode(), 0);
    }

    // Logout or shutdown before anyone signed in: the program ends in order. From the
    // sign-in dialog that is the dialog's Cancel (exit code 0); a start-up fault's box
    // closes as its OK would (the start failed: exit code 1). Either way no lock is left:
    // the next start is a first copy again.
    void signalBeforeSignInEndsTheStart_data()
    {
        QTest::addColumn<bool>("startUpFault");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("sign-in dialog") << false << 0;
        QTest::newRow("start-up fault box") << true << 1;
    }

    void signalBeforeSignInEndsTheStart()
    {
        QFETCH(bool, startUpFault);
        QFETCH(int, exitCode);
        TestDatabase db({Users});
        GuiHarness gui(db);
        if (startUpFault) // the runtime folder open to others
            QVERIFY(QFile::setPermissions(gui.runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                | QFile::ReadOther | QFile::ExeOther));
        QProcess *program = gui.startProgram("tarven", true);
        QVERIFY(!gui.waitForWindow(startUpFault ? Notice : SignInDialog).isEmpty());
        if (!startUpFault) // the dialog's own attachment is made (the database client has had the signals)
            QTRY_COMPARE_WITH_TIMEOUT(gui.programAttachments(db), 1, 20000);
        QCOMPARE(::kill(pid_t(program->processId()), SIGTERM), 0);
        QVERIFY2(program->waitForFinished(15000), "the program did not end on the signal");
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), exitCode);
        QTRY_COMPARE_WITH_TIMEOUT(gui.programAttachments(db), 0, 20000);

        if (startUpFault)
            return;
        QProcess *next = gui.startProgram();
        QVERIFY2(!gui.waitForWindow(SignInDialog).isEmpty(), "the next start found a lock left behind");
        QCOMPARE(::kill(pid_t(next->processId()), SIGTERM), 0);
        QVERIFY(next->waitForFinished(15000));
        QCOMPARE(next->exitCode(), 0);
    }

    // An ordinary account and a connection file of root's: explained when it may not read
    // it, and the installed case (group-readable, the account in the group) starts.
    void connectionFileOfAnotherOwner_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("says");
        QTest::newRow("owner only") << "root" << 0600 << QStringList{"root:root dengan mode 0600", "--group"};
        QTest::newRow("a group the account is not in")
            << "daemon" << 0640 << QStringList{"bukan anggota grup itu", "adduser nobody daemon"};
        QTest::newRow("the account's group, but 0600")
            << "nogroup" << 0600 << QStringList{"tarven-connfile --group nogroup"};
        QTest::newRow("no permission at all") << "root" << 0000 << QStringList{"hanya root"};
        QTest::newRow("readable by the account's group") << "nogroup" << 0640 << QStringList{};
    }

    void connectionFileOfAnotherOwner()
    {
        if (::geteuid() != 0)
            QSKIP("running the program as another account needs root");
        QFETCH(QString, group);
        QFETCH(int, mode);
        QFETCH(QStringList, says);
        TestDatabase db({Users});
        GuiHarness gui(db);
        OtherAccountRun run(gui, "nobody");
        QVERIFY2(run.prepare(gui.binDir() + "/dodide.xmlx", group, mode), qPrintable(run.error()));
        QProcess *program = run.start();
        QVERIFY(program);

        if (says.isEmpty()) { // may read it: signs in as anyone would
            QVERIFY2(!gui.waitForWindow(SignInDialog).isEmpty(), qPrintable(run.log()));
            QCOMPARE(::kill(pid_t(program->processId()), SIGTERM), 0);
            QVERIFY(program->waitForFinished(15000));
            QCOMPARE(program->exitCode(), 0);
            return;
        }
        const QString box = gui.waitForWindow(Notice);
        QVERIFY2(!box.isEmpty(), qPrintable("no box; the program's log: " + run.log()));
        gui.screenshot(QString("connection-file-unreadable-%1-%2.png").arg(group).arg(mode, 0, 8));
        gui.key(box, "Return");
        QVERIFY(program->waitForFinished(15000));
        QCOMPARE(program->exitCode(), 1);
        const QString log = run.log();
        QVERIFY2(log.contains(run.connectionFile() + " tidak boleh dibaca oleh akun nobody"), qPrintable(log));
        for (const QString &part : says)
            QVERIFY2(log.contains(part), qPrintable(part + " missing in:\n" + log));
        QVERIFY2(!log.contains("Permission denied"), qPrintable(log));
    }
};

QTEST_GUILESS_MAIN(GuiStartTest)
#include "tst_gui_start.moc"
