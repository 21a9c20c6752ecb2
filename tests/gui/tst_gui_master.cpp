// The maintenance views as a person uses them: the real executable under Xvfb, the doctors
// view opened through the menu, a doctor typed in and posted with the mouse and keyboard,
// the view closed back to the home view; the database checked afterwards.
#include "GuiHarness.h"
#include "TestDatabase.h"
#include "ViewGeometry.h"

#include <QDeadlineTimer>
#include <QThread>
#include <functional>
#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into employees (nama, passwd, master, penjualan, laporan) values ('budi', 'kasir', 0, 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "insert into puskesmas values (1, 'Sukamaju', 'Desa A', 'Kec A', 'Kota A', 'Prop A', 1);\n"
    "insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
    "commit;\n";

void pause(int ms = 700) { QThread::msleep(ulong(ms)); }

void click(const GuiHarness &gui, const QString &window, QPoint at)
{
    gui.clickAt(window, at.x(), at.y());
    pause(500);
}

// The users view's copy-rights dialog for the selected user, pictured and cancelled; what
// went wrong, or "" when it opened and closed again.
QString showCopyRightsDialog(const GuiHarness &gui, const QString &window)
{
    const QPoint button = geometryOf(gui, window).copyRightsButton();
    gui.clickAt(window, button.x(), button.y());
    const QString dialog = gui.waitForWindow("^Salin hak akses$", 10000);
    if (dialog.isEmpty())
        return "the copy-rights button opened no dialog";
    gui.screenshot("copy-rights.png");
    gui.key(dialog, "Escape");
    if (!waitUntil([&] { return !gui.windowExists("^Salin hak akses$"); }))
        return "the copy-rights dialog stayed open after Escape";
    return {};
}

} // namespace

class GuiMasterTest : public QObject {
    Q_OBJECT

private slots:
    void insertADoctorThroughTheMenuAndCloseToHome()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        QProcess *program = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia", "Tab");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        pause(1000);

        // A screenshot of each maintenance view, opened by command number.
        for (int number : {2, 3, 4, 5}) {
            gui.sendToPipe(QByteArray::number(number));
            pause(1000);
            gui.screenshot(QString("view-%1.png").arg(number));
            if (number == 2) {
                const QString failure = showCopyRightsDialog(gui, window);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
        }
        gui.sendToPipe("0");
        pause(1000);

        // Master Data, Dokter through the keyboard.
        gui.key(window, "alt+d");
        pause(400);
        gui.key(window, "d");
        pause(1200);
        const ViewGeometry g = geometryOf(gui, window);
        QVERIFY(g.width > 0 && g.height > 0);

        // The doctors navigator shows Insert, Edit, Post, Cancel, Refresh.
        click(gui, window, g.navigatorButton(0, 5));
        click(gui, window, g.firstCell());
        gui.typeText(window, "Dokter Baru");
        gui.key(window, "Tab");
        gui.typeText(window, "999");
        gui.key(window, "Tab");
        pause(300);
        gui.screenshot("doctor-typed.png");
        click(gui, window, g.navigatorButton(2, 5));
        QCOMPARE(db.scalar("select nip from dokter where nama = 'Dokter Baru'"), QString("999"));
        click(gui, window, g.navigatorButton(4, 5));
        gui.screenshot("doctor-refreshed.png");

        click(gui, window, g.closeButton());
        pause(800);
        gui.screenshot("doctor-closed-home.png");
        // Only the home view lets the window close.
        QVERIFY2(gui.quitAndWait(window, program), "the close button did not bring back the home view");
        QCOMPARE(db.scalar("select count(*) from dokter"), QString("2"));
    }

    void filteredDeleteReachesNoHiddenRow();
};

// A search that shows no clinic unit, then Delete on the navigator and Ctrl+Delete in the
// grid: with no row shown there is nothing to delete, and the hidden row the cursor was on
// stays. A unit inserted afterwards is the proof that the clicks and keys were handled.
void GuiMasterTest::filteredDeleteReachesNoHiddenRow()
{
    TestDatabase db({Seed, "sql:insert into m_poli (id_poli, poli) values (0, 'Gigi');\n"
                           "insert into m_poli (id_poli, poli) values (0, 'Mata');\ncommit;\n"});
    GuiHarness gui(db);
    QProcess *program = gui.startProgram();
    const QString window = gui.signIn("ani", "rahasia", "Tab");
    QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
    gui.sendToPipe("5");
    QVERIFY2(waitUntil([&] { return gui.programStatements(db).contains("m_poli", Qt::CaseInsensitive); }),
             "the clinic units view did not read its rows");
    const ViewGeometry g = geometryOf(gui, window);
    QVERIFY(g.width > 0 && g.height > 0);

    click(gui, window, g.firstCell());
    click(gui, window, g.searchBox());
    gui.typeText(window, "tidak ada");
    // The clinic units navigator shows Insert, Delete, Edit, Post, Cancel, Refresh.
    click(gui, window, g.navigatorButton(1, 6));
    gui.key(window, "Return"); // would answer a question, had one been asked
    click(gui, window, g.firstCell());
    gui.key(window, "ctrl+Delete");
    gui.key(window, "Return");
    gui.screenshot("filtered-delete.png");

    click(gui, window, g.navigatorButton(0, 6));
    click(gui, window, g.firstCell());
    gui.typeText(window, "Kulit");
    gui.key(window, "Tab");
    click(gui, window, g.navigatorButton(3, 6));
    QVERIFY2(waitUntil([&] { return db.scalar("select count(*) from m_poli where poli = 'Kulit'") == "1"; }),
             "the unit typed afterwards was not stored: a delete question left open blocks the view");
    QCOMPARE(db.scalar("select count(*) from m_poli where poli in ('Umum', 'Gigi', 'Mata')"), QString("3"));
    gui.sendToPipe("0");
    QVERIFY(gui.quitAndWait(window, program));
}

QTEST_GUILESS_MAIN(GuiMasterTest)
#include "tst_gui_master.moc"
