// The grid's search: the panel filters as one types, the cursor and the navigator stay on
// shown rows, and Ctrl+F without a panel opens the find dialog.
#include "GridFixture.h"

#include <QSignalSpy>

class TestGridSearch : public GridFixture {
    Q_OBJECT

private slots:
    void searchShowsMatchingRowsAsOneTypes();
    void searchKeepsANewRowVisible();
    void searchTextsPreparedAfterOpeningFollowEdits();
    void cursorStaysOnAShownRow_data();
    void cursorStaysOnAShownRow();
    void searchShowingNoRowDisablesRowActions();
    void navigatorMovesAmongShownRows();
    void ctrlFWithoutSearchBoxOpensTheFindDialog_data();
    void ctrlFWithoutSearchBoxOpensTheFindDialog();
    void insertInTheSearchBoxAsksForANewRow();
    void aLongerValueWidensItsColumn();
};

void TestGridSearch::searchShowsMatchingRowsAsOneTypes()
{
    setUp("sql:insert into dokter values ('Andi', '101', 'Umum'); insert into dokter values ('Budi', '102', 'Gigi');"
          " insert into dokter values ('Citra', '103', 'Anak'); insert into dokter values ('Dedi', '104', 'umum');");
    grid_->setSearchPanelVisible(true);
    QVERIFY(grid_->searchBox()->isVisible());
    QTest::keyClick(grid_->view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(grid_->searchBox()->hasFocus());

    QTest::keyClicks(grid_->searchBox(), "U");
    QCOMPARE(shownNames(), (QStringList{"Andi", "Budi", "Dedi"}));
    QTest::keyClicks(grid_->searchBox(), "MU");
    QCOMPARE(shownNames(), (QStringList{"Andi", "Dedi"}));
    QCOMPARE(grid_->model()->rowCount(), 2);
    // The cursor stays on a row that is shown.
    QCOMPARE(table_->ds.fieldText("NAMA"), QString("Andi"));
    table_->ds.setCurrentRow(3);
    QCOMPARE(grid_->view()->currentIndex().row(), 1);
    QTest::keyClicks(grid_->searchBox(), "x");
    QCOMPARE(grid_->model()->rowCount(), 0);
    grid_->searchBox()->clear();
    QCOMPARE(grid_->model()->rowCount(), 4);
    QCOMPARE(grid_->view()->currentIndex().row(), 3);
}

void TestGridSearch::searchKeepsANewRowVisible()
{
    setUp(threeDoctors());
    grid_->setSearchPanelVisible(true);
    QTest::keyClicks(grid_->searchBox(), "gigi");
    QCOMPARE(shownNames(), QStringList{"Budi"});
    QCOMPARE(table_->ds.currentRow(), 1);
    table_->ds.insert();
    QCOMPARE(grid_->model()->rowCount(), 2);
    QCOMPARE(grid_->view()->currentIndex().row(), 0);
    QCOMPARE(grid_->model()->dataSetRow(0), 1);
    table_->ds.cancel();
    QCOMPARE(shownNames(), QStringList{"Budi"});
}

// The search box's grid prepares its rows' texts while idle after the dataset opens; a row
// posted afterwards is found by its new text, not by the prepared old one.
void TestGridSearch::searchTextsPreparedAfterOpeningFollowEdits()
{
    setUp(threeDoctors());
    grid_->setSearchPanelVisible(true);
    table_->ds.close();
    table_->ds.open();
    QTRY_VERIFY(grid_->model()->searchTextsPrepared());
    QVERIFY(table_->ds.locate("NAMA", "Budi"));
    table_->ds.edit();
    table_->ds.setFieldValue("JABATAN", "Bedah");
    table_->ds.post();
    QTest::keyClicks(grid_->searchBox(), "bedah");
    QCOMPARE(shownNames(), QStringList{"Budi"});
    grid_->searchBox()->clear();
    QTest::keyClicks(grid_->searchBox(), "gigi");
    QCOMPARE(shownNames(), QStringList{});
}

// Each way the dataset's cursor can land on a row the search hides: the cursor goes to
// the nearest shown row, so a Delete or Edit reaches only what the user sees.
void TestGridSearch::cursorStaysOnAShownRow_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("stored");
    QTest::newRow("search hides the row") << "gigi" << "" << "Budi" << "5";
    QTest::newRow("delete moves to a hidden row") << "umum" << "delete" << "Dedi" << "4";
    QTest::newRow("reopen starts on a hidden row") << "gigi" << "reopen" << "Budi" << "5";
    QTest::newRow("delete of the last shown row") << "anak" << "delete" << "" << "4";
}

void TestGridSearch::cursorStaysOnAShownRow()
{
    QFETCH(QString, search);
    QFETCH(QString, action);
    QFETCH(QString, current);
    QFETCH(QString, stored);
    setUp(fiveDoctors());
    grid_->setSearchPanelVisible(true);
    QTest::keyClicks(grid_->searchBox(), search);
    if (action == "delete") {
        grid_->setDeleteConfirmation([] { return true; });
        QVERIFY(grid_->deleteCurrentRecord());
    } else if (action == "reopen") {
        conn_->db.close();
        table_->ds.open();
    }
    QVERIFY(errors_.isEmpty());
    QCOMPARE(tdb_->scalar("select count(*) from dokter"), stored);
    const int shownRow = grid_->model()->modelRow(table_->ds.currentRow());
    if (current.isEmpty()) {
        QCOMPARE(grid_->model()->rowCount(), 0);
        QVERIFY(!grid_->view()->currentIndex().isValid());
    } else {
        QCOMPARE(table_->ds.fieldText("NAMA"), current);
        QVERIFY(shownRow >= 0);
        QCOMPARE(grid_->view()->currentIndex().row(), shownRow);
    }
}

// A search that finds nothing leaves nothing to act on: Delete and Edit are disabled, and
// Ctrl+Delete neither asks nor deletes the hidden row the cursor still stands on.
void TestGridSearch::searchShowingNoRowDisablesRowActions()
{
    using widgets::DBNavigator;
    setUp(threeDoctors());
    DBNavigator nav;
    nav.setDataSource(&table_->source);
    grid_->setSearchPanelVisible(true);
    QVERIFY(nav.button(DBNavigator::Delete)->isEnabled());
    QTest::keyClicks(grid_->searchBox(), "tidak ada");
    for (auto button : {DBNavigator::Delete, DBNavigator::Edit, DBNavigator::First, DBNavigator::Next})
        QVERIFY2(!nav.button(button)->isEnabled(), qPrintable(DBNavigator::hint(button)));
    QVERIFY(nav.button(DBNavigator::Insert)->isEnabled());
    int asked = 0;
    grid_->setDeleteConfirmation([&] {
        ++asked;
        return true;
    });
    QTest::keyClick(grid_->view(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, 0);
    QCOMPARE(tdb_->scalar("select count(*) from dokter"), QString("3"));
    grid_->searchBox()->clear();
    QVERIFY(nav.button(DBNavigator::Delete)->isEnabled());
    QVERIFY(nav.button(DBNavigator::Edit)->isEnabled());
}

void TestGridSearch::navigatorMovesAmongShownRows()
{
    using widgets::DBNavigator;
    setUp(fiveDoctors());
    DBNavigator nav;
    nav.setDataSource(&table_->source);
    grid_->setSearchPanelVisible(true);
    QTest::keyClicks(grid_->searchBox(), "umum"); // Andi, Dedi, Eko
    const auto at = [&] { return table_->ds.fieldText("NAMA"); };
    QCOMPARE(at(), QString("Andi"));
    QVERIFY(!nav.button(DBNavigator::Prior)->isEnabled());
    const QList<QPair<DBNavigator::Button, QString>> steps{
        {DBNavigator::Next, "Dedi"}, {DBNavigator::Next, "Eko"},  {DBNavigator::Prior, "Dedi"},
        {DBNavigator::First, "Andi"}, {DBNavigator::Last, "Eko"},
    };
    for (const auto &[button, name] : steps) {
        nav.press(button);
        QCOMPARE(at(), name);
    }
    QVERIFY(!nav.button(DBNavigator::Next)->isEnabled());
    QVERIFY(!nav.button(DBNavigator::Last)->isEnabled());
}

void TestGridSearch::ctrlFWithoutSearchBoxOpensTheFindDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("foundName"); // empty: nothing found, the cursor stays
    QTest::newRow("a name") << "cic" << "cici";
    QTest::newRow("a name in other case") << "BOB" << "bob";
    QTest::newRow("a password is never found") << "kunci" << "";
    QTest::newRow("part of a password") << "rahas" << "";
    QTest::newRow("a flag value") << "2" << "";
}

// The users grid has no search box: Ctrl+F opens the grid's find dialog, which looks in
// the text columns only, so typing a password there finds nobody.
void TestGridSearch::ctrlFWithoutSearchBoxOpensTheFindDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, foundName);
    setUp(users(), true);
    QVERIFY(!grid_->isSearchPanelVisible());
    QTest::keyClick(grid_->view(), Qt::Key_F, Qt::ControlModifier);
    widgets::GridFindDialog *dialog = grid_->findChild<widgets::GridFindDialog *>("findDialog");
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QTRY_VERIFY(dialog->findText()->hasFocus());
    QTest::keyClicks(dialog->findText(), typed);
    QTest::keyClick(dialog->findText(), Qt::Key_Return);
    QVERIFY(dialog->isVisible()); // it stays for the next match
    QCOMPARE(table_->ds.fieldText("NAMA"), foundName.isEmpty() ? QString("ani") : foundName);
    QCOMPARE(grid_->view()->currentIndex().row(), table_->ds.currentRow());
    const QString status = dialog->findChild<QLabel *>("findStatus")->text();
    QCOMPARE(status.isEmpty(), !foundName.isEmpty());
    QVERIFY(errors_.isEmpty());
}

// Insert pressed while the search box has the keyboard asks for a new row, as in the grid;
// other keys there still only search.
void TestGridSearch::insertInTheSearchBoxAsksForANewRow()
{
    setUp(threeDoctors());
    grid_->setSearchPanelVisible(true);
    QSignalSpy inserts(grid_, &widgets::DBGrid::insertRequested);
    QTest::keyClick(grid_->view(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(grid_->searchBox()->hasFocus());
    QTest::keyClicks(grid_->searchBox(), "gigi");
    QCOMPARE(inserts.count(), 0);
    QTest::keyClick(grid_->searchBox(), Qt::Key_Insert);
    QCOMPARE(inserts.count(), 1);
    QTest::keyClick(grid_->view(), Qt::Key_Insert);
    QCOMPARE(inserts.count(), 2);
}

// A value stored longer than its column widens the column to show it whole; a shorter one
// leaves the width as it was.
void TestGridSearch::aLongerValueWidensItsColumn()
{
    setUp(threeDoctors());
    const int column = cell(0, "JABATAN").column();
    const int before = grid_->view()->columnWidth(column);
    table_->ds.setCurrentRow(0);
    table_->ds.edit();
    table_->ds.setFieldValue("JABATAN", "Spesialis penyakit dalam dan jantung");
    table_->ds.post();
    const int widened = grid_->view()->columnWidth(column);
    QVERIFY2(widened > before, qPrintable(QString("%1 -> %2").arg(before).arg(widened)));
    QVERIFY(widened >= grid_->view()->sizeHintForIndex(cell(0, "JABATAN")).width());
    table_->ds.edit();
    table_->ds.setFieldValue("JABATAN", "Umum");
    table_->ds.post();
    QCOMPARE(grid_->view()->columnWidth(column), widened);
    QVERIFY(errors_.isEmpty());
}

QTEST_MAIN(TestGridSearch)
#include "tst_widgets_grid_search.moc"
