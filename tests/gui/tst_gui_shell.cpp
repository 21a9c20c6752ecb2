// The program from start to close, as a person uses it: real executable, real X display,
// keys from xdotool, commands written to the pipe by another process.
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const char *const Users =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into employees (nama, passwd, master, setting) values ('kasir', 'kasir', 0, 0);\n"
    "commit;\n";

bool waitForExit(QProcess *p, int timeoutMs) { return p->waitForFinished(timeoutMs); }

} // namespace

class GuiShellTest : public QObject {
    Q_OBJECT

private slots:
    void signInSwitchViewsAndCloseFromHome()
    {
        TestDatabase db({Users});
        GuiHarness gui(db);
        QProcess *program = gui.startProgram();

        const QString window = gui.signIn("ani", "rahasia");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        QCOMPARE(gui.xdotool({"getwindowname", window}), QString("Velmora @ Trivane"));
        gui.screenshot("home-view.png");

        // Health centres (its data holds an attachment once it shows), then quitting is
        // refused while that view is shown.
        gui.sendToPipe("3");
        QTRY_VERIFY_WITH_TIMEOUT(gui.programAttachments(db) == 1, 20000);
        gui.screenshot("command-3-puskesmas.png");
        const int windowsBefore = gui.programWindowCount();
        QVERIFY2(gui.quitThroughMenu(window), "the File menu did not open");
        QVERIFY2(waitUntil([&] { return gui.programWindowCount() <= windowsBefore; }),
                 "the File menu stayed open: Quit was not chosen");
        // Quit was chosen; the pause only lets an end it would cause be seen.
        QVERIFY2(!program->waitForFinished(2000), "the window closed outside the home view");

        // Garbage on the pipe changes nothing; 0 brings the home view back and quitting works.
        gui.sendToPipe("x");
        gui.sendToPipe("");
        gui.sendToPipe("0");
        QVERIFY2(gui.quitAndWait(window, program), "the window did not close from the home view");
        QCOMPARE(program->exitCode(), 0);

        // One session, started and ended, with the same code.
        QCOMPARE(db.scalar("select count(*) from log_pemakai where pemakai = 'ani'"), QString("1"));
        QCOMPARE(db.scalar("select count(*) from log_pemakai where pemakai = 'ani' and selesai is not null"),
                 QString("1"));
    }

    // Another process of the account writes to the pipe: before sign-in nothing is done,
    // and after it only what the user's menus open; each refusal is in the program's log.
    void pipeOpensOnlyWhatTheUsersMenusOpen()
    {
        TestDatabase db({Users});
        GuiHarness gui(db);
        QProcess *program = gui.startProgram("tarven", true);
        QString log;
        const auto logHas = [&](const QString &text) {
            log += QString::fromUtf8(program->readAllStandardError());
            return log.contains(text);
        };
        QVERIFY(!gui.waitForWindow("gembok").isEmpty());
        // The sign-in dialog attaches while the user types: that attachment only.
        QTRY_COMPARE_WITH_TIMEOUT(gui.programAttachments(db), 1, 20000);
        gui.sendToPipe("3");
        QTRY_VERIFY_WITH_TIMEOUT(logHas("refused command 3: nobody has signed in yet"), 20000);
        QCOMPARE(gui.programAttachments(db), 1); // no view was built behind the dialog

        const QString window = gui.signIn("kasir", "kasir");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        for (const char *number : {"2", "3", "4", "5"})
            gui.sendToPipe(number);
        QTRY_VERIFY_WITH_TIMEOUT(logHas("refused command 5: the signed-in user has no Master Data privilege"), 20000);
        QVERIFY2(logHas("refused command 2: the signed-in user has no Setting privilege"), qPrintable(log));
        QCOMPARE(gui.programAttachments(db), 0);
        gui.screenshot("refused-commands-home.png");
        // Still the home view: the window closes.
        QVERIFY2(gui.quitAndWait(window, program), "the window did not close from the home view");
        QCOMPARE(program->exitCode(), 0);
    }

    // The pipe's folder open to other accounts: the program says so and does not start.
    void runtimeFolderOthersMayUseStopsTheStart()
    {
        TestDatabase db({Users});
        GuiHarness gui(db);
        QVERIFY(QFile::setPermissions(gui.runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                            | QFile::ReadOther | QFile::ExeOther));
        QProcess *program = gui.startProgram("tarven", true);
        const QString box = gui.waitForWindow("^TARVEN$");
        QVERIFY2(!box.isEmpty(), "the program did not say why it stops");
        gui.screenshot("runtime-folder-too-open.png");
        gui.key(box, "Return");
        QVERIFY(waitForExit(program, 15000));
        QCOMPARE(program->exitCode(), 1);
        QVERIFY(QString::fromUtf8(program->readAllStandardError()).contains("terbuka bagi akun lain (mode 0705)"));
        QCOMPARE(QDir(gui.runtimeDir()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList());
    }

    // Before sign-in too: the later copy ends at once, and the running copy shows the notice
    // until someone answers it.
    void secondCopyTellsTheFirstAndEnds()
    {
        TestDatabase db({Users});
        GuiHarness gui(db);
        QProcess *first = gui.startProgram();
        QVERIFY(!gui.waitForWindow("gembok").isEmpty());

        // It ends at once; the deadline only bounds a copy that hangs, and the time is
        // reported (its speed is measured in bench/).
        QElapsedTimer took;
        took.start();
        QProcess *second = gui.startProgram();
        QVERIFY2(second->waitForFinished(30000), "the second copy did not end");
        qInfo("the second copy ended after %lld ms", took.elapsed());
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QString notice = gui.waitForWindow("^TARVEN$");
        QVERIFY2(!notice.isEmpty(), "the running copy showed no notice");
        gui.screenshot("second-copy-notice.png");
        gui.key(notice, "Return");
        QTRY_VERIFY_WITH_TIMEOUT(!gui.windowExists("^TARVEN$"), 10000);
        QVERIFY(first->state() == QProcess::Running);

        // A copy under another file name starts beside the first: it shows a sign-in dialog
        // of its own, which a copy that found the first one never does.
        QProcess *other = gui.startProgram("tarven-lain");
        QVERIFY2(waitUntil([&] { return gui.visibleWindows("gembok").size() == 2; }),
                 "the copy under another name showed no sign-in dialog");
        QVERIFY(other->state() == QProcess::Running);
        QVERIFY(first->state() == QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(GuiShellTest)
#include "tst_gui_shell.moc"
