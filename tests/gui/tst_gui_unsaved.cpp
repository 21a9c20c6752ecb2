// A doctor typed and not posted when the view is to go, on the real executable under Xvfb:
// a pipe command or the close button asks "Simpan perubahan?"; Batal keeps the view and
// the row, Ya stores it (or, when the post fails, shows the error and keeps both), Tidak
// drops it. The database is checked after each answer.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"
#include "ViewGeometry.h"

#include <QThread>
#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
    "commit;\n";

const char *const Question = "^Simpan perubahan\\?$";
// The doctors navigator shows Insert, Edit, Post, Cancel, Refresh.
constexpr int NavigatorButtons = 5;

class Clerk {
public:
    Clerk(const GuiHarness &gui, const TestDatabase &db, AccessibleTree &tree, const QString &window)
        : gui_(gui), db_(db), tree_(tree), window_(window), g_(geometryOf(gui, window))
    {
    }

    // The view has read its rows; with a cell's text, also shown them on the screen.
    bool viewReads(const char *table, const QString &shownCell = {}) const
    {
        return waitUntil([&] { return gui_.programStatements(db_).contains(table, Qt::CaseInsensitive); })
            && (shownCell.isEmpty() || tree_.waitForCell(shownCell));
    }
    // Insert, then the name and the NIP typed; the NIP's editor is left open.
    void typeDoctor(const QString &name, const QString &nip) const
    {
        click(g_.navigatorButton(0, NavigatorButtons));
        click(g_.firstCell());
        gui_.typeText(window_, name);
        gui_.key(window_, "Tab");
        gui_.typeText(window_, nip);
    }
    // As the other tests of the views click: a moment for the handler (Insert opens the new
    // row's editor through the event loop) before the next key arrives.
    void click(QPoint at) const
    {
        gui_.clickAt(window_, at.x(), at.y());
        QThread::msleep(400);
    }
    QPoint closeButton() const { return g_.closeButton(); }
    // Waits for the question and answers it with the keys; whether it was asked and went.
    bool answer(const QString &keys) const
    {
        const QString box = gui_.waitForWindow(Question, 15000);
        if (box.isEmpty())
            return false;
        gui_.key(box, keys);
        return waitUntil([&] { return !gui_.windowExists(Question); });
    }
    QString doctors(const QString &nip) const
    {
        return db_.scalar(QString("select count(*) from dokter where nip = '%1'").arg(nip));
    }

private:
    const GuiHarness &gui_;
    const TestDatabase &db_;
    AccessibleTree &tree_;
    QString window_;
    ViewGeometry g_;
};

} // namespace

class GuiUnsavedRowTest : public QObject {
    Q_OBJECT

private slots:
    void typedDoctorIsAskedAboutBeforeTheViewGoes()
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
        const Clerk clerk(gui, db, tree, window);
        QVERIFY2(clerk.viewReads("dokter", "101"), "the doctors view did not show its rows");

        // A duplicate of Andi's name: Batal on a pipe command keeps the view and the row.
        clerk.typeDoctor("Andi", "301");
        gui.sendToPipe("0");
        QVERIFY2(clerk.answer("Escape"), "no question before a pipe command replaced the view");
        QCOMPARE(clerk.doctors("301"), QString("0"));

        // The close button asks about the same row; Ya fails on the duplicate key, the error
        // is shown and the view stays with the row as typed.
        clerk.click(clerk.closeButton());
        QVERIFY2(clerk.answer("Return"), "Batal did not keep the view and its row");
        const QString error = gui.waitForWindow("^TARVEN$", 15000);
        QVERIFY2(!error.isEmpty(), "the failed post showed no error");
        gui.screenshot("unsaved-row-post-failed.png");
        gui.key(error, "Return");

        // Tidak on the next command drops the row, and the command goes through.
        gui.sendToPipe("5");
        QVERIFY2(clerk.answer("alt+t"), "the failed post did not keep the view and its row");
        QVERIFY2(clerk.viewReads("m_poli"), "the command after Tidak did not switch views");
        QCOMPARE(clerk.doctors("301"), QString("0"));
        QCOMPARE(db.scalar("select count(*) from dokter"), QString("1"));

        // Ya stores the row, the NIP still in its editor included.
        gui.sendToPipe("4");
        QVERIFY2(clerk.viewReads("dokter", "101"), "the doctors view did not open again");
        clerk.typeDoctor("Budi", "201");
        gui.sendToPipe("5");
        QVERIFY2(clerk.answer("Return"), "no question before the second switch");
        QVERIFY2(waitUntil([&] { return clerk.doctors("201") == "1"; }), "Ya did not store the typed doctor");
        QCOMPARE(db.scalar("select nama from dokter where nip = '201'"), QString("Budi"));
        QVERIFY2(clerk.viewReads("m_poli"), "the command after Ya did not switch views");

        gui.sendToPipe("0");
        QVERIFY(gui.quitAndWait(window, program));
    }
};

QTEST_GUILESS_MAIN(GuiUnsavedRowTest)
#include "tst_gui_unsaved.moc"
