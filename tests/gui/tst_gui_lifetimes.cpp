// The program survives what a pharmacy meets every day, tried on the real executable under
// Xvfb: commands written by other processes while a dialog waits, a desktop that logs out
// (signals), and a database server that has gone away.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TcpProxy.h"
#include "TestDatabase.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <optional>
#include <QtTest>

#include <csignal>

namespace {

// Year 1999 makes the statement heading fail, so the fee view's reload shows the standard
// error report from inside its own handler.
const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
    "create exception tahun_uji 'tahun uji ditolak';\n"
    "set term ^;\n"
    "alter procedure rpt_rentangthbl (\n"
    "  ip_institusi varchar(100), ip_alamat varchar(200), ip_tahun integer, ip_bulan integer)\n"
    "returns (institusi varchar(100), alamat varchar(200), bulan_teks varchar(20), tahun integer, bulan integer)\n"
    "as begin\n"
    "  if (ip_tahun = 1999) then exception tahun_uji;\n"
    "  institusi = ip_institusi; alamat = ip_alamat; tahun = ip_tahun; bulan = ip_bulan;\n"
    "  bulan_teks = ''; select bulan_teks from m_bulan where bulan = :ip_bulan into :bulan_teks;\n"
    "  suspend;\n"
    "end^\n"
    "set term ;^\n"
    "commit;\n";

const QString AppTitle = "^TARVEN$";

// True once the process has ended, also when it was seen ending before this call.
bool waitForExit(QProcess *program, int ms)
{
    return program->state() == QProcess::NotRunning || program->waitForFinished(ms);
}

QString sessionEnds(const TestDatabase &db)
{
    return db.scalar("select count(*) from log_pemakai where pemakai = 'ani' and selesai is not null");
}

// A port on which the kernel takes the messaging client's connection and nobody answers:
// the fee view joins nothing and reports nothing.
quint16 silentPort(QTcpServer &server)
{
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort(); // closed again when probe goes
}

// The fee view shown and ready for changes: its month list read (the month list's query stays
// prepared on the program's attachment; the grid's rows are read on an attachment of their
// own) and its print button on the screen, which it returns.
std::optional<AccessibleTree::Node> waitForFeeView(const GuiHarness &gui, const TestDatabase &db, AccessibleTree &tree)
{
    if (!waitUntil([&] { return gui.programStatements(db).contains("from m_bulan"); }))
        return std::nullopt;
    return tree.waitForButton("cetak data");
}

// The program started with its screen reported to the tree.
QProcess *startReported(GuiHarness &gui, const AccessibleTree &tree)
{
    for (const auto &[name, value] : tree.programEnvironment())
        gui.setProgramEnvironment(name, value);
    return gui.startProgram();
}

} // namespace

class GuiLifetimesTest : public QObject {
    Q_OBJECT

private slots:
    void commandsDuringAModalLoop_data()
    {
        QTest::addColumn<QString>("modal");
        QTest::newRow("print preview") << "preview";
        QTest::newRow("delete confirmation") << "delete";
        QTest::newRow("error report") << "error";
        QTest::newRow("refused-connection box") << "refused";
        QTest::newRow("change-password dialog") << "password";
    }

    // Commands from another process arrive while a handler waits in a modal loop: the
    // program lives on, the dialog stays, and once it is closed the last command that hosts
    // a view is the one shown.
    void commandsDuringAModalLoop()
    {
        QFETCH(QString, modal);
        TestDatabase db({Seed});
        GuiHarness gui(db);
        QTcpServer room;
        gui.setProgramEnvironment("TARVEN_MESSAGING_PORT",
                                  QString::number(modal == "refused" ? closedPort() : silentPort(room)));
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        QProcess *program = startReported(gui, tree);
        const QString window = gui.signIn("ani", "rahasia");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");

        QString dialogTitle = AppTitle;
        if (modal == "preview" || modal == "error" || modal == "refused") {
            gui.sendToPipe("1");
            std::optional<AccessibleTree::Node> print;
            if (modal != "refused") {
                print = waitForFeeView(gui, db, tree);
                QVERIFY2(print, "the fee view did not show");
            }
            if (modal == "preview") {
                gui.clickOnScreen(print->extents);
                dialogTitle = "^Pratinjau$";
            } else if (modal == "error") {
                gui.key(window, "ctrl+a");
                gui.typeText(window, "1999");
            }
        } else if (modal == "delete") {
            gui.sendToPipe("4");
            const auto cell = tree.waitForFirstCell();
            QVERIFY2(cell, "the doctors view showed no row");
            gui.clickOnScreen(cell->extents);
            gui.key(window, "ctrl+Delete");
        } else {
            QVERIFY2(gui.openMenu(window, "alt+f"), "the File menu did not open");
            gui.key(window, "Return"); // Ubah Password, the first item
            dialogTitle = "^Ubah Password";
        }
        const QString dialog = gui.waitForWindow(dialogTitle, 20000);
        QVERIFY2(!dialog.isEmpty(), qPrintable("no modal window " + dialogTitle));

        for (const QByteArray &command : {QByteArray("3"), QByteArray("x"), QByteArray("0"), QByteArray("4"),
                                          QByteArray("5"), QByteArray("17")})
            gui.sendToPipe(command);
        // The commands have no visible effect while the dialog waits: this pause only lets an
        // end they would cause be seen.
        QVERIFY2(!waitForExit(program, 1500), "the program ended while a dialog was open");
        QVERIFY2(gui.windowExists(dialogTitle), "the dialog went with a command");

        // A box that is mapped but not yet given the focus loses the key: press it again
        // until the box is gone.
        QVERIFY2(waitUntil([&] {
                     if (!gui.windowExists(dialogTitle))
                         return true;
                     gui.key(dialog, "Escape");
                     return false;
                 }),
                 "the dialog did not close on Escape");
        // The clinic units (5) are read once the loop has returned.
        QTRY_VERIFY_WITH_TIMEOUT(gui.programStatements(db).contains("from m_poli"), 20000);
        QVERIFY(program->state() == QProcess::Running);
        gui.screenshot("command-after-" + modal + ".png");

        gui.sendToPipe("0");
        QVERIFY2(gui.quitAndWait(window, program), "the window did not close from the home view");
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
    }

    void endsInOrderOnSignal_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QString>("state");
        QTest::newRow("SIGTERM at home") << int(SIGTERM) << "home";
        QTest::newRow("SIGTERM at home, repeated until the end") << int(SIGTERM) << "repeated";
        QTest::newRow("SIGTERM, view and dialog open, twice") << int(SIGTERM) << "dialog";
        QTest::newRow("SIGHUP, preview open") << int(SIGHUP) << "preview";
        QTest::newRow("SIGINT during sign-in") << int(SIGINT) << "sign-in";
    }

    // Logout, shutdown or kill: the program ends within seconds with code 0, the session
    // end in the database and the session store written.
    void endsInOrderOnSignal()
    {
        QFETCH(int, signalNumber);
        QFETCH(QString, state);
        TestDatabase db({Seed});
        GuiHarness gui(db);
        QTcpServer room;
        gui.setProgramEnvironment("TARVEN_MESSAGING_PORT", QString::number(silentPort(room)));
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        QProcess *program = startReported(gui, tree);
        if (state == "sign-in") {
            QVERIFY(!gui.waitForWindow("gembok").isEmpty());
        } else {
            const QString window = gui.signIn("ani", "rahasia");
            QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
            // The session's start is stored before the signal can end it.
            QVERIFY(waitUntil([&] { return db.scalar("select count(*) from log_pemakai where pemakai = 'ani'") == "1"; }));
            if (state == "dialog") {
                gui.sendToPipe("4");
                QTRY_VERIFY_WITH_TIMEOUT(gui.programStatements(db).contains("from dokter"), 20000);
                QVERIFY2(gui.openMenu(window, "alt+f"), "the File menu did not open");
                gui.key(window, "Return");
                QVERIFY(!gui.waitForWindow("^Ubah Password", 20000).isEmpty());
            } else if (state == "preview") {
                gui.sendToPipe("1");
                const auto print = waitForFeeView(gui, db, tree);
                QVERIFY2(print, "the fee view did not show");
                gui.clickOnScreen(print->extents);
                QVERIFY(!gui.waitForWindow("^Pratinjau$", 20000).isEmpty());
            }
        }

        QCOMPARE(::kill(pid_t(program->processId()), signalNumber), 0);
        if (state == "dialog")
            QCOMPARE(::kill(pid_t(program->processId()), signalNumber), 0);
        // An impatient desktop or administrator repeats the signal while the end runs: every
        // repeat is absorbed until the process has ended.
        const QDeadlineTimer repeating(state == "repeated" ? 15000 : 0);
        while (!repeating.hasExpired() && program->state() != QProcess::NotRunning) {
            ::kill(pid_t(program->processId()), signalNumber);
            program->waitForFinished(20);
        }
        QVERIFY2(waitForExit(program, 15000), "the program did not end on the signal");
        QCOMPARE(program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(program->exitCode(), 0);
        if (state == "sign-in") {
            QCOMPARE(db.scalar("select count(*) from log_pemakai"), QString("0"));
            return;
        }
        QCOMPARE(sessionEnds(db), QString("1"));
        const QStringList stores = QDir(gui.dataDir()).entryList({"tarven-*.xml"}, QDir::Files);
        QCOMPARE(stores.size(), 1);
    }

    // The server goes away after sign-in: Quit reports it once, with the question whether
    // to close anyway, and Ya closes the window.
    void quitWithTheServerAway()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        TcpProxy proxy("127.0.0.1", 3050);
        gui.writeConnectionFile(db, proxy.databaseHost());
        QProcess *program = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        // The session's start is stored: only its end is left for Quit to write.
        QVERIFY(waitUntil([&] { return db.scalar("select count(*) from log_pemakai where pemakai = 'ani'") == "1"; }));

        proxy.stop();
        QVERIFY2(gui.quitThroughMenu(window), "the File menu did not open");
        const QString question = gui.waitForWindow(AppTitle, 30000);
        QVERIFY2(!question.isEmpty(), "no message after the failed session end");
        QVERIFY2(!gui.windowExists("Database login"), "a login prompt before the message");
        gui.screenshot("quit-server-away.png");
        gui.key(question, "Return"); // Ya
        QVERIFY2(waitForExit(program, 15000), "the window stayed open");
        QCOMPARE(program->exitCode(), 0);
        QCOMPARE(db.scalar("select count(*) from log_pemakai where pemakai = 'ani'"), QString("1"));
        QCOMPARE(sessionEnds(db), QString("0")); // lost, and said so
    }
};

QTEST_GUILESS_MAIN(GuiLifetimesTest)
#include "tst_gui_lifetimes.moc"
