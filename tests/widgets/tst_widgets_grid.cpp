// The grid's modes and editing: browse and edit mode, the cursor, typing, flags, passwords,
// hidden columns and the keys it asks its owner about.
#include "GridFixture.h"

// Every test starts with setUp before it touches the grid. Each slot ending in _data supplies rows
// to the slot of the same name without the suffix.
class TestGrid : public GridFixture {
    Q_OBJECT

private slots:
    void startsInBrowseModeAndSwitchesByTwoOptions();
    void cursorFollowsBothWays();
    void typingInEditModeEntersEditState();
    void typingInBrowseModeChangesNothing();
    void failedPostWhenMovingKeepsTheEditedRow();
    void enterActsAsTab();
    void rowIndicatorShowsState();
    void flagCellsCheckState_data();
    void flagCellsCheckState();
    void flagClickInEditModeWritesOneOrZero_data();
    void flagClickInEditModeWritesOneOrZero();
    void passwordIsMaskedButEditedAsText();
    void hiddenColumnsStayInTheDataSet();
    void ctrlDeleteAsks_data();
    void ctrlDeleteAsks();
    void leavingTheGridCancelsUntouchedNewRow_data();
    void leavingTheGridCancelsUntouchedNewRow();
    void insertAndEscapeAreAskedOfTheOwner();
};

void TestGrid::startsInBrowseModeAndSwitchesByTwoOptions()
{
    setUp(threeDoctors());
    auto *view = grid_->view();
    // The starting state is browse mode. The test turns the two options together, first editing on
    // with row select off, then back, to show that the switch works both ways.
    QVERIFY(!grid_->isEditing());
    QVERIFY(grid_->rowSelect());
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The mode shows in two places: the view's edit triggers and the model's item flags. Both are
    // checked before and after each switch.
    QVERIFY(!(grid_->model()->flags(cell(0, "NIP")) & Qt::ItemIsEditable));
    QVERIFY(view->showGrid());
    QVERIFY(view->horizontalHeader()->sectionsMovable());
    QCOMPARE(view->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
    QVERIFY(view->tabKeyNavigation());
    // The whole row is selected in browse mode.
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 3);

    grid_->setEditing(true);
    grid_->setRowSelect(false);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectItems);
    QVERIFY(view->editTriggers() & QAbstractItemView::AnyKeyPressed);
    QVERIFY(grid_->model()->flags(cell(0, "NIP")) & Qt::ItemIsEditable);
    // Nothing else changed with the mode.
    QVERIFY(view->showGrid());
    QVERIFY(view->horizontalHeader()->sectionsMovable());

    grid_->setEditing(false);
    grid_->setRowSelect(true);
    QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

// The cursor is synced both ways. Moving the DataSet to row 2 moves the view's current index.
// Key_Up in the view moves the DataSet from 2 to 1. setCurrentIndex on row 0 brings the DataSet
// back to Andi.
void TestGrid::cursorFollowsBothWays()
{
    setUp(threeDoctors());
    QCOMPARE(grid_->view()->currentIndex().row(), 0);
    table_->ds.setCurrentRow(2);
    QCOMPARE(grid_->view()->currentIndex().row(), 2);
    QTest::keyClick(grid_->view(), Qt::Key_Up);
    QCOMPARE(table_->ds.currentRow(), 1);
    grid_->view()->setCurrentIndex(cell(0, "NIP"));
    QCOMPARE(table_->ds.currentRow(), 0);
    QCOMPARE(table_->ds.fieldText("NAMA"), QString("Andi"));
}

void TestGrid::typingInEditModeEntersEditState()
{
    setUp(threeDoctors());
    grid_->setEditing(true);
    grid_->setRowSelect(false);
    // The row select option is off, so the current index is a single cell and the keystroke goes
    // to this one field.
    const QModelIndex target = cell(1, "JABATAN");
    grid_->view()->setCurrentIndex(target);
    QTest::keyClick(grid_->view(), 'B'); // opens the editor with "B"
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Edit);
    auto *editor = qobject_cast<QLineEdit *>(grid_->view()->indexWidget(target));
    QVERIFY(editor);
    // The editor already holds the "B" from the key that opened it, so typing "edah" gives
    // "Bedah".
    QTest::keyClicks(editor, "edah");
    QCOMPARE(editor->text(), QString("Bedah"));
    QCOMPARE(table_->ds.currentRow(), 1);
    // Post commits what is still in the editor.
    widgets::DBNavigator nav;
    nav.setDataSource(&table_->source);
    nav.setErrorReporter([this](const QString &m) { errors_ << m; });
    nav.press(widgets::DBNavigator::Post);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Browse);
    QCOMPARE(tdb_->scalar("select jabatan from dokter where nama = 'Budi'"), QString("Bedah"));
    QVERIFY(grid_->isEditing()); // posting does not end edit mode
}

void TestGrid::typingInBrowseModeChangesNothing()
{
    // In browse mode, keystrokes open no editor and leave the DataSet in Browse with NIP still
    // 101.
    setUp(threeDoctors());
    QTest::keyClicks(grid_->view(), "xyz");
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Browse);
    QCOMPARE(table_->ds.fieldText("NIP"), QString("101"));
}

void TestGrid::failedPostWhenMovingKeepsTheEditedRow()
{
    setUp(threeDoctors());
    grid_->setEditing(true);
    grid_->setRowSelect(false);
    // setData accepts the oversized value and puts the row into Edit. The failure only shows when
    // the row is posted.
    QVERIFY(grid_->model()->setData(cell(0, "NIP"), QString(45, '9'))); // longer than the column
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Edit);
    grid_->view()->setCurrentIndex(cell(2, "NIP")); // moving posts the row, which fails
    // The post error is reported exactly once. The DataSet stays in Edit on row 0 instead of
    // following the view to row 2.
    QCOMPARE(errors_.size(), 1);
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Edit);
    QCOMPARE(table_->ds.currentRow(), 0);
    // QTRY_COMPARE waits on the event loop, because the view's return to row 0 may not happen at
    // once.
    QTRY_COMPARE(grid_->view()->currentIndex().row(), 0); // the view goes back to it
    // The database still holds the old NIP, so the failed post wrote nothing.
    QCOMPARE(tdb_->scalar("select nip from dokter where nama = 'Andi'"), QString("101"));
}

void TestGrid::enterActsAsTab()
{
    setUp(threeDoctors());
    // Return moves one column right just as Tab does: Return takes column 0 to 1, then Tab takes
    // it to 2.
    grid_->view()->setCurrentIndex(grid_->model()->index(0, 0));
    QTest::keyClick(grid_->view(), Qt::Key_Return);
    QCOMPARE(grid_->view()->currentIndex().column(), 1);
    QTest::keyClick(grid_->view(), Qt::Key_Tab);
    QCOMPARE(grid_->view()->currentIndex().column(), 2);
}

void TestGrid::rowIndicatorShowsState()
{
    setUp(threeDoctors());
    // The marker is the vertical header text. Only the current row carries one, chosen by
    // DataSetTableModel::rowMarker from the DataSet state. Every other row shows an empty string.
    auto marker = [&](int row) { return grid_->model()->headerData(row, Qt::Vertical).toString(); };
    using widgets::DataSetTableModel;
    QCOMPARE(marker(0), DataSetTableModel::rowMarker(fb::DataSet::State::Browse));
    QCOMPARE(marker(1), QString());
    table_->ds.next();
    table_->ds.edit();
    QCOMPARE(marker(0), QString());
    QCOMPARE(marker(1), DataSetTableModel::rowMarker(fb::DataSet::State::Edit));
    // After cancel, insert puts the new row at the current position, row 1. The view's current
    // index follows it, and the row count goes from 3 to 4.
    table_->ds.cancel();
    table_->ds.insert();
    QCOMPARE(marker(1), DataSetTableModel::rowMarker(fb::DataSet::State::Insert));
    QCOMPARE(grid_->view()->currentIndex().row(), 1);
    QCOMPARE(grid_->model()->rowCount(), 4);
}

void TestGrid::flagCellsCheckState_data()
{
    // The stored value is spliced into the insert statement as SQL, so "null" stores NULL. Any
    // value other than 1 or 0, such as NULL or 2, shows as partially checked.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("state");
    QTest::newRow("1 ticked") << "1" << int(Qt::Checked);
    QTest::newRow("0 clear") << "0" << int(Qt::Unchecked);
    QTest::newRow("empty grayed") << "null" << int(Qt::PartiallyChecked);
    QTest::newRow("2 grayed") << "2" << int(Qt::PartiallyChecked);
}

void TestGrid::flagCellsCheckState()
{
    QFETCH(QString, stored);
    QFETCH(int, state);
    setUp("sql:insert into employees (kode, nama, master) values (1, 'ani', " + stored + ");", true);
    const QModelIndex flag = cell(0, "MASTER");
    QVERIFY(flag.isValid());
    QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), state);
    QCOMPARE(flag.data(Qt::DisplayRole).toString(), QString()); // drawn as a box, not as text
    QVERIFY(!(flag.flags() & Qt::ItemIsUserCheckable));         // browse mode: read only
}

void TestGrid::flagClickInEditModeWritesOneOrZero_data()
{
    // A click writes 1 or 0 and never produces a partial state: 0 becomes 1, 1 becomes 0, and NULL
    // becomes 1.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("afterClick");
    QTest::newRow("clear to ticked") << "0" << "1";
    QTest::newRow("ticked to clear") << "1" << "0";
    QTest::newRow("grayed to ticked") << "null" << "1";
}

void TestGrid::flagClickInEditModeWritesOneOrZero()
{
    QFETCH(QString, stored);
    QFETCH(QString, afterClick);
    setUp("sql:insert into employees (kode, nama, setting) values (1, 'ani', " + stored + ");", true);
    const QModelIndex flag = cell(0, "SETTING");
    // The click point is computed once and used for both clicks, the first in browse mode and the
    // second in edit mode.
    const QPoint centre = grid_->view()->visualRect(flag).center();

    QTest::mouseClick(grid_->view()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Browse); // browse mode: no change

    grid_->setEditing(true);
    grid_->setRowSelect(false);
    QTest::mouseClick(grid_->view()->viewport(), Qt::LeftButton, {}, centre);
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Edit); // stays in Edit until posted
    QCOMPARE(table_->ds.fieldText("SETTING"), afterClick);
    // The check state follows the written text at once, before the row is posted.
    QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), int(afterClick == "1" ? Qt::Checked : Qt::Unchecked));
    table_->ds.post();
    QCOMPARE(tdb_->scalar("select setting from employees where kode = 1"), afterClick);
}

void TestGrid::passwordIsMaskedButEditedAsText()
{
    setUp(users(), true);
    grid_->setEditing(true);
    grid_->setRowSelect(false);
    // In each of the three rows, the display text must contain neither the stored password nor its
    // first two characters. EditRole still returns the stored text unchanged.
    for (int row = 0; row < 3; ++row) {
        const QModelIndex pw = cell(row, "PASSWD");
        const QString plain = table_->ds.value(row, table_->ds.fieldIndex("PASSWD")).toString();
        QVERIFY(!plain.isEmpty());
        const QString shown = pw.data(Qt::DisplayRole).toString();
        QVERIFY(!shown.isEmpty());
        QVERIFY2(!shown.contains(plain) && !shown.contains(plain.left(2)), qPrintable(shown));
        QCOMPARE(pw.data(Qt::EditRole).toString(), plain);
    }
    // The editor masks what is typed too.
    const QModelIndex pw = cell(0, "PASSWD");
    // The editor on row 0 gets the stored text "rahasia" but shows it with Password echo mode.
    grid_->view()->setCurrentIndex(pw);
    grid_->view()->edit(pw);
    auto *editor = qobject_cast<QLineEdit *>(grid_->view()->indexWidget(pw));
    QVERIFY(editor);
    QCOMPARE(editor->echoMode(), QLineEdit::Password);
    QCOMPARE(editor->text(), QString("rahasia"));
}

void TestGrid::hiddenColumnsStayInTheDataSet()
{
    setUp(users(), true);
    QStringList titles;
    for (int c = 0; c < grid_->model()->columnCount(); ++c)
        titles << grid_->model()->headerData(c, Qt::Horizontal).toString();
    // Only four columns get headers. ADM exists in the table, since it is queried below, but it
    // has no column in the grid.
    QCOMPARE(titles, (QStringList{"NAMA", "PASSWD", "MASTER", "SETTING"}));
    grid_->setEditing(true);
    QVERIFY(grid_->model()->setData(cell(0, "NAMA"), "anita"));
    table_->ds.post();
    QVERIFY(errors_.isEmpty());
    // The update statement got the hidden flag's value and left it as it was.
    QCOMPARE(tdb_->scalar("select nama || '/' || adm from employees where kode = 1"), QString("anita/1"));
}

void TestGrid::ctrlDeleteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("remaining");
    QTest::newRow("OK deletes") << true << "2";
    QTest::newRow("Cancel keeps") << false << "3";
}

void TestGrid::ctrlDeleteAsks()
{
    QFETCH(bool, answer);
    QFETCH(QString, remaining);
    setUp(threeDoctors());
    int asked = 0;
    // The callback counts its calls to prove that Ctrl+Delete asks exactly once, whatever the
    // answer is.
    grid_->setDeleteConfirmation([&] {
        ++asked;
        return answer;
    });
    QTest::keyClick(grid_->view(), Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QCOMPARE(tdb_->scalar("select count(*) from dokter"), remaining);
    QCOMPARE(grid_->model()->rowCount(), remaining.toInt());
    // The current row at the start is row 0, Andi, so Andi is the row that the deletion removes or
    // keeps.
    QCOMPARE(tdb_->scalar("select count(*) from dokter where nama = 'Andi'"), answer ? QString("0") : QString("1"));
}

void TestGrid::leavingTheGridCancelsUntouchedNewRow_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("untouched row is dropped") << false;
    QTest::newRow("typed row stays") << true;
}

void TestGrid::leavingTheGridCancelsUntouchedNewRow()
{
    QFETCH(bool, typed);
    setUp(threeDoctors());
    // The untyped case leaves the inserted row with no field set. The typed case sets NAMA
    // directly on the DataSet, not through an editor.
    table_->ds.insert();
    if (typed)
        table_->ds.setFieldValue("NAMA", "Eka");
    // The grid must hold the focus first, so that moving the focus to another widget really leaves
    // the grid.
    QVERIFY(grid_->view()->hasFocus());
    elsewhere_->setFocus(Qt::TabFocusReason);
    // An untouched new row is cancelled, giving Browse and 3 rows. A row with a value stays in
    // Insert with 4 rows.
    QCOMPARE(table_->ds.state(), typed ? fb::DataSet::State::Insert : fb::DataSet::State::Browse);
    QCOMPARE(grid_->model()->rowCount(), typed ? 4 : 3);
}

void TestGrid::insertAndEscapeAreAskedOfTheOwner()
{
    setUp(threeDoctors());
    QSignalSpy inserts(grid_, &DBGrid::insertRequested);
    QSignalSpy cancels(grid_, &DBGrid::cancelRequested);
    // In browse mode, Insert and Escape change nothing themselves. Each key emits its signal once
    // for the owner to act on.
    QTest::keyClick(grid_->view(), Qt::Key_Insert);
    QTest::keyClick(grid_->view(), Qt::Key_Escape);
    QCOMPARE(inserts.size(), 1);
    QCOMPARE(cancels.size(), 1);
    // Esc inside a cell editor puts the cell back; it does not cancel the row. (NIP: the
    // name is the key the update never writes, so it takes no editor while editing.)
    grid_->setEditing(true);
    grid_->setRowSelect(false);
    grid_->view()->setCurrentIndex(cell(0, "NIP"));
    grid_->view()->edit(cell(0, "NIP"));
    QWidget *editor = grid_->view()->indexWidget(cell(0, "NIP"));
    QVERIFY(editor);
    // The cancel count stays at 1, so Escape in the editor emitted no second cancelRequested.
    QTest::keyClick(editor, Qt::Key_Escape);
    QCOMPARE(cancels.size(), 1);
}

QTEST_MAIN(TestGrid)
#include "tst_widgets_grid.moc"
