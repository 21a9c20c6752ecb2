// The block store of fetched messages: every message starts where the client library may
// read a 64-bit field in place, whatever the lengths before it, across block ends too.

#include "fb/MessageStore.h"

#include <QTest>
#include <algorithm>
#include <cstdint>

class TestMessageStore : public QObject {
    Q_OBJECT
private slots:
    void everyMessageStartsAligned_data();
    void everyMessageStartsAligned();
    void aGivenBackMessageIsHandedOutAgain();
};

void TestMessageStore::everyMessageStartsAligned_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("count");
    QTest::newRow("odd lengths, many blocks") << 13 << 50000;
    QTest::newRow("one byte") << 1 << 1000;
    QTest::newRow("just over the alignment") << int(fb::MessageStore::Alignment) + 1 << 30000;
    QTest::newRow("longer than a block") << 300 * 1024 + 3 << 4;
}

void TestMessageStore::everyMessageStartsAligned()
{
    QFETCH(int, length);
    QFETCH(int, count);
    fb::MessageStore store;
    char *previous = nullptr;
    for (int i = 0; i < count; ++i) {
        char *message = store.allocate(std::size_t(length));
        QCOMPARE(reinterpret_cast<std::uintptr_t>(message) % fb::MessageStore::Alignment, std::uintptr_t(0));
        // Writing the whole message must not reach into the one handed out before.
        std::fill(message, message + length, char(i));
        if (previous)
            QCOMPARE(previous[length - 1], char(i - 1));
        previous = message;
    }
}

void TestMessageStore::aGivenBackMessageIsHandedOutAgain()
{
    fb::MessageStore store;
    store.allocate(7);
    char *last = store.allocate(21);
    store.unallocate(21);
    QCOMPARE(store.allocate(21), last);
}

QTEST_GUILESS_MAIN(TestMessageStore)
#include "tst_fb_message_store.moc"
