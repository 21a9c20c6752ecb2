// The fee view as a person uses it: the real executable under Xvfb, command 1 written to
// the pipe by another process, the period changed and the statement printed with keys
// and clicks, the preview closed, the view closed back to home, then quit from the menu.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "HeldRead.h"
#include "TcpProxy.h"
#include "TestDatabase.h"

#include <QDate>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

namespace {

const char *const UsersAndSales =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) values ('G1', current_date, "
    "extract(year from current_date), extract(month from current_date), 1500);\n"
    // Earlier months and the month a year before, so the chart beside the grid has bars.
    "insert into jual (jual_kode, tanggal, tahun, bulan, fee_rawat) select 'G' || n, d, extract(year from d), "
    "extract(month from d), 300 * n from (select n, dateadd(-m month to current_date) d from (select 2 n, 1 m "
    "from rdb$database union all select 3, 2 from rdb$database union all select 4, 4 from rdb$database "
    "union all select 5, 12 from rdb$database));\n"
    "commit;\n";

// Stands in for the messaging server, on a free port the program is told of, and keeps
// every line.
class RoomRecorder : public QObject {
public:
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }
    QStringList lines;

    RoomRecorder()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    while (socket->canReadLine())
                        lines << QString::fromUtf8(socket->readLine()).trimmed();
                });
            }
        });
    }

private:
    QTcpServer server_;
};

// Whatever listens on the room's port may be anyone's program: this one answers a join
// with a burst of ERROR lines full of markup, then a line that never ends.
class HostileRoom : public QObject {
public:
    bool listen() { return server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }
    QPointer<QTcpSocket> peer;
    bool peerDropped = false;
    static QString errorText()
    {
        return "<b><font size=7 color=red>DITOLAK</font></b> <a href=\"http://x.invalid/\">klik</a>"
               "<img src=\"file:///etc/passwd\">";
    }

    HostileRoom()
    {
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            peer = server_.nextPendingConnection();
            connect(peer, &QTcpSocket::disconnected, this, [this] { peerDropped = true; });
            QByteArray flood;
            for (int i = 0; i < 1000; ++i)
                flood += "ERROR " + errorText().toUtf8() + "\n";
            flood += QByteArray(10 << 20, 'x');
            peer->write(flood);
        });
    }

private:
    QTcpServer server_;
};

// Keeps the event loop running (for the recorder) while the program works.
void pause(int ms) { QTest::qWait(ms); }

// The fee view's glyph buttons, known by their tool tips.
const QString PrintTip = "cetak data";
const QString CloseTip = "close";

} // namespace

class GuiFeeTest : public QObject {
    Q_OBJECT

private slots:
    void printTheMonthAndCloseBackHome()
    {
        RoomRecorder room;
        QVERIFY(room.listen());
        TestDatabase db({UsersAndSales});
        GuiHarness gui(db);
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        gui.setProgramEnvironment("TARVEN_MESSAGING_PORT", QString::number(room.port()));
        QProcess *program = gui.startProgram();

        const QString window = gui.signIn("ani", "rahasia");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");

        gui.sendToPipe("1");
        QTRY_VERIFY_WITH_TIMEOUT(room.lines.contains("JOIN lorvek3 radivir"), 10000);
        const auto print = tree.waitForButton(PrintTip);
        QVERIFY2(print, "the fee view shows no print button");
        gui.screenshot("fee-view.png");

        // The year box has the focus: Tab to the month box, Up for the month before (its
        // one day of 600).
        gui.key(window, "Tab");
        gui.key(window, "Up");
        QVERIFY2(tree.waitForCell("600"), "the grid did not show the month before");
        gui.screenshot("fee-view-month-changed.png");

        gui.clickOnScreen(print->extents);
        const QString preview = gui.waitForWindow("^Pratinjau$", 10000);
        QVERIFY2(!preview.isEmpty(), "the print button opened no preview");
        QVERIFY2(tree.waitForNode([](const AccessibleTree::Node &n) { return n.name.startsWith("Ekspor ke CSV"); }),
                 "the preview shows no tools");
        gui.screenshot("fee-preview.png");
        gui.key(preview, "Escape");
        QTRY_VERIFY_WITH_TIMEOUT(!gui.windowExists("^Pratinjau$"), 10000);

        // Close: the room hears "0" and the home view returns, so the window may be closed
        // from the menu.
        const auto close = tree.waitForButton(CloseTip);
        QVERIFY2(close, "the fee view shows no close button");
        gui.clickOnScreen(close->extents);
        QTRY_VERIFY_WITH_TIMEOUT(room.lines.contains("MSG 0"), 10000);
        QVERIFY2(waitUntil([&] { return gui.programAttachments(db) == 0; }), "the fee view stayed after its close");
        gui.screenshot("fee-closed-home.png");
        QVERIFY2(gui.quitAndWait(window, program), "the window did not close from the home view");
        QCOMPARE(program->exitCode(), 0);
        QVERIFY(!gui.windowExists("TARVEN"));
    }

    void hostileRoomGetsOneReportAndIsDropped();
    void answersAPingWhileTheMonthsReadIsHeld();
};

void GuiFeeTest::hostileRoomGetsOneReportAndIsDropped()
{
    HostileRoom room;
    QVERIFY(room.listen());
    TestDatabase db({UsersAndSales});
    GuiHarness gui(db);
    gui.setProgramEnvironment("TARVEN_MESSAGING_PORT", QString::number(room.port()));
    QProcess *program = gui.startProgram("tarven", true);
    const QString window = gui.signIn("ani", "rahasia");
    QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");

    gui.sendToPipe("1");
    // The room lives in this process: keep its event loop turning while waiting.
    QTRY_VERIFY_WITH_TIMEOUT(gui.windowExists("^TARVEN$"), 20000);
    const QString box = gui.waitForWindow("^TARVEN$", 5000);
    QVERIFY2(!box.isEmpty(), "the refused join was not reported");
    QTRY_VERIFY_WITH_TIMEOUT(room.peerDropped, 20000); // the endless line ends the connection
    gui.screenshot("fee-hostile-room-report.png");
    gui.key(box, "Return");
    QTRY_VERIFY_WITH_TIMEOUT(!gui.windowExists("^TARVEN$"), 10000);
    // Only lets a second report, were one coming, be seen: the condition is already met.
    pause(1500);
    QVERIFY2(!gui.windowExists("^TARVEN$"), "a second report followed the first");

    // The program answers as before: home through the pipe, then quit.
    gui.sendToPipe("0");
    QVERIFY2(gui.quitAndWait(window, program), "the window did not close from the home view");
    QCOMPARE(program->exitCode(), 0);
    const QString log = QString::fromUtf8(program->readAllStandardError());
    QVERIFY2(log.contains("messaging: further errors of this connection are not logged"), qPrintable(log.left(2000)));
}

// The program reaches the server through the test's proxy. With the proxy holding every
// byte, the read of a newly chosen month cannot end; the window must still answer a ping of
// its event loop, which a window thread waiting on that read could not do.
void GuiFeeTest::answersAPingWhileTheMonthsReadIsHeld()
{
    RoomRecorder room;
    QVERIFY(room.listen());
    TestDatabase db({UsersAndSales});
    GuiHarness gui(db);
    TcpProxy proxy("127.0.0.1", 3050);
    gui.writeConnectionFile(db, proxy.databaseHost());
    gui.setProgramEnvironment("TARVEN_MESSAGING_PORT", QString::number(room.port()));
    AccessibleTree tree; // what the grid shows, read through the accessibility bus
    QVERIFY2(tree.isRunning(), "no private session bus");
    for (const auto &[name, value] : tree.programEnvironment())
        gui.setProgramEnvironment(name, value);
    QProcess *program = gui.startProgram();
    const QString window = gui.signIn("ani", "rahasia");
    QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
    gui.sendToPipe("1");
    QTRY_VERIFY_WITH_TIMEOUT(room.lines.contains("JOIN lorvek3 radivir"), 10000);
    // The ping itself works: with nothing held the window answers.
    QVERIFY2(windowTurns(gui, window), "the window answered no ping with nothing held");

    const WhileHeld held = actWhileHeld(
        gui, proxy, window, "the change of month",
        [&] {
            gui.key(window, "Tab"); // from the year box to the month box
            gui.key(window, "Up");
            return true;
        },
        "fee-month-read-held.png");
    QVERIFY2(held.failure().isEmpty(), qPrintable(held.failure()));
    // Released, the read ends: the grid shows the month before (its one day of 600).
    QVERIFY2(tree.waitForCell("600"), "the grid did not show the month before once the read was let through");

    // The program carries on: home through the pipe, then quit from the menu.
    gui.sendToPipe("0");
    QVERIFY2(gui.quitAndWait(window, program), "the window did not close from the home view");
    QCOMPARE(program->exitCode(), 0);
}

QTEST_GUILESS_MAIN(GuiFeeTest)
#include "tst_gui_fee.moc"
