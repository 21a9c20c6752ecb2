// The command pipe's delivery: messages whole, in order, one at a time, also inside modal
// loops and under a flood.
#include "PipeFixture.h"

// Runs against the fixture's in-process server; each slot starts from a fresh, inactive server and
// an empty received_, so every test calls startServer() itself.
class PipeTest : public PipeFixture {
    Q_OBJECT

private slots:
    void messagesArriveWholeAndInOrder_data();
    void messagesArriveWholeAndInOrder();
    void emptyMessagesAreDelivered();
    void oversizedMessageIsDroppedAndNextArrives_data();
    void oversizedMessageIsDroppedAndNextArrives();
    void deliveredInsideModalDialog();
    void noReentrantDelivery();
    void deactivatingInsideSlotStopsDelivery();
    void floodArrivesCompleteAndInOrder_data();
    void floodArrivesCompleteAndInOrder();
    void memoryThrottleWaitsForSameThreadReader();
    void flushSendsBeforeDisconnect();
};

void PipeTest::messagesArriveWholeAndInOrder_data()
{
    QTest::addColumn<int>("clients");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    QTest::newRow("one client, command-sized") << 1 << 50 << 0;
    // Size 0 leaves messages unpadded; maxMessageSize() checks that a message exactly at the limit
    // still arrives whole.
    QTest::newRow("one client, exactly 64 KiB") << 1 << 3 << PipeServer::maxMessageSize();
    QTest::newRow("four clients, command-sized") << 4 << 200 << 0;
    QTest::newRow("three clients, 30000 bytes") << 3 << 20 << 30000;
}

void PipeTest::messagesArriveWholeAndInOrder()
{
    QFETCH(int, clients);
    QFETCH(int, count);
    QFETCH(int, size);
    startServer();
    std::vector<std::unique_ptr<PipeClient>> senders;
    for (int c = 0; c < clients; ++c)
        senders.push_back(connectedClient());
    // Clients take turns per index, so the server sees their messages interleaved; only the order
    // within one client is fixed.
    for (int j = 0; j < count; ++j)
        for (int c = 0; c < clients; ++c)
            QVERIFY(senders[c]->write(numbered(c, j, size)));

    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), clients * count, kDeliveryTimeoutMs);
    // next[c] is the index expected next from client c. With size 0, numbered(2, 7, 0) is "2:7:",
    // which splits into "2", "7" and an empty part, so three parts also hold for unpadded
    // messages.
    std::vector<int> next(clients, 0);
    for (const QByteArray &message : std::as_const(received_)) {
        const QList<QByteArray> parts = message.split(':');
        QCOMPARE(parts.size(), 3);
        const int c = parts[0].toInt();
        QVERIFY(c >= 0 && c < clients);
        QCOMPARE(message, numbered(c, next[c]++, size));
    }
    QCOMPARE(server_->clientCount(), clients);
}

void PipeTest::emptyMessagesAreDelivered()
{
    startServer();
    auto client = connectedClient();
    for (const char *text : {"", "3", "", ""})
        QVERIFY(client->write(QByteArray(text)));
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), 4, kDeliveryTimeoutMs);
    QCOMPARE(received_, (QList<QByteArray>{"", "3", "", ""}));
    QVERIFY(!received_.first().isNull() || received_.first().isEmpty());
    QCOMPARE(server_->clientCount(), 1); // an empty message is not the end of the connection
}

void PipeTest::oversizedMessageIsDroppedAndNextArrives_data()
{
    QTest::addColumn<int>("size");
    // maxMessageSize() + 1 is the smallest size that must be dropped.
    QTest::newRow("one byte too many") << PipeServer::maxMessageSize() + 1;
    QTest::newRow("150000 bytes") << 150000;
}

void PipeTest::oversizedMessageIsDroppedAndNextArrives()
{
    QFETCH(int, size);
    startServer();
    // A bare socket rather than PipeClient sends here, so the oversized datagram goes straight to
    // the server.
    RawSeqPacketClient raw(server_->socketPath());
    QVERIFY(raw.send("before"));
    QVERIFY(raw.send(QByteArray(size, '9')));
    QVERIFY(raw.send("5"));
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), 2, kDeliveryTimeoutMs);
    QCOMPARE(received_, (QList<QByteArray>{"before", "5"}));
    // Dropping the oversized message keeps the connection open.
    QCOMPARE(server_->clientCount(), 1);
}

void PipeTest::deliveredInsideModalDialog()
{
    startServer();
    auto client = connectedClient();
    QDialog dialog;
    bool dialogWasOpen = false;
    // The dialog is the receiver context; the signal reaching this slot while exec() runs shows
    // delivery inside the modal loop.
    connect(server_.get(), &PipeServer::pipeMessage, &dialog, [&] {
        dialogWasOpen = dialog.isVisible();
        dialog.accept();
    });
    // Written from a zero-delay timer, so the write happens only once dialog.exec() has started
    // its loop.
    QTimer::singleShot(0, client.get(), [&] { client->write("2"); });
    QTimer::singleShot(kDeliveryTimeoutMs, &dialog, &QDialog::reject); // never hang the suite
    // The timeout rejects, so Accepted means the slot closed the dialog.
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(dialogWasOpen);
    QCOMPARE(received_, QList<QByteArray>{"2"});
}

void PipeTest::noReentrantDelivery()
{
    startServer();
    auto client = connectedClient();
    int depth = 0;
    int deepest = 0;
    // Stays -1 if the nested loop never ran.
    qsizetype deliveredDuringNestedLoop = -1;
    // This slot runs after the fixture's, which was connected earlier, so received_ already holds
    // the current message.
    connect(server_.get(), &PipeServer::pipeMessage, this, [&](const QByteArray &message) {
        deepest = std::max(deepest, ++depth);
        if (message == "a") {
            // A slot that opens its own loop, as a message box would; more messages arrive
            // and are read meanwhile.
            QEventLoop nested;
            QTimer::singleShot(10, client.get(), [&] { client->write("b"); client->write("c"); });
            QTimer::singleShot(300, &nested, &QEventLoop::quit);
            nested.exec();
            // Read after the nested loop: 1 means "b" and "c" were held back while the slot for
            // "a" was still running.
            deliveredDuringNestedLoop = received_.size();
        }
        --depth;
    });
    QVERIFY(client->write("a"));
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), 3, kDeliveryTimeoutMs);
    QCOMPARE(received_, (QList<QByteArray>{"a", "b", "c"}));
    QCOMPARE(deliveredDuringNestedLoop, 1);
    // depth returns to 0 after each slot, so deepest 1 shows the slot was never entered twice at
    // once.
    QCOMPARE(deepest, 1);
}

void PipeTest::deactivatingInsideSlotStopsDelivery()
{
    startServer();
    RawSeqPacketClient raw(server_->socketPath());
    // All three wait in the socket, unread, until the event loop runs in the wait below.
    for (const char *text : {"1", "2", "3"})
        QVERIFY(raw.send(text));
    // The fixture's slot records "1" first, then this one deactivates the server from within
    // delivery.
    connect(server_.get(), &PipeServer::pipeMessage, this, [this] { server_->setActive(false); });
    QTRY_VERIFY_WITH_TIMEOUT(!server_->isActive(), kDeliveryTimeoutMs);
    // Gives "2" and "3" time to show up if delivery went on after deactivation.
    QTest::qWait(100);
    QCOMPARE(received_, QList<QByteArray>{"1"});
    QCOMPARE(server_->clientCount(), 0);
}

void PipeTest::floodArrivesCompleteAndInOrder_data()
{
    QTest::addColumn<int>("clients");
    QTest::newRow("one client") << 1;
    QTest::newRow("four clients") << 4;
}

void PipeTest::floodArrivesCompleteAndInOrder()
{
    QFETCH(int, clients);
    constexpr int total = 10000;
    startServer();
    std::vector<std::unique_ptr<PipeClient>> senders;
    for (int c = 0; c < clients; ++c)
        senders.push_back(connectedClient());
    for (int i = 0; i < total; ++i)
        QVERIFY(senders[i % clients]->write(QByteArray::number(i)));

    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), total, 60000);
    std::vector<int> last(clients, -1);
    QSet<QByteArray> seen;
    for (const QByteArray &message : std::as_const(received_)) {
        const int i = message.toInt();
        // seen catches a message delivered twice; its text is the failure note.
        QVERIFY2(!seen.contains(message), message.constData());
        seen.insert(message);
        QVERIFY(last[i % clients] < i); // per sender, in writing order
        last[i % clients] = i;
    }
    // With one sender, in-order delivery means the last message received is 9999.
    if (clients == 1)
        QCOMPARE(last[0], total - 1);
}

void PipeTest::memoryThrottleWaitsForSameThreadReader()
{
    startServer();
    auto client = connectedClient();
    client->setMemoryThrottle(4000);
    constexpr int count = 2000;
    for (int i = 0; i < count; ++i)
        QVERIFY(client->write(numbered(0, i, 1000)));
    // The throttle made writes wait while the server, in this same thread, read; only what
    // the socket buffers hold can still be on its way.
    QVERIFY2(received_.size() > count / 2, qPrintable(QString::number(received_.size())));
    // The rest, still in socket buffers, arrive once the test waits.
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), count, kDeliveryTimeoutMs);
    // A single sender, so every position in received_ must hold exactly its own index.
    for (int i = 0; i < count; ++i)
        QCOMPARE(received_[i], numbered(0, i, 1000));
}

void PipeTest::flushSendsBeforeDisconnect()
{
    startServer();
    auto client = connectedClient();
    for (int i = 0; i < 100; ++i)
        QVERIFY(client->write(QByteArray::number(i)));
    // flush() comes before the reset so that all 100 queued writes go out before the client is
    // destroyed.
    client->flush();
    client.reset(); // a deliberate exit right after the flush
    QTRY_COMPARE_WITH_TIMEOUT(received_.size(), 100, kDeliveryTimeoutMs);
    // The last message being "99" shows the end of the queue was not lost to the disconnect.
    QCOMPARE(received_.last(), QByteArray("99"));
}

QTEST_MAIN(PipeTest)
#include "tst_pipes.moc"
