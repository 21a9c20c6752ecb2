// Saving over a file under the desktop's own file dialog, as on GNOME, Xfce, MATE or Cinnamon
// (XDG_CURRENT_DESKTOP=GNOME with Qt's GTK platform theme): the doctors grid exported with
// Ctrl+E, the name of an existing CSV typed without its extension. The program asks before
// replacing it (the GTK dialog checks only the name as typed), No leaves the file as it was
// and Ya replaces it; a typed name with quotes is refused and saved nowhere.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"
#include "WindowPing.h"

#include <QDir>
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

class GuiDesktopSaveTest : public QObject {
    Q_OBJECT

private slots:
    void desktopDialogAsksBeforeReplacingTheFinalName()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        const QString out = gui.binDir() + "/keluar";
        QVERIFY(QDir().mkpath(out));
        const QString path = out + "/dokter.csv";
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("lama\n");
        }
        AccessibleTree tree; // finds the grid's cell on the screen
        QVERIFY2(tree.isRunning(), "no private session bus");
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        gui.setProgramEnvironment("XDG_CURRENT_DESKTOP", "GNOME");
        gui.setProgramEnvironment("QT_QPA_PLATFORMTHEME", "gtk3");
        QProcess *program = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia", "Tab");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        gui.sendToPipe("4");
        // The view has read its rows and its window has drawn them.
        QVERIFY2(waitUntil([&] { return gui.programStatements(db).contains("dokter", Qt::CaseInsensitive); }),
                 "the doctors view did not read its rows");
        QVERIFY(eventLoopTurns(gui.display(), window.toUInt(), 15000));
        const auto cell = tree.waitForFirstCell();
        QVERIFY2(cell, "the doctors grid shows no cell");

        // Types a name into the desktop's dialog (its name field has the focus) and saves.
        const auto exportAs = [&](const QString &typed) {
            gui.clickOnScreen(cell->extents);
            gui.key(window, "ctrl+e");
            const QString dialog = gui.waitForWindow(ExportDialog);
            if (dialog.isEmpty())
                return dialog;
            gui.key(dialog, "ctrl+a");
            gui.typeText(dialog, typed);
            gui.key(dialog, "Return");
            return dialog;
        };
        const auto questionShows = [&] { return waitUntil([&] { return gui.visibleWindows(ExportDialog).size() == 2; }); };
        // The question is the window of the dialog's title that is not the dialog.
        const auto question = [&](const QString &dialog) {
            for (const QString &w : gui.visibleWindows(ExportDialog))
                if (w.trimmed() != dialog)
                    return w.trimmed();
            return QString();
        };

        // No (the default): the file stays, the dialog is there for another name.
        QString dialog = exportAs(out + "/dokter");
        QVERIFY2(!dialog.isEmpty(), "the file dialog did not appear");
        QVERIFY2(questionShows(), "no question before replacing dokter.csv under the desktop's dialog");
        gui.screenshot("desktop-dialog-replace-question.png");
        gui.key(question(dialog), "Return");
        // The desktop's dialog ends with the answer; a new one comes back for another name.
        const QString first = dialog;
        QVERIFY2(waitUntil([&] {
                     const QStringList shown = gui.visibleWindows(ExportDialog);
                     dialog = shown.size() == 1 ? shown.first().trimmed() : QString();
                     return !dialog.isEmpty() && dialog != first;
                 }),
                 "the dialog did not come back alone after No");
        gui.key(dialog, "Escape");
        QVERIFY2(waitUntil([&] { return gui.visibleWindows(ExportDialog).isEmpty(); }), "the dialog did not close");
        QCOMPARE(fileContents(path), QByteArray("lama\n"));
        QVERIFY(!QFile::exists(path + ".csv"));

        // Ya: replaced.
        dialog = exportAs(out + "/dokter");
        QVERIFY2(questionShows(), "no question on the second export");
        gui.key(question(dialog), "alt+y");
        QVERIFY2(waitUntil([&] { return fileContents(path).contains("101"); }), "Ya did not replace dokter.csv");

        // Quotes: refused with a message; nothing is saved under any part of the name.
        exportAs(out + "/ber\"petik\"");
        const QString refusal = gui.waitForWindow("^TARVEN$", 15000);
        QVERIFY2(!refusal.isEmpty(), "a name with quotes was not refused");
        gui.key(refusal, "Return");
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{"dokter.csv"});

        gui.sendToPipe("0");
        QVERIFY(gui.quitAndWait(window, program));
    }
};

QTEST_GUILESS_MAIN(GuiDesktopSaveTest)
#include "tst_gui_desktop_save.moc"
