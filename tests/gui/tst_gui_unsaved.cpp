// A doctor typed and not posted when the view is to go, on the real executable under Xvfb:
// a pipe command or the close button asks "Simpan perubahan?"; Batal keeps the view and
// the row, Ya stores it (or, when the post fails, shows the error and keeps both), Tidak
// drops it. The database is checked after each answer.
#include "AccessibleTree.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QtTest>

namespace {

const char *const Seed =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 1);\n"
    "insert into dokter values ('Andi', '101', 'Umum');\n"
    "insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
    "commit;\n";

const char *const Question = "^Simpan perubahan\\?$";
using Node = AccessibleTree::Node;

class Clerk {
public:
    Clerk(const GuiHarness &gui, const TestDatabase &db, AccessibleTree &tree, const QString &window)
        : gui_(gui), db_(db), tree_(tree), window_(window)
    {
    }

    // The view has read its rows; with a cell's text, also shown them on the screen.
    bool viewReads(const char *table, const QString &shownCell = {}) const
    {
        return waitUntil([&] { return gui_.programStatements(db_).contains(table, Qt::CaseInsensitive); })
            && (shownCell.isEmpty() || tree_.waitForCell(shownCell));
    }
    // Insert, then the name and the NIP typed into the new row at the top; the NIP's
    // editor is left open. False when the navigator's Insert or the new row did not show.
    bool typeDoctor(const QString &name, const QString &nip) const
    {
        const auto insert = tree_.waitForNamedButton("+");
        if (!insert)
            return false;
        gui_.clickOnScreen(insert->extents);
        const auto newRow = tree_.waitForFirstCell([](const Node &cell) { return cell.name.isEmpty(); });
        if (!newRow)
            return false;
        gui_.doubleClickOnScreen(newRow->extents); // its editor opens at once
        gui_.typeText(window_, name);
        gui_.key(window_, "Tab");
        gui_.typeText(window_, nip);
        return true;
    }
    // The view's close button, known by its tool tip; false when it did not show.
    bool clickClose() const
    {
        const auto close = tree_.waitForButton("close");
        if (close)
            gui_.clickOnScreen(close->extents);
        return close.has_value();
    }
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
        QVERIFY2(clerk.typeDoctor("Andi", "301"), "Insert gave no new row");
        gui.sendToPipe("0");
        QVERIFY2(clerk.answer("Escape"), "no question before a pipe command replaced the view");
        QCOMPARE(clerk.doctors("301"), QString("0"));

        // The close button asks about the same row; Ya fails on the duplicate key, the error
        // is shown and the view stays with the row as typed.
        QVERIFY2(clerk.clickClose(), "no close button");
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
        QVERIFY2(clerk.typeDoctor("Budi", "201"), "Insert gave no new row");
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
