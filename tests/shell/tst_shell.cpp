// The main window's commands: the pipe's numbers, the menus they are gated by, a new view
// for each command, and commands arriving in bursts or during a modal loop.
#include "ShellTestSupport.h"

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the pipe message, the view expected afterwards and whether the menus were
    // re-gated. Numbers 1 to 5 host the registered test views. Any other number, even -1 or 99,
    // keeps the home view but still re-gates. A message that is not a whole number ("x", empty,
    // "3x") does neither.
    void commandMessages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("expectedView");
        QTest::addColumn<bool>("regated");
        QTest::newRow("0 home") << QByteArray("0") << "Form1_pembuka" << true;
        for (int n = 1; n <= 5; ++n)
            QTest::newRow(qPrintable(QString("%1 view").arg(n))) << QByteArray::number(n) << QString("view%1").arg(n) << true;
        for (int n : {6, 15, 27, 39, 41, -1, 99})
            QTest::newRow(qPrintable(QString("%1 no view").arg(n))) << QByteArray::number(n) << "Form1_pembuka" << true;
        QTest::newRow("letter x") << QByteArray("x") << "Form1_pembuka" << false;
        QTest::newRow("empty message") << QByteArray() << "Form1_pembuka" << false;
        QTest::newRow("digits and garbage") << QByteArray("3x") << "Form1_pembuka" << false;
    }

    void commandMessages()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, expectedView);
        QFETCH(bool, regated);
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(0, 1);
        // Command 0 hosts home and gates the menus with the sign-in privileges (0, 1), so Master
        // Data starts disabled.
        Form1_zq->PipeServer1PipeMessage("0");
        // Privileges change behind the menus' back; only a re-gate shows it.
        Form1_zq->masterPrivilege = 1;
        Form1_zq->PipeServer1PipeMessage(message);
        QCOMPARE(hostedName(), expectedView);
        const bool home = expectedView == "Form1_pembuka";
        // Master Data is open only if the message re-gated and the view is home. For example, "3x"
        // is refused whole, so Master Data stays disabled although home stays hosted, and "99"
        // re-gates on home and opens it.
        QCOMPARE(Form1_zq->MasterData0->menuAction()->isEnabled(), regated && home);
    }

    // Any process of the account may write to the pipe; it opens no more than the signed-in
    // user's menus would. A refused number changes neither the view nor the menus and is
    // logged with its reason.
    void pipeOpensOnlyWhatTheMenusOpen_data()
    {
        // Each row gives the sign-in state and the master and setting privileges of the test. It
        // also gives the number sent and the word expected in the refusal warning.
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("master");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("refusal"); // empty: carried out
        const QString early = "nobody has signed in";
        // Before sign-in every number is refused for the same reason, including 0 and -1.
        for (int n : {0, 1, 2, 3, 39, -1})
            QTest::newRow(qPrintable(QString("%1 before sign-in").arg(n))) << false << 1 << 1 << n << early;
        QTest::newRow("2 without Setting") << true << 1 << 0 << 2 << "Setting";
        QTest::newRow("2 with Setting") << true << 0 << 1 << 2 << "";
        // Only the value 1 grants Setting; 2 is refused just as 0 is.
        QTest::newRow("2 with Setting 2") << true << 1 << 2 << 2 << "Setting";
        for (int n : {3, 4, 5}) {
            QTest::newRow(qPrintable(QString("%1 without Master Data").arg(n))) << true << 0 << 1 << n << "Master Data";
            QTest::newRow(qPrintable(QString("%1 with Master Data").arg(n))) << true << 1 << 0 << n << "";
        }
        // Commands 0, 1 and 39 need no privilege, so they are carried out with both privileges at
        // 0.
        QTest::newRow("1 without privileges") << true << 0 << 0 << 1 << "";
        QTest::newRow("0 without privileges") << true << 0 << 0 << 0 << "";
        QTest::newRow("39 without privileges") << true << 0 << 0 << 39 << "";
    }

    void pipeOpensOnlyWhatTheMenusOpen()
    {
        QFETCH(bool, signedIn);
        QFETCH(int, master);
        QFETCH(int, setting);
        QFETCH(int, number);
        QFETCH(QString, refusal);
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(master, setting);
        // For signed-in rows, command 0 first hosts home, so the captured view name is home. The
        // flag is then forced to the row's value.
        if (signedIn)
            Form1_zq->PipeServer1PipeMessage("0");
        Form1_zq->signedIn = signedIn;
        const QString before = hostedName();
        // Menus set to a state no re-gate would give, to see whether one happened.
        const MenuState marker{!Form1_zq->MasterData0->menuAction()->isEnabled(),
                               !Form1_zq->Setting0->menuAction()->isEnabled(),
                               !Form1_zq->Help0->menuAction()->isEnabled()};
        Form1_zq->MasterData0->menuAction()->setEnabled(marker.master);
        Form1_zq->Setting0->menuAction()->setEnabled(marker.setting);
        Form1_zq->Help0->menuAction()->setEnabled(marker.help);

        // A carried-out command must log no refusal at all. A refused one must log exactly the
        // warning naming the number and the reason, or Qt Test fails the case.
        if (refusal.isEmpty()) {
            QTest::failOnWarning(QRegularExpression("refused"));
        } else {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QString("refused command %1: .*%2").arg(number).arg(refusal)));
        }
        Form1_zq->PipeServer1PipeMessage(QByteArray::number(number));

        if (!refusal.isEmpty()) {
            QCOMPARE(hostedName(), before);
            QVERIFY(menuState() == marker);
            return;
        }
        // Numbers 0 and above 5 stay home, for example 39 gives Form1_pembuka and 3 gives view3;
        // -1 appears only in refused rows.
        const QString expected = number == 0 || number > 5 ? QString("Form1_pembuka") : QString("view%1").arg(number);
        QCOMPARE(hostedName(), expected);
        // A carried-out command re-gates, and no re-gate reproduces the inverted marker, so at
        // least one menu must differ.
        QVERIFY(!(menuState() == marker));
    }

    void menuGating_data()
    {
        // Only the value 1 opens a menu. Any view other than home closes Master Data, Setting and
        // Help whatever the privileges are.
        QTest::addColumn<int>("master");
        QTest::addColumn<int>("setting");
        QTest::addColumn<bool>("home");
        QTest::addColumn<bool>("masterOpen");
        QTest::addColumn<bool>("settingOpen");
        QTest::newRow("both 1, home") << 1 << 1 << true << true << true;
        QTest::newRow("master 1 only") << 1 << 0 << true << true << false;
        QTest::newRow("setting 1 only") << 0 << 1 << true << false << true;
        QTest::newRow("value 2 grants nothing") << 2 << 2 << true << false << false;
        QTest::newRow("both 1, other view") << 1 << 1 << false << false << false;
    }

    void menuGating()
    {
        QFETCH(int, master);
        QFETCH(int, setting);
        QFETCH(bool, home);
        QFETCH(bool, masterOpen);
        QFETCH(bool, settingOpen);
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(master, setting);
        Form1_zq->PipeServer1PipeMessage(home ? "0" : "4");
        QCOMPARE(Form1_zq->MasterData0->menuAction()->isEnabled(), masterOpen);
        QCOMPARE(Form1_zq->Setting0->menuAction()->isEnabled(), settingOpen);
        // Help follows the home view alone. File and N1 stay enabled in every row.
        QCOMPARE(Form1_zq->Help0->menuAction()->isEnabled(), home);
        QVERIFY(Form1_zq->File1->menuAction()->isEnabled());
        QVERIFY(Form1_zq->N1->isEnabled());
    }

    void menusAndActions()
    {
        ShellFixture f;
        // The command number and category are carried on the action itself as data and a dynamic
        // property.
        QCOMPARE(Form1_zq->action("MasterDokter")->data().toInt(), 4);
        QCOMPARE(Form1_zq->action("MasterProdusen")->text(), QString("Master &Produsen Obat"));
        QCOMPARE(Form1_zq->action("MasterRawat")->property("category").toString(), QString("MasterData"));
        QStringList hidden;
        for (QAction *a : Form1_zq->MasterData0->actions())
            if (!a->isVisible())
                hidden << a->objectName();
        // The comparison is of a list, so the hidden items must also appear in this order within
        // the Master Data menu.
        QCOMPARE(hidden, QStringList({"N9", "FeeRawat1", "ServisdanEmbalase1"}));
        // The menu item has a caption of its own and runs the command's action.
        QAction *produsen = Form1_zq->MasterData0->findChild<QAction *>("MasterProdusen1");
        QVERIFY2(produsen, "the Master Data menu has no Produsen item");
        QVERIFY(Form1_zq->MasterData0->actions().contains(produsen));
        QCOMPARE(produsen->text(), QString("Master &Produsen"));
        QSignalSpy linked(Form1_zq->action("MasterProdusen"), &QAction::triggered);
        produsen->trigger();
        QCOMPARE(linked.count(), 1);
    }

    void eachCommandMakesANewView()
    {
        // Sending the same number twice must build a fresh view rather than reuse the hosted one.
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(1, 0);
        Form1_zq->PipeServer1PipeMessage("3");
        QPointer<QWidget> first = Form1_zq->currentView();
        // The view's shown counter is 1, so the view was shown once.
        QCOMPARE(static_cast<NumberedView *>(first.data())->shown, 1);
        Form1_zq->PipeServer1PipeMessage("3");
        // The QPointer turns null only if the earlier view was deleted, not just hidden.
        QVERIFY(first.isNull()); // the old view was destroyed
        QCOMPARE(hostedName(), QString("view3"));
        QCOMPARE(static_cast<NumberedView *>(Form1_zq->currentView())->shown, 1);
        // The new view is hosted inside panelUtama, not elsewhere in the window.
        QCOMPARE(Form1_zq->currentView()->parentWidget(), Form1_zq->panelUtama);
    }

    void commandsThroughThePipeArriveInOrder()
    {
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(1, 0);
        // This goes through the real named pipe rather than calling the message handler, so
        // framing and delivery are exercised too.
        pipes::PipeClient client;
        client.setPipeName("pipeZQ");
        QVERIFY(client.connectToPipe(2000));
        QVERIFY(client.write(commandMessage(3)));
        QVERIFY(client.write(commandMessage(4)));
        QTRY_COMPARE(hostedName(), QString("view4"));
        // After the wait the view is still view4, so command 3 was not handled after command 4.
        QTest::qWait(100);
        QCOMPARE(hostedName(), QString("view4"));
    }

    void floodAndGarbageOnThePipeEndOnTheLastValidCommand()
    {
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(1, 1);
        pipes::PipeClient client;
        client.setPipeName("pipeZQ");
        QVERIFY(client.connectToPipe(2000));
        // Commands 1 to 5 cycle; the last one of the flood is 5.
        for (int i = 0; i < 10000; ++i)
            client.write(commandMessage(1 + i % 5));
        // None of these garbage, empty or oversized messages may host a view or stop the server.
        client.write(QByteArray("garbage\x01\xff"));
        client.write(QByteArray());
        client.write(QByteArray(70 * 1024, '7')); // over the pipe's limit: dropped
        client.write(commandMessage(4));
        // "x" follows command 4 but is not a number, so view4 must remain the final view.
        client.write(QByteArray("x"));
        client.flush();
        // The timeout is long because ten thousand messages are read and handled one by one.
        QTRY_COMPARE_WITH_TIMEOUT(hostedName(), QString("view4"), 30000);
        QTest::qWait(200);
        QCOMPARE(hostedName(), QString("view4"));
        // The server still listens after the garbage, so a bad message does not close the pipe.
        QVERIFY(Form1_zq->PipeServer1->isActive());
    }

    void commandsDuringAModalLoopWaitForItsEnd_data()
    {
        QTest::addColumn<int>("wait");
        // The enum is stored as int so the data column needs no registered metatype.
        QTest::newRow("dialog") << int(Wait::Dialog);
        QTest::newRow("message box") << int(Wait::MessageBox);
        QTest::newRow("loop without a window") << int(Wait::BareLoop);
    }

    // A handler of the hosted view waits in a modal loop while commands arrive: the view
    // must outlive the loop (the handler resumes on it), and then the last command that
    // hosts a view wins, in order, with the menus re-gated.
    void commandsDuringAModalLoopWaitForItsEnd()
    {
        QFETCH(int, wait);
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(1, 1);
        // View 3 is hosted first; its handler is the one left waiting in the modal loop.
        Form1_zq->PipeServer1PipeMessage("3");
        QPointer<QWidget> view = Form1_zq->currentView();
        bool aliveAfterLoop = false;
        insideEventLoop([&] {
            // The timer fires inside the modal loop. "x" is ignored and 17 hosts no view, so 2 is
            // the last command that hosts one.
            QTimer::singleShot(10, Form1_zq, [] {
                for (const char *m : {"0", "4", "x", "5", "2", "17"})
                    Form1_zq->PipeServer1PipeMessage(m);
            });
            waitInModalLoop(Wait(wait), view, 300);
            // The check runs right after the loop returns, before any queued command may replace
            // the view.
            aliveAfterLoop = !view.isNull() && Form1_zq->currentView() == view;
        });
        QVERIFY2(aliveAfterLoop, "the view was destroyed under its own handler");
        QTRY_COMPARE(hostedName(), QString("view2"));
        // Nothing may stay queued once the loop has ended and view2 is hosted.
        QVERIFY(!Form1_zq->hasPendingCommand());
        // View2 is not home, so the re-gate leaves Master Data closed even with privilege 1.
        QVERIFY(!Form1_zq->MasterData0->menuAction()->isEnabled());

        // Back home the same way: the last one, 0, re-enables the menus.
        insideEventLoop([&] {
            QTimer::singleShot(10, Form1_zq, [] {
                Form1_zq->PipeServer1PipeMessage("4");
                Form1_zq->PipeServer1PipeMessage("0");
            });
            // The loop now waits on view2, for 100 ms.
            waitInModalLoop(Wait(wait), Form1_zq->currentView(), 100);
        });
        QTRY_COMPARE(hostedName(), QString("Form1_pembuka"));
        QVERIFY(Form1_zq->MasterData0->menuAction()->isEnabled());
    }

    // Commands queued in one go inside the main loop build only the view of the last one.
    void aBurstBuildsOnlyTheLastView()
    {
        ShellFixture f;
        QStringList built;
        for (int n = 0; n <= 5; ++n)
            Form1_zq->setViewFactory(n, [n, &built](QWidget *owner) {
                built << QString::number(n);
                return new NumberedView(n, owner);
            });
        signInAs(1, 1);
        insideEventLoop([] {
            // Five hundred commands cycling through 1 to 5 are queued in one go, without returning
            // to the loop between them.
            for (int i = 0; i < 500; ++i)
                Form1_zq->PipeServer1PipeMessage(QByteArray::number(1 + i % 5));
            Form1_zq->PipeServer1PipeMessage("3");
            Form1_zq->PipeServer1PipeMessage("40"); // no view here: changes nothing
        });
        QTRY_COMPARE(hostedName(), QString("view3"));
        // Only the last hosting command, 3, built a view; none of the earlier five hundred in the
        // burst did.
        QCOMPARE(built, QStringList{"3"});
    }
};

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
