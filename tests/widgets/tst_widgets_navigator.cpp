/*
 * Tests the navigator button bar against a doctors table. It covers hint text under a loaded
 * translation, which buttons are visible and how they draw, which are enabled in each DataSet
 * state, and how Delete, Refresh and a failing Post behave. init rebuilds the test database,
 * connection, table and navigator for every test, collects reported errors in errors_, and answers
 * delete confirmations with yes. cleanup resets them in the reverse order, navigator first. Tests
 * call open themselves where they need rows.
 */
#include "Tables.h"
#include "widgets/DBNavigator.h"

#include "Translation.h"

#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTranslator>
#include <QTest>
#include <QToolButton>

using widgets::DBNavigator;

namespace {

// The enabled buttons, First to Refresh, as a string of 0 and 1.
QString enabledMask(const DBNavigator &nav)
{
    // One character per button in enum order, 0 to ButtonCount-1. For example, a closed DataSet
    // gives "0000000000".
    QString mask;
    for (int i = 0; i < DBNavigator::ButtonCount; ++i)
        mask += nav.button(DBNavigator::Button(i))->isEnabled() ? '1' : '0';
    return mask;
}

} // namespace

class TestNavigator : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hintsSayWhatEachButtonDoesInTheDesksLanguage();
    void visibleButtonsAndFlat();
    void enablingFollowsState_data();
    void enablingFollowsState();
    void clickArrivesAfterTheAction();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void refreshFinishesTheEditedRowFirst_data();
    void refreshFinishesTheEditedRowFirst();
    void failedPostShowsErrorAndSwallowsClick_data();
    void failedPostShowsErrorAndSwallowsClick();

private:
    // These are rebuilt per test in dependency order: database, connection, table, navigator.
    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Connection> conn_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<DBNavigator> nav_;
    // Receives every message passed to the navigator's error reporter. It is cleared in init, so
    // each test counts only its own errors.
    QStringList errors_;
};

void TestNavigator::init()
{
    tdb_ = std::make_unique<TestDatabase>(QStringList{threeDoctors()});
    conn_ = std::make_unique<Connection>(*tdb_);
    table_ = doctors(*conn_);
    nav_ = std::make_unique<DBNavigator>();
    nav_->setDataSource(&table_->source);
    errors_.clear();
    nav_->setErrorReporter([this](const QString &message) { errors_ << message; });
    // The default answer is yes, so tests that do not check the asking can delete freely.
    // deleteAsksFirst replaces this with a counting callback.
    nav_->setDeleteConfirmation([] { return true; });
}

void TestNavigator::cleanup()
{
    // The navigator holds a pointer to the table's source, so it is reset before the table it
    // points at.
    nav_.reset();
    table_.reset();
    conn_.reset();
    tdb_.reset();
}

// The buttons show glyphs only: the hint is what tells the clerk what each one does. The
// hints are quoted as the clerks know them, so they stand as written also under the desk's
// Indonesian.
void TestNavigator::hintsSayWhatEachButtonDoesInTheDesksLanguage()
{
    const QStringList quoted{"First record", "Prior record", "Next record", "Last record", "Insert record",
                             "Delete record", "Edit record", "Post edit", "Cancel edit", "Refresh data"};
    QTranslator indonesian;
    QVERIFY(indonesian.load(translation::defaultQmPath()));
    QCoreApplication::installTranslator(&indonesian);
    // The scope guard removes the translator even when a failed QCOMPARE returns early, so later
    // tests run untranslated.
    const auto removeTranslation = qScopeGuard([&] { QCoreApplication::removeTranslator(&indonesian); });
    const DBNavigator translated;
    for (int i = 0; i < DBNavigator::ButtonCount; ++i)
        QCOMPARE(translated.button(DBNavigator::Button(i))->toolTip(), quoted.at(i));
}

void TestNavigator::visibleButtonsAndFlat()
{
    nav_->setVisibleButtons({DBNavigator::Insert, DBNavigator::Edit, DBNavigator::Post, DBNavigator::Cancel,
                             DBNavigator::Refresh});
    QString shown;
    for (int i = 0; i < DBNavigator::ButtonCount; ++i)
        shown += nav_->isButtonVisible(DBNavigator::Button(i)) ? '1' : '0';
    // With Insert, Edit, Post, Cancel and Refresh visible, the first four and Delete read 0:
    // "0000101111".
    QCOMPARE(shown, QString("0000101111"));
    // Flat: every button draws its frame only under the pointer; and back.
    for (const bool flat : {true, false}) {
        nav_->setFlat(flat);
        for (int i = 0; i < DBNavigator::ButtonCount; ++i)
            QCOMPARE(nav_->button(DBNavigator::Button(i))->autoRaise(), flat);
    }
}

void TestNavigator::enablingFollowsState_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("mask"); // First Prior Next Last Insert Delete Edit Post Cancel Refresh
    QTest::newRow("closed") << "closed" << "0000000000";
    // In the empty case, only Insert, Edit and Refresh are on.
    QTest::newRow("browse, empty table") << "empty" << "0000101001"; // Edit starts the first record
    // On the first row, First and Prior are off. In browse, Post and Cancel are always off.
    QTest::newRow("browse, first row") << "first" << "0011111001";
    QTest::newRow("browse, middle row") << "middle" << "1111111001";
    QTest::newRow("browse, last row") << "last" << "1100111001";
    // While editing or inserting, Post and Cancel turn on and Insert turns off. Next and Last stay
    // on at row 0.
    QTest::newRow("edit on first row") << "edit" << "0011110111";
    QTest::newRow("insert") << "insert" << "0011110111";
    QTest::newRow("closed again") << "reclosed" << "0000000000";
}

void TestNavigator::enablingFollowsState()
{
    QFETCH(QString, situation);
    QFETCH(QString, mask);
    fb::DataSet &ds = table_->ds;
    if (situation == "empty")
        tdb_->isql("delete from dokter; commit;");
    if (situation != "closed")
        ds.open();
    if (situation == "middle")
        ds.next();
    else if (situation == "last")
        ds.last();
    else if (situation == "edit")
        ds.edit();
    else if (situation == "insert")
        ds.insert();
    else if (situation == "reclosed")
        conn_->db.close();
    QCOMPARE(enabledMask(*nav_), mask);
}

void TestNavigator::clickArrivesAfterTheAction()
{
    table_->ds.open();
    QList<int> rowsSeen;
    // clicked fires after the move, as the recorded row 1 shows: Next has already left row 0.
    connect(nav_.get(), &DBNavigator::clicked, this, [&](int button) {
        QCOMPARE(button, int(DBNavigator::Next));
        rowsSeen << table_->ds.currentRow();
    });
    QTest::mouseClick(nav_->button(DBNavigator::Next), Qt::LeftButton);
    QCOMPARE(rowsSeen, QList<int>{1});
}

void TestNavigator::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("remaining");
    QTest::newRow("OK deletes and commits") << true << "2";
    QTest::newRow("Cancel keeps the row") << false << "3";
}

void TestNavigator::deleteAsksFirst()
{
    QFETCH(bool, answer);
    QFETCH(QString, remaining);
    int asked = 0;
    nav_->setDeleteConfirmation([&] {
        ++asked;
        return answer;
    });
    table_->ds.open();
    // clicked fires once with Delete whether the answer is OK or Cancel.
    QSignalSpy clicks(nav_.get(), &DBNavigator::clicked);
    nav_->press(DBNavigator::Delete);
    QCOMPARE(asked, 1);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), int(DBNavigator::Delete));
    QCOMPARE(QString::number(table_->ds.rowCount()), remaining);
    // Another connection sees the result: the delete was committed at once.
    QCOMPARE(tdb_->scalar("select count(*) from dokter"), remaining);
    QVERIFY(errors_.isEmpty());
}

void TestNavigator::refreshFinishesTheEditedRowFirst_data()
{
    QTest::addColumn<bool>("changed");
    QTest::newRow("changed row is posted") << true;
    QTest::newRow("unchanged row is cancelled") << false;
}

void TestNavigator::refreshFinishesTheEditedRowFirst()
{
    QFETCH(bool, changed);
    fb::DataSet &ds = table_->ds;
    ds.open();
    ds.edit();
    // Without a change, Refresh cancels the edit rather than posting it, so the stored JABATAN
    // stays "Umum".
    if (changed)
        ds.setFieldValue("JABATAN", "Bedah");
    QSignalSpy clicks(nav_.get(), &DBNavigator::clicked);
    nav_->press(DBNavigator::Refresh);
    QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
    QCOMPARE(ds.state(), fb::DataSet::State::Browse);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(clicks.at(0).at(0).toInt(), int(DBNavigator::Refresh));
    const QString stored = tdb_->scalar("select jabatan from dokter where nama = 'Andi'");
    QCOMPARE(stored, changed ? QString("Bedah") : QString("Umum"));
    // The field shown after the refresh matches the stored value in both cases.
    QCOMPARE(ds.fieldText("JABATAN"), stored);
}

void TestNavigator::failedPostShowsErrorAndSwallowsClick_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("Post") << int(DBNavigator::Post);
    QTest::newRow("Refresh") << int(DBNavigator::Refresh);
}

void TestNavigator::failedPostShowsErrorAndSwallowsClick()
{
    QFETCH(int, button);
    fb::DataSet &ds = table_->ds;
    ds.open();
    // Insert is pressed through the navigator, then NAMA is set to an existing key so that the
    // post must fail.
    nav_->press(DBNavigator::Insert);
    ds.setFieldValue("NAMA", "Budi"); // the doctors' key: already taken
    QSignalSpy clicks(nav_.get(), &DBNavigator::clicked);
    nav_->press(DBNavigator::Button(button));
    // A failed post emits no clicked and reports exactly one error, which names the key violation.
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(errors_.size(), 1);
    QVERIFY2(errors_.first().contains("PRIMARY", Qt::CaseInsensitive) || errors_.first().contains("unique", Qt::CaseInsensitive),
             qPrintable(errors_.first()));
    // The row stays in Insert with its text kept, and Post stays enabled so the user can correct
    // the row and retry. The database count is still 3.
    QCOMPARE(ds.state(), fb::DataSet::State::Insert);
    QCOMPARE(ds.fieldText("NAMA"), QString("Budi"));
    QVERIFY(nav_->button(DBNavigator::Post)->isEnabled());
    QCOMPARE(tdb_->scalar("select count(*) from dokter"), QString("3"));
}

QTEST_MAIN(TestNavigator)
#include "tst_widgets_navigator.moc"
