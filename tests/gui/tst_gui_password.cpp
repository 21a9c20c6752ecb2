// A password changed while the users view is open, on the real executable under Xvfb: the
// change is confirmed, and the view reads its rows again over a new connection (the dialog
// closed the one it read through) instead of standing empty with every button greyed.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QThread>
#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into employees (nama, passwd, master, penjualan, laporan) values ('budi', 'kasir', 0, 1, 1);\n"
    "commit;\n";

} // namespace

class GuiPasswordTest : public QObject {
    Q_OBJECT

private slots:
    void theUsersViewShowsItsRowsAgainAfterAPasswordChange()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        QProcess *program = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia", "Tab");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        const auto viewReadsUsers = [&] {
            return gui.programStatements(db).contains("from employees", Qt::CaseInsensitive);
        };
        gui.sendToPipe("2");
        QVERIFY2(waitUntil(viewReadsUsers), "the users view did not read its rows");
        QVERIFY2(tree.waitForCell("budi"), "the users view did not show its rows");

        // File, Ubah Password (its first item); the menu is a window of its own.
        const auto programWindows = [&] {
            return gui.xdotool({"search", "--onlyvisible", "--classname", "tarven"}).split('\n', Qt::SkipEmptyParts).size();
        };
        const int before = programWindows();
        gui.key(window, "alt+f");
        QVERIFY2(waitUntil([&] { return programWindows() > before; }), "the File menu did not open");
        gui.key(window, "Return");
        const QString dialog = gui.waitForWindow("^Ubah Password @");
        QVERIFY2(!dialog.isEmpty(), "the change-password dialog did not open");
        gui.typeText(dialog, "rahasia");
        gui.key(dialog, "Tab");
        gui.typeText(dialog, "baru123");
        gui.key(dialog, "Tab");
        gui.typeText(dialog, "baru123");
        QThread::msleep(600); // the OK button follows the fields on the dialog's timer
        gui.key(dialog, "Return");

        const QString confirmation = gui.waitForWindow("^Ubah Password$");
        QVERIFY2(!confirmation.isEmpty(), "the change was not confirmed");
        QCOMPARE(db.scalar("select passwd from employees where nama = 'ani'"), QString("baru123"));
        QVERIFY2(waitUntil(viewReadsUsers), "the users view did not read its rows again");
        gui.screenshot("users-after-password-change.png");
        gui.key(confirmation, "Return");
        QVERIFY(waitUntil([&] { return !gui.windowExists("^Ubah Password"); }));

        gui.sendToPipe("0");
        QVERIFY(gui.quitAndWait(window, program));
    }
};

QTEST_GUILESS_MAIN(GuiPasswordTest)
#include "tst_gui_password.moc"
