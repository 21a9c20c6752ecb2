/*
 * Tests a TCP messaging client and its line protocol against a local MessagingTestServer and raw
 * QTcpServer peers. Each test sets host, port, room and user through configure, calls
 * connectToServer, then waits with QSignalSpy on joined, textReceived, errorOccurred or
 * disconnected, because joining and errors arrive later through the event loop, not inside the
 * call. Raw peers play servers that refuse joins, flood error lines or never end a line. After a
 * failure, the same client is pointed at a fresh test server to show it still works. The last
 * tests drive protocol::LineReader and parseLine directly, without sockets.
 */
#include "MessagingTestServer.h"

#include <messaging/MessagingProtocol.h>
#include <messaging/TcpMessagingClient.h>

#include <QSignalSpy>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using messaging::TcpMessagingClient;
namespace protocol = messaging::protocol;

class MessagingTest : public QObject {
    Q_OBJECT

private:
    // Sets the four settings every test needs before connectToServer; the user parameter lets two
    // clients on one server carry different names.
    static void configure(TcpMessagingClient &client, quint16 port, const QString &user = QStringLiteral("radivir"))
    {
        client.setHost(QStringLiteral("127.0.0.1"));
        client.setPort(port);
        client.setRoom(QStringLiteral("lorvek3"));
        client.setUserName(user);
    }

    // A port on which nothing listens: one the system just handed out and took back.
    static quint16 closedPort()
    {
        // Port 0 lets the system choose a free port; closing the probe frees it again, so a
        // connect to it is refused. A failed listen returns 0, which the caller checks.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

private slots:
    void joinsRoomSendsTextAndDisconnects()
    {
        MessagingTestServer server;
        QVERIFY(server.listen());
        TcpMessagingClient client;
        configure(client, server.port());
        QSignalSpy joined(&client, &TcpMessagingClient::joined);
        QSignalSpy errors(&client, &TcpMessagingClient::errorOccurred);

        client.connectToServer();
        QVERIFY(!client.isConnected());  // connecting goes on in the background
        // The server records the JOIN with the room and user given in configure.
        QTRY_COMPARE(joined.size(), 1);
        QCOMPARE(server.joins.size(), 1);
        QCOMPARE(server.joins.at(0).room, QStringLiteral("lorvek3"));
        QCOMPARE(server.joins.at(0).user, QStringLiteral("radivir"));

        QVERIFY(client.sendText(QStringLiteral("0")));
        QTRY_COMPARE(server.messages.size(), 1);
        QCOMPARE(server.messages.at(0).text, QStringLiteral("0"));
        QCOMPARE(server.messages.at(0).user, QStringLiteral("radivir"));
        QCOMPARE(server.messages.at(0).room, QStringLiteral("lorvek3"));

        client.disconnectFromServer();
        QTRY_COMPARE(server.clientCount(), 0);
        QVERIFY(!client.isConnected());
        // After disconnecting, sendText returns false; the short wait gives any stray write time
        // to arrive, so a message count still at 1 shows nothing went out.
        QVERIFY(!client.sendText(QStringLiteral("0")));
        QTest::qWait(50);
        QCOMPARE(server.messages.size(), 1);
        QCOMPARE(errors.size(), 0);
    }

    void textReachesOtherMembersUnchanged_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("digit") << QStringLiteral("0");
        // An empty text must be delivered too, as an empty string.
        QTest::newRow("empty") << QString();
        QTest::newRow("line breaks") << QStringLiteral("two\nlines\r\nand more");
        QTest::newRow("backslashes") << QStringLiteral("a\\nb\\");
        QTest::newRow("non-ASCII") << QStringLiteral("Rp 1.500 \u00e9\u20ac");
    }

    void textReachesOtherMembersUnchanged()
    {
        QFETCH(QString, text);
        MessagingTestServer server;
        QVERIFY(server.listen());
        TcpMessagingClient sender, receiver;
        configure(sender, server.port());
        configure(receiver, server.port(), QStringLiteral("kasir"));
        QSignalSpy received(&receiver, &TcpMessagingClient::textReceived);
        QSignalSpy receiverJoined(&receiver, &TcpMessagingClient::joined);
        QSignalSpy senderJoined(&sender, &TcpMessagingClient::joined);
        receiver.connectToServer();
        sender.connectToServer();
        // Both joins are awaited before sending, so the receiver is already a member when the text
        // arrives. The spy's first argument is the sender's name and the second is the text.
        QTRY_COMPARE(receiverJoined.size(), 1);
        QTRY_COMPARE(senderJoined.size(), 1);

        QVERIFY(sender.sendText(text));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("radivir"));
        QCOMPARE(received.at(0).at(1).toString(), text);
    }

    void refusedConnectionIsReportedAndClientStaysUsable()
    {
        const quint16 port = closedPort();
        QVERIFY(port != 0);
        TcpMessagingClient client;
        configure(client, port);
        QSignalSpy errors(&client, &TcpMessagingClient::errorOccurred);

        client.connectToServer();
        QCOMPARE(errors.size(), 0);  // reported later, never from inside the call
        QTRY_COMPARE(errors.size(), 1);
        // The refusal is reported with this exact wording.
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Connection refused"));
        QVERIFY(!client.isConnected());

        // Sending now does nothing and reports nothing.
        QVERIFY(!client.sendText(QStringLiteral("0")));
        QTest::qWait(50);
        QCOMPARE(errors.size(), 1);

        // The same client gets a new port and connects again; the error count stays at 1, so a
        // successful connection reports nothing.
        MessagingTestServer server;
        QVERIFY(server.listen());
        client.setPort(server.port());
        client.connectToServer();
        QTRY_VERIFY(client.isJoined());
        QVERIFY(client.sendText(QStringLiteral("0")));
        QTRY_COMPARE(server.messages.size(), 1);
        QCOMPARE(errors.size(), 1);
    }

    void invalidNamesAreReportedWithoutConnecting()
    {
        MessagingTestServer server;
        QVERIFY(server.listen());
        TcpMessagingClient client;
        // A user name with a blank must produce one error; the server sees no join and the client
        // stays unconnected.
        configure(client, server.port(), QStringLiteral("two words"));
        QSignalSpy errors(&client, &TcpMessagingClient::errorOccurred);
        client.connectToServer();
        QTRY_COMPARE(errors.size(), 1);
        QTest::qWait(50);
        QCOMPARE(server.joins.size(), 0);
        QVERIFY(!client.isConnected());
    }

    void serverErrorLinesAreReported()
    {
        // A server that refuses every join.
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        // Each new connection gets an error line at once, without its join being read.
        connect(&raw, &QTcpServer::newConnection, &raw, [&raw] {
            raw.nextPendingConnection()->write(protocol::errorLine(QStringLiteral("room is closed")));
        });
        TcpMessagingClient client;
        configure(client, raw.serverPort());
        QSignalSpy errors(&client, &TcpMessagingClient::errorOccurred);
        client.connectToServer();
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("room is closed"));
        QVERIFY(!client.isJoined());
    }

    // Whatever listens on the port may be anyone's program: a peer that floods errors or
    // never ends a line gets one report per connection and, for the endless line, loses
    // the connection; the client holds no more than a few lines meanwhile.
    void hostilePeerGetsOneReport_data()
    {
        QTest::addColumn<int>("errorLines");
        QTest::addColumn<qint64>("endlessBytes"); // a line without its end, after the errors
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<QString>("report");
        // The report is compared to this markup exactly, so the client must pass the server's text
        // on unchanged.
        const QString markup = QStringLiteral("<b><font size=7 color=red>ruang</font></b> <a href=\"http://x\">ini</a>");
        QTest::newRow("1000 ERROR lines") << 1000 << qint64(0) << false << markup;
        // 10 << 20 is 10,485,760 bytes of 'x' with no line end.
        QTest::newRow("10 MiB line") << 0 << qint64(10 << 20) << true << "The server sent a line that is too long";
        QTest::newRow("ERROR burst, then 10 MiB line") << 1000 << qint64(10 << 20) << true << markup;
        QTest::newRow("line one byte over the limit")
            << 0 << qint64(protocol::maxLineBytes) << true << "The server sent a line that is too long";
    }

    void hostilePeerGetsOneReport()
    {
        QFETCH(int, errorLines);
        QFETCH(qint64, endlessBytes);
        QFETCH(bool, dropped);
        QFETCH(QString, report);
        QTcpServer raw;
        QVERIFY(raw.listen(QHostAddress::LocalHost, 0));
        // The socket belongs to raw and may be deleted when it closes; QPointer then reads as
        // null, which the checks accept.
        QPointer<QTcpSocket> peer;
        connect(&raw, &QTcpServer::newConnection, &raw, [&] {
            peer = raw.nextPendingConnection();
            QByteArray flood;
            // One buffer holds errorLines error lines followed by endlessBytes unterminated bytes.
            // The third row, for example, writes 1000 error lines and then 10 MiB.
            for (int i = 0; i < errorLines; ++i)
                flood += protocol::errorLine(report);
            flood += QByteArray(endlessBytes, 'x');
            peer->write(flood);
        });
        TcpMessagingClient client;
        configure(client, raw.serverPort());
        QSignalSpy errors(&client, &TcpMessagingClient::errorOccurred);
        QSignalSpy disconnected(&client, &TcpMessagingClient::disconnected);
        client.connectToServer();
        // The long timeout leaves room for the client to read up to 10 MiB.
        QTRY_COMPARE_WITH_TIMEOUT(errors.size(), 1, 20000);
        // When error lines come before the endless line, the first error line is the one reported,
        // not the overflow.
        QCOMPARE(errors.at(0).at(0).toString(), report);
        if (dropped) {
            QTRY_COMPARE_WITH_TIMEOUT(disconnected.size(), 1, 20000);
            QTRY_VERIFY(!peer || peer->state() == QAbstractSocket::UnconnectedState);
            QVERIFY(!client.isConnected());
        } else {
            // bytesToWrite of 0 means the peer has passed everything to the system; the wait then
            // lets it all reach the client.
            QTRY_VERIFY(!peer || peer->bytesToWrite() == 0);
            QTest::qWait(100); // every line has arrived; none may add a report
            QVERIFY(client.isConnected());
        }
        // Whatever the flood, the connection yields a single report.
        QCOMPARE(errors.size(), 1);

        // The client works on over a new connection.
        MessagingTestServer server;
        QVERIFY(server.listen());
        client.setPort(server.port());
        client.connectToServer();
        QTRY_VERIFY(client.isJoined());
        raw.close();
    }

    void linesSplitAnywhereArriveWhole()
    {
        protocol::LineReader reader;
        // The stream mixes CRLF and LF endings, includes an empty line and has a 1000-byte line.
        // Feeding it one byte at a time checks that only complete lines come out, without their
        // endings; "FROM a one\r\n" becomes "FROM a one".
        const QByteArray stream = "FROM a one\r\nFROM b two\n\nFROM c " + QByteArray(1000, 'y') + "\n";
        QList<QByteArray> lines;
        for (char c : stream) {
            reader.append(QByteArray(1, c));
            // next returns an empty optional until a whole line is buffered, so this loop drains
            // every line that is ready after each byte.
            while (const auto line = reader.next())
                lines << *line;
        }
        QCOMPARE(lines, (QList<QByteArray>{"FROM a one", "FROM b two", "", "FROM c " + QByteArray(1000, 'y')}));
        // Nothing is left over once the final newline has been read.
        QCOMPARE(reader.pendingBytes(), 0);
        QVERIFY(!reader.overflowed());
    }

    void malformedLinesAreRejected_data()
    {
        QTest::addColumn<QByteArray>("line");
        // Each row breaks its command's argument count or the no-blank rule for names, so
        // parseLine returns no value.
        QTest::newRow("join without user") << QByteArray("JOIN lorvek3");
        QTest::newRow("join with blank in user") << QByteArray("JOIN lorvek3 radi vir");
        QTest::newRow("joined without arguments") << QByteArray("JOINED");
        QTest::newRow("from without text") << QByteArray("FROM radivir");
        QTest::newRow("leave with argument") << QByteArray("LEAVE now");
    }

    void malformedLinesAreRejected()
    {
        QFETCH(QByteArray, line);
        QVERIFY(!protocol::parseLine(line).has_value());
    }

    void overlongLineIsDetected()
    {
        protocol::LineReader reader;
        // That is "MSG " plus maxLineBytes bytes with no line end, four bytes more than
        // maxLineBytes. No line comes out and the overflow flag is set.
        reader.append(QByteArray("MSG ") + QByteArray(protocol::maxLineBytes, 'x'));
        QVERIFY(!reader.next().has_value());
        QVERIFY(reader.overflowed());
    }
};

// No widgets are needed, only an event loop for the sockets.
QTEST_GUILESS_MAIN(MessagingTest)
#include "tst_messaging.moc"
