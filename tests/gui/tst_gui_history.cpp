// Session history and export as a person uses them: the real executable under Xvfb, the
// history opened through the Setting menu with the keyboard, its list exported with Ctrl+E
// through the file dialog, the file read back.
#include "AccessibleTree.h"
#include "CsvReader.h"
#include "GuiHarness.h"
#include "HeldRead.h"
#include "TcpProxy.h"
#include "TestDatabase.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into log_pemakai values ('L1', 'budi', current_timestamp - 1, current_timestamp - 0.5);\n"
    "commit;\n";

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Setting, Riwayat Sesi through the keyboard, once the Setting menu shows.
bool openHistoryFromTheMenu(const GuiHarness &gui, const QString &window)
{
    if (!gui.openMenu(window, "alt+s"))
        return false;
    gui.key(window, "r");
    return true;
}

struct SignedIn {
    QProcess *program = nullptr;
    QString window; // "" when the main window did not appear
};

// The program under test, reporting to the test's accessibility bus, signed in as ani.
SignedIn signInReporting(GuiHarness &gui, const AccessibleTree &tree)
{
    for (const auto &[name, value] : tree.programEnvironment())
        gui.setProgramEnvironment(name, value);
    gui.setProgramEnvironment("LANG", "id_ID.UTF-8");
    QProcess *program = gui.startProgram();
    return {program, gui.signIn("ani", "rahasia", "Tab")};
}

} // namespace

class GuiHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void historyFromTheMenuAndExported()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        const auto [program, window] = signInReporting(gui, tree);
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");

        // The view reads the session log off the window's thread and shows budi's session
        // when the read is done.
        QVERIFY2(openHistoryFromTheMenu(gui, window), "the Setting menu did not open");
        QVERIFY2(tree.waitForCell("budi"), "the session history did not show the log");
        gui.screenshot("session-history.png");

        const QString path = gui.binDir() + "/riwayat.csv";
        gui.key(window, "ctrl+e");
        const QString dialog = gui.waitForWindow("Ekspor ke CSV");
        QVERIFY2(!dialog.isEmpty(), "the file dialog did not appear");
        gui.key(dialog, "ctrl+a");
        gui.typeText(dialog, path);
        gui.screenshot("csv-export-dialog.png");
        gui.key(dialog, "Return");
        QVERIFY2(waitUntil([&] { return fileContents(path).size() > 3; }), "no export was written");

        const CsvRead read = readCsv(fileContents(path), ';');
        QVERIFY(read.hadByteOrderMark);
        QCOMPARE(read.lines.value(0), (QStringList{"Pemakai", "Mulai", "Selesai", "Durasi", "Status"}));
        // ani's own session (open, newest) and budi's ended one.
        QCOMPARE(read.lines.size(), 3);
        QCOMPARE(read.lines.at(1).value(0), QString("ani"));
        QCOMPARE(read.lines.at(1).value(4), QString("Sesi ini"));
        QCOMPARE(read.lines.at(2).value(0), QString("budi"));
        QCOMPARE(read.lines.at(2).value(3), QString("12:00:00"));

        gui.sendToPipe("0");
        QVERIFY2(gui.quitAndWait(window, program), "the program did not end from the home view");
    }

    // The program reaches the server through the test's proxy, which holds every byte while
    // the view opens: its read cannot end, and the window must answer a ping of its event
    // loop all the same. Released, the read ends and the rows show.
    void answersAPingWhileTheOpeningReadIsHeld()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        TcpProxy proxy("127.0.0.1", 3050);
        gui.writeConnectionFile(db, proxy.databaseHost());
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        const auto [program, window] = signInReporting(gui, tree);
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        // The ping itself works: with nothing held the window answers.
        QVERIFY2(windowTurns(gui, window), "the window answered no ping with nothing held");

        const WhileHeld held =
            actWhileHeld(gui, proxy, window, "opening the history from the Setting menu",
                         [&] { return openHistoryFromTheMenu(gui, window); }, "session-history-read-held.png");
        QVERIFY2(held.failure().isEmpty(), qPrintable(held.failure()));
        QVERIFY2(tree.waitForCell("budi"), "the session history did not show the log after the read was let through");

        gui.sendToPipe("0");
        QVERIFY2(gui.quitAndWait(window, program), "the program did not end from the home view");
        QCOMPARE(program->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(GuiHistoryTest)
#include "tst_gui_history.moc"
