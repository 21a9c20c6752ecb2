// The screen lock on the real executable under Xvfb: after the time set in [keamanan]
// kunci_menit without input the lock window covers the program; a wrong password is said
// there, a pipe command waits behind it, and the right password returns to the doctor
// typed and not posted. Three wrong passwords, or SIGTERM, end the program in order with
// the session's end logged. Lock and unlock reach the change trail.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TcpProxy.h"
#include "WindowPing.h"
#include "TestDatabase.h"

#include <QFile>
#include <QRect>
#include <QtTest>

namespace {

// The change trail's procedure, here writing to a table of the test's own.
const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
    "create table uji_peristiwa (aksi varchar(10), pemakai varchar(40));\n"
    "set term ^ ;\n"
    "create or alter procedure jejak_peristiwa (aksi varchar(10), pemakai varchar(40)) as\n"
    "begin insert into uji_peristiwa values (:aksi, :pemakai); end^\n"
    "set term ; ^\n"
    "commit;\n";

const char *const LockTitle = "^Layar terkunci$";
const char *const Question = "^Simpan perubahan\\?$";

// Six seconds without input: long enough for the view to read its rows first.
void writeLockTime(const GuiHarness &gui, const QByteArray &minutes = "0.1")
{
    QFile ini(gui.binDir() + "/tarven-institusi.ini");
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[keamanan]\nkunci_menit=" + minutes + "\n");
}

QRect geometryOfWindow(const GuiHarness &gui, const QString &window)
{
    QRect r;
    for (const QString &line : gui.xdotool({"getwindowgeometry", "--shell", window}).split('\n')) {
        const QString value = line.section('=', 1);
        if (line.startsWith("X="))
            r.moveLeft(value.toInt());
        else if (line.startsWith("Y="))
            r.moveTop(value.toInt());
        else if (line.startsWith("WIDTH="))
            r.setWidth(value.toInt());
        else if (line.startsWith("HEIGHT="))
            r.setHeight(value.toInt());
    }
    return r;
}

// A signed-in clerk on the doctors view with a doctor typed and not posted.
struct Desk {
    TestDatabase db{{Seed}};
    GuiHarness gui{db};
    AccessibleTree tree;
    QProcess *program = nullptr;
    QString window;

    // host: the server as the connection file names it ("" leaves the harness's own).
    bool start(const QString &host = {})
    {
        writeLockTime(gui);
        if (!host.isEmpty())
            gui.writeConnectionFile(db, host);
        if (!tree.isRunning())
            return false;
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        program = gui.startProgram();
        window = gui.signIn("ani", "rahasia", "Tab");
        if (window.isEmpty())
            return false;
        gui.sendToPipe("4");
        return tree.waitForCell("101");
    }
    // The lock window says this (a label whose text holds it).
    bool lockSays(const QString &text)
    {
        return tree.waitForNode([&](const AccessibleTree::Node &n) { return n.name.contains(text); }, 15000)
            .has_value();
    }
    // The navigator's Insert, then the name and the NIP typed into the new row at the top
    // (its editor opened first); false when the button or the new row did not show.
    bool typeDoctor(const QString &name, const QString &nip)
    {
        const auto insert = tree.waitForNamedButton("+");
        if (!insert)
            return false;
        gui.clickOnScreen(insert->extents);
        const auto newRow = tree.waitForFirstCell([](const AccessibleTree::Node &cell) { return cell.name.isEmpty(); });
        if (!newRow)
            return false;
        gui.doubleClickOnScreen(newRow->extents);
        gui.typeText(window, name);
        gui.key(window, "Tab");
        gui.typeText(window, nip);
        return true;
    }
    // Types a password into the lock window and submits it.
    void unlockWith(const QString &lock, const QString &password)
    {
        eventLoopTurns(gui.display(), lock.toUInt(), 15000); // the lock shown and in front
        gui.typeText(lock, password);
        gui.key(lock, "Return");
    }
    QString doctors(const QString &nip) const
    {
        return db.scalar(QString("select count(*) from dokter where nip = '%1'").arg(nip));
    }
    QString events() const
    {
        return db.scalar("select cast(list(aksi, ',') as varchar(200)) from (select aksi from uji_peristiwa where pemakai = 'ani')");
    }
    bool sessionEndLogged() const
    {
        return db.scalar("select count(*) from log_pemakai where pemakai = 'ani' and selesai is not null") == "1";
    }
};

} // namespace

class GuiLockTest : public QObject {
    Q_OBJECT

private slots:
    void lockReturnsToTheTypedRow()
    {
        Desk desk;
        QVERIFY2(desk.start(), "the doctors view did not open after sign-in");
        QVERIFY2(desk.typeDoctor("Budi", "201"), "Insert gave no new row");

        const QString lock = desk.gui.waitForWindow(LockTitle, 30000);
        QVERIFY2(!lock.isEmpty(), "the screen did not lock");
        QVERIFY2(geometryOfWindow(desk.gui, lock).contains(geometryOfWindow(desk.gui, desk.window)),
                 "the lock window does not cover the main window");
        desk.gui.screenshot("lock-window.png");
        QVERIFY2(waitUntil([&] { return desk.events() == "KUNCI"; }), qPrintable("trail: " + desk.events()));

        // A command for another view waits behind the lock; a wrong password keeps it shut.
        desk.gui.sendToPipe("5");
        QVERIFY2(desk.lockSays("Dipakai oleh ani"), "the lock window does not name the signed-in user");
        desk.unlockWith(lock, "salah");
        QVERIFY2(desk.lockSays("Kata sandi salah"), "the wrong password was not said in the lock window");
        QVERIFY(desk.gui.windowExists(LockTitle));
        QVERIFY2(!desk.gui.programStatements(desk.db).contains("m_poli", Qt::CaseInsensitive),
                 "the view switched behind the lock");

        // The right password: the lock goes, then the waiting command meets the typed row,
        // whose question keeps it (Batal); the row is still there, as typed, and Ya stores it.
        desk.unlockWith(lock, "rahasia");
        QVERIFY2(waitUntil([&] { return !desk.gui.windowExists(LockTitle); }), "the right password did not open");
        const QString question = desk.gui.waitForWindow(Question, 15000);
        QVERIFY2(!question.isEmpty(), "the waiting command did not reach the view after the lock opened");
        desk.gui.key(question, "Escape");
        QVERIFY(waitUntil([&] { return !desk.gui.windowExists(Question); }));
        QCOMPARE(desk.doctors("201"), QString("0"));
        desk.gui.sendToPipe("0");
        const QString again = desk.gui.waitForWindow(Question, 15000);
        QVERIFY2(!again.isEmpty(), "the typed row was lost behind the lock");
        desk.gui.key(again, "Return");
        QVERIFY2(waitUntil([&] { return desk.doctors("201") == "1"; }), "the typed doctor was not stored");
        QCOMPARE(desk.db.scalar("select nama from dokter where nip = '201'"), QString("Budi"));
        QCOMPARE(desk.events(), QString("KUNCI,BUKA"));
        QVERIFY(desk.gui.quitAndWait(desk.window, desk.program));
    }

    // A modal window open at the lock (the export's file dialog) stays under it, and is
    // there as it was once the lock opens.
    void modalDialogStaysUnderTheLock()
    {
        Desk desk;
        QVERIFY2(desk.start(), "the doctors view did not open after sign-in");
        const auto cell = desk.tree.waitForFirstCell();
        QVERIFY2(cell, "the doctors grid shows no cell");
        desk.gui.clickOnScreen(cell->extents);
        desk.gui.key(desk.window, "ctrl+e");
        const QString dialog = desk.gui.waitForWindow("^Ekspor ke CSV$");
        QVERIFY2(!dialog.isEmpty(), "the file dialog did not appear");
        const QString lock = desk.gui.waitForWindow(LockTitle, 30000);
        QVERIFY2(!lock.isEmpty(), "the screen did not lock over the dialog");
        const QStringList order = desk.gui.stackingOrder();
        QVERIFY2(order.indexOf(lock) >= 0 && order.indexOf(lock) < order.indexOf(dialog),
                 qPrintable("the dialog is above the lock: " + order.join(' ')));
        desk.unlockWith(lock, "rahasia");
        QVERIFY2(waitUntil([&] { return !desk.gui.windowExists(LockTitle); }), "the right password did not open");
        QVERIFY(desk.gui.windowExists("^Ekspor ke CSV$"));
        desk.gui.key(dialog, "Escape");
        QVERIFY2(waitUntil([&] { return !desk.gui.windowExists("^Ekspor ke CSV$"); }), "the dialog did not close");
        desk.gui.sendToPipe("0");
        QVERIFY(desk.gui.quitAndWait(desk.window, desk.program));
    }

    // Three wrong passwords end the program as three failed sign-ins do: in order, the
    // session's end logged, the typed row neither stored nor asked about.
    void threeWrongPasswordsEndTheProgram()
    {
        Desk desk;
        QVERIFY2(desk.start(), "the doctors view did not open after sign-in");
        QVERIFY2(desk.typeDoctor("Cici", "301"), "Insert gave no new row");
        const QString lock = desk.gui.waitForWindow(LockTitle, 30000);
        QVERIFY2(!lock.isEmpty(), "the screen did not lock");
        for (const char *wrong : {"satu", "dua", "tiga"})
            desk.unlockWith(lock, wrong);
        QVERIFY2(desk.program->waitForFinished(20000), "three wrong passwords did not end the program");
        QCOMPARE(desk.program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(desk.program->exitCode(), 0);
        QVERIFY(!desk.gui.windowExists(Question));
        QVERIFY(desk.sessionEndLogged());
        QCOMPARE(desk.doctors("301"), QString("0"));
        QCOMPARE(desk.events(), QString("KUNCI"));
    }

    // With the server away the password cannot be checked: the lock says so and stays shut,
    // and such attempts do not count towards the three.
    void serverAwayKeepsTheLockShut()
    {
        TcpProxy proxy("127.0.0.1", 3050);
        Desk desk;
        QVERIFY2(desk.start(proxy.databaseHost()), "the doctors view did not open after sign-in");
        const QString lock = desk.gui.waitForWindow(LockTitle, 30000);
        QVERIFY2(!lock.isEmpty(), "the screen did not lock");
        proxy.stop();
        for (int attempt = 0; attempt < 4; ++attempt) {
            desk.unlockWith(lock, "rahasia");
            // Each try handled (the check fails at once: the port is closed).
            QVERIFY2(eventLoopTurns(desk.gui.display(), lock.toUInt(), 15000), "the lock window did not answer");
        }
        QVERIFY2(desk.lockSays("belum dapat diperiksa"), "the lock did not say the password could not be checked");
        desk.gui.screenshot("lock-server-away.png");
        QVERIFY(desk.gui.windowExists(LockTitle));
        QCOMPARE(desk.program->state(), QProcess::Running);
        QVERIFY(!desk.gui.windowExists("Database login"));
    }

    void sigtermDuringTheLockEndsInOrder()
    {
        Desk desk;
        QVERIFY2(desk.start(), "the doctors view did not open after sign-in");
        QVERIFY2(!desk.gui.waitForWindow(LockTitle, 30000).isEmpty(), "the screen did not lock");
        desk.program->terminate();
        QVERIFY2(desk.program->waitForFinished(20000), "SIGTERM did not end the program");
        QCOMPARE(desk.program->exitStatus(), QProcess::NormalExit);
        QCOMPARE(desk.program->exitCode(), 0);
        QVERIFY(desk.sessionEndLogged());
    }
};

QTEST_GUILESS_MAIN(GuiLockTest)
#include "tst_gui_lock.moc"
