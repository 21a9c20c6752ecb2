// The route of SIGTERM, SIGINT and SIGHUP into the event loop, with real signals.
#include "guard/SignalRoute.h"

#include "TestDatabase.h"
#include "fb/Database.h"

#include <QSignalSpy>
#include <QtTest>

#include <csignal>

class SignalRouteTest : public QObject {
    Q_OBJECT

private slots:
    void eachSignalArrivesInTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void eachSignalArrivesInTheEventLoop()
    {
        QFETCH(int, signalNumber);
        guard::SignalRoute route;
        QSignalSpy received(&route, &guard::SignalRoute::signalReceived);
        // Twice: the second must neither be lost nor end the process.
        QCOMPARE(::raise(signalNumber), 0);
        QCOMPARE(::raise(signalNumber), 0);
        QVERIFY(received.isEmpty()); // nothing runs inside the handler
        QTRY_COMPARE(received.size(), 2);
        QCOMPARE(received.at(0).at(0).toInt(), signalNumber);
        QCOMPARE(received.at(1).at(0).toInt(), signalNumber);
    }

    // A signal that came while no event loop ran (a start-up step) is not lost: the step
    // after it asks, and the route reads it then.
    void aSignalBeforeAnyEventLoopIsSeen()
    {
        guard::SignalRoute route;
        QSignalSpy received(&route, &guard::SignalRoute::signalReceived);
        QVERIFY(!route.endRequested());
        QCOMPARE(::raise(SIGTERM), 0);
        QVERIFY(route.endRequested()); // no event loop has run meanwhile
        QCOMPARE(received.size(), 1);
        QVERIFY(route.endRequested()); // it stays requested
        QCOMPARE(received.size(), 1);
    }

    // The database client sets handlers of its own on its first attachment; the route
    // takes the signals back by itself.
    void survivesTheDatabaseClient()
    {
        guard::SignalRoute route;
        TestDatabase tdb;
        fb::Database db;
        db.setDatabaseName(tdb.connectionString());
        db.setUserName(TestDatabase::user());
        db.setPassword(TestDatabase::password());
        db.open();
        QTRY_VERIFY(route.installed());
        QSignalSpy received(&route, &guard::SignalRoute::signalReceived);
        QCOMPARE(::raise(SIGTERM), 0);
        QTRY_COMPARE(received.size(), 1);
        db.close();
    }

    // A route that ended without a signal gives the default actions back; one that brought
    // an end request leaves the signals ignored, so that a repeat during the last steps of
    // the end cannot kill the process.
    void anEndedRouteLeavesTheDefaultActionsOrAbsorbsRepeats_data()
    {
        QTest::addColumn<bool>("signalled");
        QTest::newRow("no signal came") << false;
        QTest::newRow("an end was asked for") << true;
    }

    void anEndedRouteLeavesTheDefaultActionsOrAbsorbsRepeats()
    {
        QFETCH(bool, signalled);
        {
            guard::SignalRoute route;
            QVERIFY(route.installed());
            if (signalled) {
                QCOMPARE(::raise(SIGTERM), 0);
                QVERIFY(route.endRequested());
            }
        }
        for (int signalNumber : guard::SignalRoute::routedSignals()) {
            struct sigaction current = {};
            QCOMPARE(::sigaction(signalNumber, nullptr, &current), 0);
            QVERIFY(current.sa_handler == (signalled ? SIG_IGN : SIG_DFL));
        }
        if (signalled)
            QCOMPARE(::raise(SIGTERM), 0); // absorbed: the test goes on
        guard::SignalRoute again; // a new route may be made once the old one is gone
        QVERIFY(again.installed());
    }
};

QTEST_GUILESS_MAIN(SignalRouteTest)
#include "tst_signal_route.moc"
