// The block store of packed rows: each row's bytes are its own, whatever the lengths before
// it, across block ends and for a row longer than a block too.

#include "fb/MessageStore.h"

#include <QTest>
#include <algorithm>

class TestMessageStore : public QObject {
    Q_OBJECT
private slots:
    void rowsNeverOverlap_data();
    void rowsNeverOverlap();
};

void TestMessageStore::rowsNeverOverlap_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("count");
    QTest::newRow("odd lengths, many blocks") << 13 << 50000;
    QTest::newRow("one byte") << 1 << 1000;
    QTest::newRow("longer than a block") << 300 * 1024 + 3 << 4;
}

void TestMessageStore::rowsNeverOverlap()
{
    QFETCH(int, length);
    QFETCH(int, count);
    fb::MessageStore store;
    std::vector<char *> rows;
    for (int i = 0; i < count; ++i) {
        char *row = store.allocate(std::size_t(length));
        std::fill(row, row + length, char(i));
        rows.push_back(row);
    }
    // Written after all of them: a row that overlapped a later one would have lost bytes.
    for (int i = 0; i < count; ++i) {
        QCOMPARE(rows[size_t(i)][0], char(i));
        QCOMPARE(rows[size_t(i)][length - 1], char(i));
    }
}

QTEST_GUILESS_MAIN(TestMessageStore)
#include "tst_fb_message_store.moc"
