// A doctor typed and not posted when the clerk opens the change-password dialog, on the real
// executable under Xvfb: the dialog closes the connection the row would be stored through,
// so the row is asked about first, as at a switch of views. Batal keeps the row and opens
// nothing, Tidak drops it and opens the dialog, Ya stores it and opens the dialog.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QtTest>
#include <optional>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "commit;\n";

const char *const Question = "^Simpan perubahan\\?$";
const char *const PasswordDialog = "^Ubah Password @";

} // namespace

class GuiPasswordRowTest : public QObject {
    Q_OBJECT

private slots:
    void aTypedRowIsAskedAboutBeforeTheDialog()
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
        gui.sendToPipe("4");
        QVERIFY2(tree.waitForCell("101"), "the doctors view did not show its rows");
        const auto doctors = [&](const QString &nip) {
            return db.scalar(QString("select count(*) from dokter where nip = '%1'").arg(nip));
        };
        // The navigator's Insert, the name and the NIP typed into the new row at the top; the
        // NIP's editor left open.
        const auto typeDoctor = [&](const QString &name, const QString &nip) {
            const auto insert = tree.waitForNamedButton("+");
            QVERIFY2(insert, "no Insert on the navigator");
            gui.clickOnScreen(insert->extents);
            const auto newRow = tree.waitForFirstCell([](const AccessibleTree::Node &cell) { return cell.name.isEmpty(); });
            QVERIFY2(newRow, "Insert made no new row");
            gui.doubleClickOnScreen(newRow->extents); // its editor opens at once
            gui.typeText(window, name);
            gui.key(window, "Tab");
            gui.typeText(window, nip);
        };
        // File, Ubah Password (its first item), and the question that must come first.
        const auto openDialogAndAnswer = [&](const QString &keys) {
            QVERIFY2(gui.openMenu(window, "alt+f"), "the File menu did not open");
            gui.key(window, "Return");
            const QString box = gui.waitForWindow(Question, 15000);
            QVERIFY2(!box.isEmpty(), "the typed row was not asked about");
            gui.key(box, keys);
            QVERIFY(waitUntil([&] { return !gui.windowExists(Question); }));
        };

        typeDoctor("Budi", "201");
        openDialogAndAnswer("Escape"); // Batal: the row stays, no dialog
        QCOMPARE(doctors("201"), QString("0"));
        openDialogAndAnswer("alt+t"); // still unsaved, asked again; Tidak drops it
        QString dialog = gui.waitForWindow(PasswordDialog);
        QVERIFY2(!dialog.isEmpty(), "Tidak did not open the change-password dialog");
        gui.key(dialog, "Escape");
        QVERIFY(waitUntil([&] { return !gui.windowExists(PasswordDialog); }));
        QCOMPARE(doctors("201"), QString("0"));

        typeDoctor("Citra", "301");
        openDialogAndAnswer("Return"); // Ya: stored, then the dialog
        dialog = gui.waitForWindow(PasswordDialog);
        QVERIFY2(!dialog.isEmpty(), "Ya did not open the change-password dialog");
        QVERIFY2(waitUntil([&] { return doctors("301") == "1"; }), "Ya did not store the typed doctor");
        gui.screenshot("password-after-typed-row.png");
        gui.key(dialog, "Escape");
        QVERIFY(waitUntil([&] { return !gui.windowExists(PasswordDialog); }));

        gui.sendToPipe("0");
        QVERIFY(gui.quitAndWait(window, program));
    }
};

QTEST_GUILESS_MAIN(GuiPasswordRowTest)
#include "tst_gui_password_row.moc"
