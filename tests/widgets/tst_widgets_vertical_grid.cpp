/*
 * Exercises DBVerticalGrid, which shows the current record of a data set as one table row per
 * field: the field's label sits in the vertical header and its value in column 0 of recordModel().
 * Each test calls setUp with a seed for a fresh TestDatabase. setUp opens the health-centre table
 * through a Connection and binds the grid to the table's data source. cleanup then frees grid,
 * table, connection and database in that order. Error messages from the grid and the navigator go
 * to errors_, so a test can assert that none were raised.
 */
#include "Tables.h"
#include "widgets/DBNavigator.h"
#include "widgets/DBVerticalGrid.h"
#include "widgets/RecordModel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

using widgets::ColumnKind;
using widgets::DBVerticalGrid;

class TestVerticalGrid : public QObject {
    Q_OBJECT
private slots:
    void cleanup();

    void oneRowPerFieldWithLabels();
    void checkBoxRow_data();
    void checkBoxRow();
    void typingGoesStraightIntoTheRecord();
    void tabMovesBetweenRows();
    void editingCanBeSwitchedOff();
    void closedDataSetShowsNothing();
    void ctrlDeleteAsksFromTheEditorToo_data();
    void ctrlDeleteAsksFromTheEditorToo();
    void leavingCancelsAnUntouchedNewRecord_data();
    void leavingCancelsAnUntouchedNewRecord();

private:
    void setUp(const QString &rows);
    QModelIndex row(const QString &label) const;

    // cleanup frees these in reverse order after every test: the grid holds the address of
    // table_->source, the table is built on conn_, and conn_ on tdb_.
    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Connection> conn_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<DBVerticalGrid> grid_;
    QStringList errors_;
};

namespace {
// Two health centres, ids 1 and 2; after open the grid shows id 1, "Sehat".
const char *twoCentres()
{
    return "sql:insert into puskesmas values (1, 'Sehat', 'Desa A', 'Kec A', 'Kota A', 'Prop A', 1);"
           " insert into puskesmas values (2, 'Sentosa', 'Desa B', 'Kec B', 'Kota B', 'Prop B', 0);";
}
} // namespace

// The grid is bound to the source before the data set opens, so it must pick up the open itself.
// It is shown and waited for because clicks use visualRect and the editors need focus.
void TestVerticalGrid::setUp(const QString &rows)
{
    tdb_ = std::make_unique<TestDatabase>(QStringList{rows});
    conn_ = std::make_unique<Connection>(*tdb_);
    table_ = healthCentres(*conn_);
    grid_ = std::make_unique<DBVerticalGrid>();
    grid_->setErrorReporter([this](const QString &m) { errors_ << m; });
    // Seven fields, each given by field name; ADL_AKTIF alone is marked ColumnKind::Flag, which
    // recordModel presents as a checkbox.
    grid_->setFields({{"ID_PUSKESMAS", {}}, {"NAMA", {}}, {"DESA", {}}, {"KECAMATAN", {}}, {"KOTA", {}}, {"PROP", {}},
                      {"ADL_AKTIF", {}, true, ColumnKind::Flag}});
    grid_->setDataSource(&table_->source);
    table_->ds.open();
    grid_->resize(500, 300);
    grid_->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid_.get()));
    grid_->activateWindow();
    grid_->setFocus();
}

void TestVerticalGrid::cleanup()
{
    // The grid goes first, since it points into table_.
    grid_.reset();
    table_.reset();
    conn_.reset();
    tdb_.reset();
    errors_.clear();
}

// Finds a field's row by its header label; an unknown label gives an invalid index.
QModelIndex TestVerticalGrid::row(const QString &label) const
{
    auto *model = grid_->recordModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->headerData(r, Qt::Vertical).toString() == label)
            return model->index(r, 0);
    }
    return {};
}

void TestVerticalGrid::oneRowPerFieldWithLabels()
{
    setUp(twoCentres());
    auto *model = grid_->recordModel();
    QStringList labels, values;
    for (int r = 0; r < model->rowCount(); ++r) {
        labels << model->headerData(r, Qt::Vertical).toString();
        values << model->index(r, 0).data().toString();
    }
    QCOMPARE(labels, (QStringList{"ID_PUSKESMAS", "NAMA", "DESA", "KECAMATAN", "KOTA", "PROP", "ADL_AKTIF"}));
    // The flag row's display text is empty; its value is shown through Qt::CheckStateRole instead.
    QCOMPARE(values, (QStringList{"1", "Sehat", "Desa A", "Kec A", "Kota A", "Prop A", ""}));
    QCOMPARE(grid_->verticalHeader()->width(), DBVerticalGrid::LabelWidth);
    table_->ds.next(); // the record shown follows the cursor
    QCOMPARE(row("NAMA").data().toString(), QString("Sentosa"));
}

void TestVerticalGrid::checkBoxRow_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("afterClick");
    QTest::newRow("1 ticked, click clears") << "1" << int(Qt::Checked) << "0";
    QTest::newRow("0 clear, click ticks") << "0" << int(Qt::Unchecked) << "1";
    // The seed text is pasted into the insert, so "null" stores SQL NULL, shown as partly checked;
    // a click on it ticks the box.
    QTest::newRow("empty grayed, click ticks") << "null" << int(Qt::PartiallyChecked) << "1";
}

void TestVerticalGrid::checkBoxRow()
{
    QFETCH(QString, stored);
    QFETCH(int, state);
    QFETCH(QString, afterClick);
    setUp("sql:insert into puskesmas (id_puskesmas, nama, adl_aktif) values (7, 'Sehat', " + stored + ");");
    const QModelIndex flag = row("ADL_AKTIF");
    QCOMPARE(flag.data(Qt::CheckStateRole).toInt(), state);
    // A click in the middle of the flag row toggles it at once, putting the data set into Edit
    // without any editor.
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->visualRect(flag).center());
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Edit);
    QCOMPARE(table_->ds.fieldText("ADL_AKTIF"), afterClick);
    // post writes the toggled value, which is read back from the database as text.
    table_->ds.post();
    QCOMPARE(tdb_->scalar("select adl_aktif from puskesmas where id_puskesmas = 7"), afterClick);
}

void TestVerticalGrid::typingGoesStraightIntoTheRecord()
{
    setUp(twoCentres());
    // Editing is on without any setEditing call, so making a row current is enough to open its
    // editor.
    QVERIFY(grid_->isEditing());
    const QModelIndex desa = row("DESA");
    grid_->setCurrentIndex(desa);
    // The editor is open already: no key or click is needed to start typing.
    auto *editor = qobject_cast<QLineEdit *>(grid_->indexWidget(desa));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("Desa A"));
    // selectAll makes the typed text replace "Desa A"; the first key already moves the data set
    // into Edit.
    editor->selectAll();
    QTest::keyClicks(editor, "Desa Baru");
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Edit);
    QCOMPARE(editor->text(), QString("Desa Baru"));

    // Post is pressed through a separate navigator on the same source; afterwards the grid's
    // editor still shows the posted text.
    widgets::DBNavigator nav;
    nav.setDataSource(&table_->source);
    nav.setErrorReporter([this](const QString &m) { errors_ << m; });
    nav.press(widgets::DBNavigator::Post);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    QCOMPARE(tdb_->scalar("select desa from puskesmas where id_puskesmas = 1"), QString("Desa Baru"));
    QCOMPARE(editor->text(), QString("Desa Baru"));
}

void TestVerticalGrid::tabMovesBetweenRows()
{
    setUp(twoCentres());
    grid_->setCurrentIndex(row("NAMA"));
    // Tab goes to the NAMA editor, not to the grid: that editor closes, DESA becomes current and
    // gets its own editor.
    QTest::keyClick(grid_->indexWidget(row("NAMA")), Qt::Key_Tab);
    QCOMPARE(grid_->currentIndex(), row("DESA"));
    QVERIFY(grid_->indexWidget(row("DESA")));
    QVERIFY(!grid_->indexWidget(row("NAMA")));
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Browse); // nothing typed, nothing changed
}

void TestVerticalGrid::editingCanBeSwitchedOff()
{
    setUp(twoCentres());
    const QModelIndex nama = row("NAMA");
    grid_->setCurrentIndex(nama);
    // Turning editing off closes the open editor, clears ItemIsEditable and makes setData refuse;
    // a click on the checkbox then no longer starts an edit.
    grid_->setEditing(false);
    QVERIFY(!grid_->indexWidget(nama));
    QVERIFY(!(nama.flags() & Qt::ItemIsEditable));
    QVERIFY(!grid_->recordModel()->setData(nama, "x"));
    QTest::mouseClick(grid_->viewport(), Qt::LeftButton, {}, grid_->visualRect(row("ADL_AKTIF")).center());
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Browse);
    grid_->setEditing(true);
    // Once editing is back on, the editor opens only when a row is made current again.
    grid_->setCurrentIndex(nama);
    QVERIFY(grid_->indexWidget(nama));
}

void TestVerticalGrid::closedDataSetShowsNothing()
{
    setUp(twoCentres());
    // Closing the connection leaves the model with no rows; reopening the data set brings back all
    // seven.
    conn_->db.close();
    QCOMPARE(grid_->recordModel()->rowCount(), 0);
    table_->ds.open();
    QCOMPARE(grid_->recordModel()->rowCount(), 7);
    QCOMPARE(row("NAMA").data().toString(), QString("Sehat"));
    // The first row is the key, which the update does not write: the record starts on the
    // first field that takes the keyboard, with its editor open, and the key gets none.
    QCOMPARE(grid_->currentIndex(), row("NAMA"));
    QVERIFY(grid_->indexWidget(row("NAMA")));
    grid_->setCurrentIndex(row("ID_PUSKESMAS"));
    QVERIFY(!grid_->indexWidget(row("ID_PUSKESMAS")));
}


void TestVerticalGrid::ctrlDeleteAsksFromTheEditorToo_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("inEditor");
    QTest::addColumn<QString>("remaining");
    QTest::newRow("OK in the editor deletes") << true << true << "1";
    QTest::newRow("Cancel in the editor keeps") << false << true << "2";
    QTest::newRow("OK on a flag row deletes") << true << false << "1";
}

void TestVerticalGrid::ctrlDeleteAsksFromTheEditorToo()
{
    QFETCH(bool, answer);
    QFETCH(bool, inEditor);
    QFETCH(QString, remaining);
    setUp(twoCentres());
    // Counts how often the grid asks; answer is what the confirmation returns, OK or Cancel.
    int asked = 0;
    grid_->setDeleteConfirmation([&] {
        ++asked;
        return answer;
    });
    QWidget *target = grid_.get();
    if (inEditor) {
        grid_->setCurrentIndex(row("NAMA"));
        auto *editor = qobject_cast<QLineEdit *>(grid_->indexWidget(row("NAMA")));
        QVERIFY(editor);
        editor->setCursorPosition(0); // where the editor's own Ctrl+Delete would remove a word
        target = editor;
    } else {
        grid_->setCurrentIndex(row("ADL_AKTIF"));
    }
    // Ctrl+Delete must reach the grid's confirmation exactly once, whether it is sent to the
    // editor or to the grid itself; of the two centres, a confirmed delete leaves one.
    QTest::keyClick(target, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(asked, 1);
    QCOMPARE(tdb_->scalar("select count(*) from puskesmas"), remaining);
    if (inEditor && !answer) { // the editor's own "delete the next word" did not run
        QCOMPARE(qobject_cast<QLineEdit *>(target)->text(), QString("Sehat"));
        // Cancel leaves the record unedited: Browse, not Edit.
        QCOMPARE(table_->ds.state(), fb::DataSet::State::Browse);
    }
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
}

void TestVerticalGrid::leavingCancelsAnUntouchedNewRecord_data()
{
    QTest::addColumn<bool>("typed");
    QTest::newRow("untouched record is dropped") << false;
    QTest::newRow("typed record stays") << true;
}

void TestVerticalGrid::leavingCancelsAnUntouchedNewRecord()
{
    QFETCH(bool, typed);
    setUp(twoCentres());
    // The grid is moved into a window next to a second line edit, so that focus can really leave
    // the grid.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    grid_->setParent(&window);
    layout->addWidget(grid_.get());
    auto *elsewhere = new QLineEdit(&window);
    layout->addWidget(elsewhere);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    grid_->setFocus();
    // insert starts a new record in Insert state; typed decides whether the record gets a value
    // before focus moves.
    table_->ds.insert();
    if (typed)
        table_->ds.setFieldValue("NAMA", "Baru");
    grid_->setCurrentIndex(row("NAMA"));
    QWidget *editor = grid_->indexWidget(row("NAMA"));
    QVERIFY(editor);
    editor->setFocus();
    QCOMPARE(table_->ds.state(), fb::DataSet::State::Insert); // moving inside is not leaving
    // Focus leaving the grid cancels the new record only if nothing was set in it. Untouched, the
    // data set returns to Browse with its two rows; typed, it stays in Insert with three.
    elsewhere->setFocus(Qt::TabFocusReason);
    QCOMPARE(table_->ds.state(), typed ? fb::DataSet::State::Insert : fb::DataSet::State::Browse);
    QCOMPARE(table_->ds.rowCount(), typed ? 3 : 2);
    // window lives on the stack and deletes its children when it goes, while grid_ deletes the
    // grid in cleanup; unparenting leaves the grid to grid_ alone.
    grid_->setParent(nullptr); // the fixture deletes it
}

QTEST_MAIN(TestVerticalGrid)
#include "tst_widgets_vertical_grid.moc"
