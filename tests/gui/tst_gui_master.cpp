// The maintenance views as a person uses them: the real executable under Xvfb, the doctors
// view opened through the menu, a doctor typed in and posted with the mouse and keyboard,
// the view closed back to the home view; the database checked afterwards.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QtTest>
#include <algorithm>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into employees (nama, passwd, master, penjualan, laporan) values ('budi', 'kasir', 0, 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "insert into puskesmas values (1, 'Sukamaju', 'Desa A', 'Kec A', 'Kota A', 'Prop A', 1);\n"
    "insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
    "commit;\n";

using Node = AccessibleTree::Node;

// The navigator's buttons by the glyph each shows.
const QString Insert = "+";
const QString Delete = QString(QChar(0x2212));
const QString Post = QString(QChar(0x2713));
const QString Refresh = QString(QChar(0x21BB));

// The program started and signed in as ani, its screen read through the accessibility bus.
struct SignedIn {
    explicit SignedIn(const TestDatabase &db) : gui(db)
    {
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        program = gui.startProgram();
        window = gui.signIn("ani", "rahasia", "Tab");
    }
    // Clicks the enabled button with this glyph or tool tip; false when none showed.
    bool press(const QString &glyphOrTip)
    {
        const auto button = tree.waitForNode([&](const Node &n) {
            return n.role == "push button" && n.enabled && (n.name == glyphOrTip || n.description == glyphOrTip);
        });
        if (button)
            gui.clickOnScreen(button->extents);
        return button.has_value();
    }
    // Clicks the grid's first row, first column once it is shown as the predicate wants.
    bool clickFirstCell(const std::function<bool(const Node &)> &accept = {})
    {
        const auto cell = tree.waitForFirstCell(accept);
        if (cell)
            gui.clickOnScreen(cell->extents);
        return cell.has_value();
    }
    // The home view: no view's grid is left on the screen.
    bool homeViewShows()
    {
        return waitUntil([&] {
            const QList<Node> nodes = tree.showingNodes();
            return std::none_of(nodes.begin(), nodes.end(), [](const Node &n) { return n.role == "table"; });
        });
    }
    // Opens the editor of the new row's first cell (Insert puts it at the top), to type into.
    bool editNewRow()
    {
        const auto cell = tree.waitForFirstCell([](const Node &n) { return n.name.isEmpty(); });
        if (cell)
            gui.doubleClickOnScreen(cell->extents);
        return cell.has_value();
    }

    GuiHarness gui;
    AccessibleTree tree;
    QProcess *program = nullptr;
    QString window;
};

// The users view's copy-rights dialog for the selected user, pictured and cancelled; what
// went wrong, or "" when it opened and closed again.
QString showCopyRightsDialog(SignedIn &s)
{
    const auto button = s.tree.waitForNamedButton(QStringLiteral("Salin hak akses\u2026"));
    if (!button)
        return "the users view shows no copy-rights button";
    s.gui.clickOnScreen(button->extents);
    const QString dialog = s.gui.waitForWindow("^Salin hak akses$", 10000);
    if (dialog.isEmpty())
        return "the copy-rights button opened no dialog";
    s.gui.screenshot("copy-rights.png");
    s.gui.key(dialog, "Escape");
    if (!waitUntil([&] { return !s.gui.windowExists("^Salin hak akses$"); }))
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
        SignedIn s(db);
        GuiHarness &gui = s.gui;
        QVERIFY2(s.tree.isRunning(), "no private session bus");
        QVERIFY2(!s.window.isEmpty(), "the main window did not appear after sign-in");

        // A screenshot of each maintenance view, opened by command number, once it shows a
        // row of its table.
        const QList<std::pair<int, QString>> views{{2, "budi"}, {3, "Sukamaju"}, {4, "101"}, {5, "Umum"}};
        for (const auto &[number, shownCell] : views) {
            gui.sendToPipe(QByteArray::number(number));
            QVERIFY2(s.tree.waitForCell(shownCell), qPrintable(QString("view %1 showed no rows").arg(number)));
            gui.screenshot(QString("view-%1.png").arg(number));
            if (number == 2) {
                const QString failure = showCopyRightsDialog(s);
                QVERIFY2(failure.isEmpty(), qPrintable(failure));
            }
        }
        gui.sendToPipe("0");
        QVERIFY2(s.homeViewShows(), "the home view did not come back");

        // Master Data, Dokter through the keyboard.
        QVERIFY2(gui.openMenu(s.window, "alt+d"), "the Master Data menu did not open");
        gui.key(s.window, "d");
        QVERIFY2(s.tree.waitForCell("101"), "the doctors view did not show its rows");

        // The doctors navigator shows Insert, Edit, Post, Cancel, Refresh.
        QVERIFY2(s.press(Insert), "no Insert button");
        QVERIFY2(s.editNewRow(), "Insert showed no new row at the top");
        gui.typeText(s.window, "Dokter Baru");
        gui.key(s.window, "Tab");
        gui.typeText(s.window, "999");
        gui.key(s.window, "Tab");
        QVERIFY2(s.tree.waitForCell("999"), "the typed NIP is not shown");
        gui.screenshot("doctor-typed.png");
        QVERIFY2(s.press(Post), "no Post button while a row is typed");
        QVERIFY2(waitUntil([&] { return db.scalar("select nip from dokter where nama = 'Dokter Baru'") == "999"; }),
                 "Post did not store the typed doctor");
        QVERIFY2(s.press(Refresh), "no Refresh button");
        QVERIFY2(s.tree.waitForCell("Dokter Baru"), "the refreshed view does not show the new doctor");
        gui.screenshot("doctor-refreshed.png");

        QVERIFY2(s.press("close"), "no close button");
        QVERIFY2(s.homeViewShows(), "the close button left the view open");
        gui.screenshot("doctor-closed-home.png");
        // Only the home view lets the window close.
        QVERIFY2(gui.quitAndWait(s.window, s.program), "the close button did not bring back the home view");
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
    SignedIn s(db);
    GuiHarness &gui = s.gui;
    QVERIFY2(s.tree.isRunning(), "no private session bus");
    QVERIFY2(!s.window.isEmpty(), "the main window did not appear after sign-in");
    gui.sendToPipe("5");
    QVERIFY2(s.tree.waitForCell("Umum"), "the clinic units view did not show its rows");

    QVERIFY(s.clickFirstCell());
    const auto searchBox = s.tree.waitForNode([](const Node &n) { return n.role == "text" && !n.extents.isEmpty(); });
    QVERIFY2(searchBox, "no search box");
    gui.clickOnScreen(searchBox->extents);
    gui.typeText(s.window, "tidak ada");
    QVERIFY2(waitUntil([&] {
                 const QList<Node> nodes = s.tree.showingNodes();
                 return std::none_of(nodes.begin(), nodes.end(), [](const Node &n) { return n.role == "cell"; });
             }),
             "the search left rows shown");
    // The clinic units navigator shows Insert, Delete, Edit, Post, Cancel, Refresh; with no
    // row shown its Delete is greyed, so the click goes to a disabled button.
    const auto deleteButton =
        s.tree.waitForNode([&](const Node &n) { return n.role == "push button" && n.name == Delete; });
    QVERIFY2(deleteButton, "no Delete button");
    gui.clickOnScreen(deleteButton->extents);
    gui.key(s.window, "Return"); // would answer a question, had one been asked
    const auto grid = s.tree.waitForNode([](const Node &n) { return n.role == "table" && !n.extents.isEmpty(); });
    QVERIFY2(grid, "no grid");
    gui.clickOnScreen(grid->extents);
    gui.key(s.window, "ctrl+Delete");
    gui.key(s.window, "Return");
    gui.screenshot("filtered-delete.png");

    QVERIFY2(s.press(Insert), "no Insert button: a delete question left open blocks the view");
    QVERIFY2(s.editNewRow(), "Insert showed no new row");
    gui.typeText(s.window, "Kulit");
    gui.key(s.window, "Tab");
    QVERIFY2(s.press(Post), "no Post button while a row is typed");
    QVERIFY2(waitUntil([&] { return db.scalar("select count(*) from m_poli where poli = 'Kulit'") == "1"; }),
             "the unit typed afterwards was not stored: a delete question left open blocks the view");
    QCOMPARE(db.scalar("select count(*) from m_poli where poli in ('Umum', 'Gigi', 'Mata')"), QString("3"));
    gui.sendToPipe("0");
    QVERIFY(gui.quitAndWait(s.window, s.program));
}

QTEST_GUILESS_MAIN(GuiMasterTest)
#include "tst_gui_master.moc"
