// The change trail as a person uses it: the real executable under Xvfb, the "Jejak
// Perubahan" view opened through the command pipe and through the Setting menu by a user
// with the Setting privilege, refused through the pipe to one without, its list exported with Ctrl+E and
// read back with the stored values exactly as written; a failed sign-in shows in it.
#include "AccessibleTree.h"
#include "CsvReader.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QFile>
#include <algorithm>
#include <QtTest>

namespace {

// Two entries written directly (as the triggers would); the newer one holds a quote, markup
// and windows-1252 characters outside Latin-1's printable range.
const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into employees (nama, passwd, master, setting) values ('kasir', 'kasir', 0, 0);\n"
    "commit;\n"
    // what the fixture's own inserts left in the trail is not the subject
    "delete from jejak_perubahan;\n"
    "insert into jejak_perubahan values (1, current_timestamp - 1, 'budi', 'apotek-02', 'DOKTER', 'dr. Ani', "
    "'UBAH', 'NIP', '197001', '197002', '10.0.0.2/5001');\n"
    "insert into jejak_perubahan values (2, current_timestamp - 0.5, 'ani', 'apotek-01', 'EMPLOYEES', '2', "
    "'UBAH', 'MASTER', '0', '1', '10.0.0.1/5002');\n"
    "commit;\n";

const char *const MarkedValue = "sql:insert into jejak_perubahan values (3, current_timestamp - 0.25, 'ani', "
                                "'apotek-01', 'M_POLI', '7', 'UBAH', 'POLI', 'Umum', "
                                "'O''Neil <b>&amp;</b> ' || ascii_char(128) || ascii_char(142) || ascii_char(255), null);\n"
                                "commit;\n";

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString TrailRead = QStringLiteral("from jejak_perubahan");

// The view has read its entries and shows them: the marked entry's workstation is a cell
// of its grid, as a screen reader reads it.
bool isMarkedCell(const AccessibleTree::Node &node)
{
    return node.role == "cell" && node.name == "apotek-01";
}

} // namespace

class GuiTrailTest : public QObject {
    Q_OBJECT

private slots:
    void openedByCommandAndMenuAndExported()
    {
        TestDatabase db({Seed, MarkedValue});
        GuiHarness gui(db);
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        gui.setProgramEnvironment("LANG", "id_ID.UTF-8");
        QProcess *program = gui.startProgram();
        const QString window = gui.signIn("ani", "rahasia", "Tab");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");

        gui.sendToPipe("43");
        QVERIFY2(tree.waitForNode(isMarkedCell), "the view did not show the entries on command");
        gui.sendToPipe("0"); // home again: the view is gone
        QVERIFY2(waitUntil([&] { return std::ranges::none_of(tree.showingNodes(), isMarkedCell); }),
                 "the view stayed after the command for the home view");

        // Setting, Jejak Perubahan through the keyboard, once the menu shows.
        QVERIFY2(gui.openMenu(window, "alt+s"), "the Setting menu did not open");
        gui.key(window, "j");
        QVERIFY2(tree.waitForNode(isMarkedCell), "the view did not show the entries from the menu");
        gui.screenshot("change-trail.png");

        const QString path = gui.binDir() + "/jejak.csv";
        gui.key(window, "ctrl+e");
        const QString dialog = gui.waitForWindow("Ekspor ke CSV");
        QVERIFY2(!dialog.isEmpty(), "the file dialog did not appear");
        gui.key(dialog, "ctrl+a");
        gui.typeText(dialog, path);
        gui.key(dialog, "Return");
        QVERIFY2(waitUntil([&] { return fileContents(path).size() > 3; }), "no export was written");

        const CsvRead read = readCsv(fileContents(path), ';');
        QCOMPARE(read.lines.value(0), (QStringList{"Waktu", "Pemakai", "Workstation", "Alamat", "Tabel", "Kunci", "Aksi",
                                                   "Kolom", "Nilai lama", "Nilai baru"}));
        QCOMPARE(read.lines.size(), 4); // newest first
        QCOMPARE(read.lines.at(1).mid(1, 7), (QStringList{"ani", "apotek-01", "", "M_POLI", "7", "UBAH", "POLI"}));
        QCOMPARE(read.lines.at(1).value(9), QStringLiteral("O'Neil <b>&amp;</b> \u20ac\u017d\u00ff"));
        QCOMPARE(read.lines.at(2).mid(3, 3), (QStringList{"10.0.0.1/5002", "EMPLOYEES", "2 (kasir)"}));
        QCOMPARE(read.lines.at(3).mid(1, 1) + read.lines.at(3).mid(8, 2),
                 (QStringList{"budi", "197001", "197002"}));

        gui.sendToPipe("0");
        QVERIFY2(gui.quitAndWait(window, program), "the program did not end from the home view");
    }

    // A wrong user id and password at the sign-in, then the right ones: the failed attempt is
    // an entry of the trail view, with the user id tried.
    void failedSignInShowsInTheTrail()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        AccessibleTree tree;
        QVERIFY2(tree.isRunning(), "no private session bus");
        for (const auto &[name, value] : tree.programEnvironment())
            gui.setProgramEnvironment(name, value);
        QProcess *program = gui.startProgram();
        const QString login = gui.waitForWindow("gembok");
        QVERIFY2(!login.isEmpty(), "the sign-in dialog did not appear");
        gui.typeText(login, "penyusup");
        gui.key(login, "Tab");
        gui.typeText(login, "tebakan");
        gui.key(login, "Return");
        const QString wrong = gui.waitForWindow("^Salah$");
        QVERIFY2(!wrong.isEmpty(), "the wrong sign-in was not said");
        gui.key(wrong, "Return");
        QVERIFY2(waitUntil([&] { return !gui.windowExists("^Salah$"); }), "the message stayed");
        const QString window = gui.signIn("ani", "rahasia", "Tab");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after the second sign-in");

        gui.sendToPipe("43");
        QVERIFY2(tree.waitForNode([](const AccessibleTree::Node &node) { return node.role == "cell" && node.name == "GAGAL"; }),
                 "the failed sign-in is not in the view");
        QVERIFY(std::ranges::any_of(tree.showingNodes(), [](const AccessibleTree::Node &node) {
            return node.role == "cell" && node.name == "penyusup";
        }));
        QCOMPARE(db.scalar("select count(*) from jejak_perubahan where aksi = 'GAGAL' and kunci = 'penyusup' "
                           "and workstation is not null and alamat is not null"),
                 QStringLiteral("1"));
        gui.sendToPipe("0");
        QVERIFY2(gui.quitAndWait(window, program), "the program did not end from the home view");
    }

    void refusedWithoutSettingPrivilege()
    {
        TestDatabase db({Seed});
        GuiHarness gui(db);
        QProcess *program = gui.startProgram("tarven", true);
        QString log;
        const auto logHas = [&](const QString &text) {
            log += QString::fromUtf8(program->readAllStandardError());
            return log.count(text);
        };
        const QString window = gui.signIn("kasir", "kasir");
        QVERIFY2(!window.isEmpty(), "the main window did not appear after sign-in");
        const QString refused = QStringLiteral("refused command 43: the signed-in user has no Setting privilege");
        gui.sendToPipe("43");
        QTRY_VERIFY_WITH_TIMEOUT(logHas(refused) == 1, 20000);

        // (The Setting menu itself is closed to this user: the in-process view test checks it.)
        QVERIFY(!gui.programStatements(db).contains(TrailRead));
        QVERIFY2(gui.quitAndWait(window, program), "the window did not close from the home view");
    }
};

QTEST_GUILESS_MAIN(GuiTrailTest)
#include "tst_gui_trail.moc"
