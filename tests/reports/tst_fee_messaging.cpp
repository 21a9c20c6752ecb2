// The fee view in the messaging room: joined on showing, told and left on closing, and a
// refused connection reported while the view works on.
#include "FeeViewTest.h"

class FeeMessagingTest : public FeeViewTest {
    Q_OBJECT

private slots:
    void messagingRoomJoinedAndToldOnClose()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        QTRY_COMPARE(f.messaging.joins.size(), 1);
        QCOMPARE(f.messaging.joins.first().room, QString("lorvek3"));
        QCOMPARE(f.messaging.joins.first().user, QString("radivir"));
        QVERIFY(dataLaporan->db1.isConnected());
        QSignalSpy pipe(view, &ModuleView::sendThroughPipe);
        view->btn_close->click();
        QTRY_COMPARE(f.messaging.messages.size(), 1);
        QCOMPARE(f.messaging.messages.first().text, QString("0"));
        QCOMPARE(pipe.size(), 1);
        QCOMPARE(pipe.first().first().toByteArray(), QByteArray("0"));
        QVERIFY(!dataLaporan->db1.isConnected());
        QVERIFY(Form1_frx->qfeerawat->isOpen()); // the report holder's data stays
        f.deleteView();
        QTRY_COMPARE(f.messaging.clientCount(), 0);
    }

    // The close button's "0" must reach the room also when the view goes at once (a
    // command switching the view), not only when the event loop comes round first.
    void closingMessageLeavesBeforeTheViewGoes()
    {
        FeeFixture f;
        TForm1_feeRawat *view = f.showView();
        QTRY_COMPARE(f.messaging.joins.size(), 1);
        view->btn_close->click();
        f.deleteView();
        QTRY_COMPARE(f.messaging.messages.size(), 1);
        QCOMPARE(f.messaging.messages.first().text, QString("0"));
        QTRY_COMPARE(f.messaging.clientCount(), 0);
    }

    void refusedMessagingConnectionIsReportedAndTheViewWorksOn()
    {
        FeeFixture f;
        quint16 deadPort = 0;
        {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            deadPort = probe.serverPort();
        }
        TForm1_feeRawat *view = f.showView(deadPort);
        QTRY_COMPARE(f.errors.size(), 1);
        QVERIFY2(f.errors.first().contains("refused", Qt::CaseInsensitive), qPrintable(f.errors.first()));
        showMarch2024(*view);
        QCOMPARE(view->grid1->model()->rowCount(), 3);
        QSignalSpy pipe(view, &ModuleView::sendThroughPipe);
        view->btn_close->click();
        QCOMPARE(pipe.size(), 1);
        QCOMPARE(f.errors.size(), 1); // the undelivered "0" is not an error
    }
};

QTEST_MAIN(FeeMessagingTest)
#include "tst_fee_messaging.moc"
