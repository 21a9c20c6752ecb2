// Saving over a file as a person does it, on the real executable under Xvfb: the doctors
// grid exported with Ctrl+E, the name of an existing CSV typed without its extension. The
// dialog asks before replacing it, and No leaves the file as it was.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QFile>
#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "commit;\n";

const char *const ExportDialog = "^Ekspor ke CSV$";

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class GuiSavesTest : public QObject {
    Q_OBJECT

private slots:
    void anExistingCsvTypedWithoutItsExtensionIsAskedAbout()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        const QString path = gui.binDir() + "/dokter.csv";
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("lama\n");
        }
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        QProcess *program = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia", "Tab");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        gui.sendToPipe("4");
        QVERIFY2(tree.waitForCell("101"), "the doctors view did not show its rows");

        const auto cell = tree.waitForFirstCell();
        QVERIFY2(cell, "no cell to click");
        gui.clickOnScreen(cell->extents);
        gui.key(window, "ctrl+e");
        const QString dialog = gui.waitForWindow(ExportDialog);
        QVERIFY2(!dialog.isEmpty(), "the file dialog did not appear");
        gui.key(dialog, "ctrl+a");
        gui.typeText(dialog, gui.binDir() + "/dokter");
        gui.key(dialog, "Return");

        // The question is a second window with the dialog's title, No its default button.
        QVERIFY2(waitUntil([&] { return gui.visibleWindows(ExportDialog).size() == 2; }),
                 "no question before replacing dokter.csv");
        gui.screenshot("csv-replace-question.png");
        const QString question = gui.visibleWindows(ExportDialog).last().trimmed();
        gui.key(question, "Return");
        QVERIFY2(waitUntil([&] { return gui.visibleWindows(ExportDialog).size() == 1; }),
                 "the question did not close on No");
        gui.key(dialog, "Escape");
        QVERIFY2(waitUntil([&] { return gui.visibleWindows(ExportDialog).isEmpty(); }),
                 "the file dialog did not close on Escape");
        QCOMPARE(fileContents(path), QByteArray("lama\n"));
        QVERIFY(!QFile::exists(path + ".csv"));

        gui.sendToPipe("0");
        QVERIFY(gui.quitAndWait(window, program));
    }
};

QTEST_GUILESS_MAIN(GuiSavesTest)
#include "tst_gui_saves.moc"
