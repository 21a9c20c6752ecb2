// A password changed while the users view is open, on the real executable under Xvfb: the
// change is confirmed, and the view reads its rows again over a new connection (the dialog
// closed the one it read through) instead of standing empty with every button greyed.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into employees (nama, passwd, master, penjualan, laporan) values ('budi', 'kasir', 0, 1, 1);\n"
    "commit;\n";

using Node = AccessibleTree::Node;

} // namespace

class GuiPasswordTest : public QObject {
    Q_OBJECT

private slots:
    void theUsersViewShowsItsRowsAgainAfterAPasswordChange_data()
    {
        // The OK button follows the fields on a timer of the dialog: a confirmation typed
        // faster than it ticks finds the button still greyed, a slow one spans several ticks.
        QTest::addColumn<int>("keyDelayMs");
        QTest::newRow("fast confirmation") << 0;
        QTest::newRow("slow confirmation") << 400;
    }

    void theUsersViewShowsItsRowsAgainAfterAPasswordChange()
    {
        QFETCH(int, keyDelayMs);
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

        // File, Ubah Password (its first item).
        QVERIFY2(gui.openMenu(window, "alt+f"), "the File menu did not open");
        gui.key(window, "Return");
        const QString dialog = gui.waitForWindow("^Ubah Password @");
        QVERIFY2(!dialog.isEmpty(), "the change-password dialog did not open");
        gui.typeText(dialog, "rahasia");
        gui.key(dialog, "Tab");
        gui.typeText(dialog, "baru123");
        gui.key(dialog, "Tab");
        gui.typeText(dialog, "baru123", keyDelayMs);
        // Return is taken by the OK button only once the dialog has enabled it.
        QVERIFY2(tree.waitForNode([](const Node &n) { return n.role == "push button" && n.name == "OK" && n.enabled; }),
                 "the OK button stayed greyed with both new passwords alike");
        gui.key(dialog, "Return");

        const QString confirmation = gui.waitForWindow("^Ubah Password$");
        QVERIFY2(!confirmation.isEmpty(), "the change was not confirmed");
        QCOMPARE(db.scalar("select passwd from employees where nama = 'ani'"), QString("baru123"));
        QVERIFY2(waitUntil(viewReadsUsers), "the users view did not read its rows again");
        gui.screenshot(QString("users-after-password-change-%1.png").arg(keyDelayMs));
        gui.key(confirmation, "Return");
        QVERIFY(waitUntil([&] { return !gui.windowExists("^Ubah Password"); }));

        gui.sendToPipe("0");
        QVERIFY(gui.quitAndWait(window, program));
    }
};

QTEST_GUILESS_MAIN(GuiPasswordTest)
#include "tst_gui_password.moc"
