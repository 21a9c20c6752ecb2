// The main window's session: signing in, the window's kept size and place, the session's
// end, and a start-up that cannot reach the database.
#include "ShellTestSupport.h"

class ShellSessionTest : public QObject {
    Q_OBJECT

private slots:
    void closesOnlyFromHomeAndLogsTheSessionEnd()
    {
        ShellFixture f({SignInUsers});
        registerTestViews(*Form1_zq);
        signInAs(1, 1);
        Form111->storageUmum.setValue("pegawai", "ani");
        Form1_zq->LogSessionStart();
        const QString code = Form111->storageUmum.value("log_pemakai").toString();
        QVERIFY(!code.isEmpty());
        QVERIFY(!Form111->db1.isConnected());

        Form1_zq->show();
        Form1_zq->PipeServer1PipeMessage("2");
        QVERIFY(!Form1_zq->close()); // refused silently
        QVERIFY(Form1_zq->isVisible());
        QCOMPARE(f.db.scalar("select count(*) from log_pemakai where selesai is not null"), QString("0"));

        Form1_zq->PipeServer1PipeMessage("0");
        QVERIFY(Form1_zq->close());
        QCOMPARE(f.db.scalar("select pemakai from log_pemakai where log_kode = '" + code + "' and selesai is not null"),
                 QString("ani"));
    }

    void closingWhenTheSessionEndCannotBeLogged_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Ya") << "&Ya" << true;
        QTest::newRow("Tidak") << "&Tidak" << false;
    }

    // The server gone after sign-in: the close reports it once, in the question, and the
    // answer decides; no login prompt, no window that can never close.
    void closingWhenTheSessionEndCannotBeLogged()
    {
        QFETCH(QString, answer);
        QFETCH(bool, closes);
        ShellFixture f({SignInUsers});
        registerTestViews(*Form1_zq);
        signInAs(1, 1);
        Form111->storageUmum.setValue("pegawai", "ani");
        Form1_zq->LogSessionStart();
        QTcpServer closedPort; // a port nothing listens on once the server is closed
        QVERIFY(closedPort.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closedPort.serverPort();
        closedPort.close();
        Form111->db1.setDatabaseName(QString("127.0.0.1/%1:%2").arg(port).arg(f.db.path()));
        Form1_zq->show();
        Form1_zq->PipeServer1PipeMessage("0");

        QStringList questions;
        QStringList otherModals;
        QTimer answerer;
        connect(&answerer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box || box->objectName() != "closeWithoutSessionEndBox") {
                otherModals << modal->metaObject()->className();
                modal->close();
                return;
            }
            questions << box->text();
            for (QAbstractButton *button : box->buttons())
                if (button->text() == answer)
                    button->click();
        });
        answerer.start(20);
        QCOMPARE(Form1_zq->close(), closes);
        QCOMPARE(questions.size(), 1);
        QVERIFY2(questions.first().startsWith("Catatan akhir sesi tidak tersimpan"), qPrintable(questions.first()));
        QVERIFY2(questions.first().endsWith("Tutup aplikasi?"), qPrintable(questions.first()));
        QCOMPARE(otherModals, QStringList());
        QCOMPARE(f.db.scalar("select count(*) from log_pemakai where selesai is not null"), QString("0"));
        if (!closes) { // a later close tries the log again, and with the server back it is kept
            answerer.stop();
            Form111->db1.setDatabaseName(f.db.connectionString());
            QVERIFY(Form1_zq->close());
            QCOMPARE(f.db.scalar("select count(*) from log_pemakai where selesai is not null"), QString("1"));
        }
    }

    void signIn_data()
    {
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("dialogs");
        QTest::newRow("right at once") << Attempts{{"ani", "rahasia"}} << true << 0 << 1;
        QTest::newRow("wrong, wrong, right") << Attempts{{"ani", "x"}, {"", ""}, {"ani", "rahasia"}} << true << 2 << 3;
        QTest::newRow("three wrong") << Attempts{{"ani", "x"}, {"ANI", "rahasia"}, {"ani", "Rahasia"}} << false << 3 << 3;
        QTest::newRow("cancel") << Attempts{} << false << 0 << 1;
        // One character longer than the column: no user can have it, so it is a wrong
        // attempt like any other, not a database error that ends the program.
        QTest::newRow("longer than the columns, then right")
            << Attempts{{QString(41, 'a'), "x"}, {"ani", QString(41, 'r')}, {"ani", "rahasia"}} << true << 2 << 3;
    }

    void signIn()
    {
        QFETCH(Attempts, attempts);
        QFETCH(bool, signedIn);
        QFETCH(int, messages);
        QFETCH(int, dialogs);
        ShellFixture f({SignInUsers});
        registerTestViews(*Form1_zq);
        ModalRobot robot(attempts);
        QCOMPARE(Form1_zq->FormShow(), signedIn);
        QCOMPARE(robot.signInDialogs, dialogs);
        QCOMPARE(robot.messages.size(), messages);
        for (const QString &m : robot.messages)
            QCOMPARE(m, QString("Salah: User ID atau Password Salah"));
        const QString logged = f.db.scalar("select count(*) from log_pemakai");
        if (!signedIn) {
            QCOMPARE(Form1_zq->exitCode(), 0);
            QCOMPARE(logged, QString("0"));
            return;
        }
        QCOMPARE(Form1_zq->windowTitle(), QString("Velmora @ Trivane"));
        QCOMPARE(Form111->storageUmum.value("pegawai").toString(), QString("ani"));
        QCOMPARE(Form1_zq->masterPrivilege, 1);
        QCOMPARE(Form1_zq->settingPrivilege, 0);
        QCOMPARE(logged, QString("1"));
        QCOMPARE(f.db.scalar("select log_kode from log_pemakai"), Form111->storageUmum.value("log_pemakai").toString());
        QTRY_COMPARE(hostedName(), QString("Form1_pembuka")); // command 0 arrives through the pipe
        QVERIFY(Form1_zq->MasterData0->menuAction()->isEnabled());
        QVERIFY(!Form1_zq->Setting0->menuAction()->isEnabled());
    }

    // Restored, the main window gives its views the designed client area below the menu
    // bar and sits in the middle of the screen.
    void restoredMainWindowSizeAndPlace()
    {
        ShellFixture f;
        Form1_zq->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(Form1_zq));
        QTRY_COMPARE(Form1_zq->centralWidget()->size(), QSize(TForm1_zq::clientWidth, TForm1_zq::clientHeight));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Centred up to the frame the window system adds, which is not known before showing.
        const QRect frame = Form1_zq->frameGeometry();
        const int frameSlack = frame.width() - Form1_zq->width() + frame.height() - Form1_zq->height();
        const int leftRight = (frame.left() - screen.left()) - (screen.right() - frame.right());
        const int topBottom = (frame.top() - screen.top()) - (screen.bottom() - frame.bottom());
        QVERIFY2(qAbs(leftRight) <= frameSlack && qAbs(topBottom) <= frameSlack,
                 qPrintable(QString("%1 %2 (slack %3)").arg(leftRight).arg(topBottom).arg(frameSlack)));
        Form1_zq->hide();
    }

    // Enter on a focused button presses it (Enter in the text boxes keeps its own rules),
    // and the password shows as stars.
    void signInDialogKeys_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("result");
        QTest::newRow("OK") << "BitBtn1" << int(QDialog::Accepted);
        QTest::newRow("Cancel") << "BitBtn2" << int(QDialog::Rejected);
    }

    void signInDialogKeys()
    {
        QFETCH(QString, button);
        QFETCH(int, result);
        ShellFixture f({SignInUsers});
        TFormLogin dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClicks(dialog.Edit2, "rahasia");
        QCOMPARE(dialog.Edit2->displayText(), QString("*******"));
        QSignalSpy finished(&dialog, &QDialog::finished);
        auto *pressed = dialog.findChild<QPushButton *>(button);
        pressed->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pressed, Qt::Key_Return);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
    }

    // The database holds windows-1252 text: any other character goes over as the same
    // substitution byte, so without the check "密码" would sign in as cici, whose password
    // was set as another two non-Latin characters.
    void passwordOutsideTheCodePageIsRefused_data()
    {
        QTest::addColumn<Attempts>("attempts");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QStringList>("messages");
        const QString refused = "Salah: " + passwordOutsideCodePageMessage();
        const QString wrong = "Salah: User ID atau Password Salah";
        QTest::newRow("ł, then the right one")
            << Attempts{{"ani", QStringLiteral("rahasi\u0142")}, {"ani", "rahasia"}} << true << QStringList{refused};
        QTest::newRow("密码 against two substitution bytes")
            << Attempts{{"cici", QStringLiteral("\u5bc6\u7801")}, {"cici", "x"}, {"cici", QStringLiteral("\u0142\u0142")}}
            << false << QStringList{refused, wrong, refused};
        QTest::newRow("windows-1252 letters pass the check")
            << Attempts{{"ani", QStringLiteral("\u00e9\u20ac")}} << false << QStringList{wrong};
    }

    void passwordOutsideTheCodePageIsRefused()
    {
        QFETCH(Attempts, attempts);
        QFETCH(bool, signedIn);
        QFETCH(QStringList, messages);
        ShellFixture f({SignInUsers});
        registerTestViews(*Form1_zq);
        ModalRobot robot(attempts);
        QCOMPARE(Form1_zq->FormShow(), signedIn);
        QCOMPARE(robot.messages, messages);
        QCOMPARE(f.db.scalar("select count(*) from log_pemakai"), QString(signedIn ? "1" : "0"));
    }

    // A server's or a peer's text with markup is shown as the text it is: no bold, no
    // live link, no image loaded from a local file.
    void untrustedTextIsShownLiterally_data()
    {
        QTest::addColumn<int>("box");
        QTest::newRow("standard error report") << 0;
        QTest::newRow("collected report errors") << 1;
    }

    void untrustedTextIsShownLiterally()
    {
        QFETCH(int, box);
        ShellFixture f;
        const QString text = "<b><font size=7 color=red>Gagal</font></b> <a href=\"http://x.invalid/\">klik</a>"
                             "<img src=\"file:///etc/passwd\">";
        ModalRobot robot({});
        if (box == 0)
            guard::showStandardError(text);
        else
            report::showCollectedErrors({text});
        QCOMPARE(robot.messages.size(), 1);
        QVERIFY2(robot.messages.first().endsWith(text), qPrintable(robot.messages.first()));
        QCOMPARE(robot.messageFormats, QList<Qt::TextFormat>{Qt::PlainText});
    }

    void nullPrivilegeReadsZero()
    {
        ShellFixture f({SignInUsers});
        registerTestViews(*Form1_zq);
        ModalRobot robot(Attempts{{"budi", "b"}});
        QVERIFY(Form1_zq->FormShow());
        QCOMPARE(Form1_zq->masterPrivilege, 0);
        QCOMPARE(Form1_zq->settingPrivilege, 1);
    }

    void unreachableDatabaseEndsStartupWithTheError()
    {
        ShellFixture f({SignInUsers});
        QStringList reported;
        guard::setErrorSink([&](const QString &m) { reported << m; });
        // The connection file names a database that does not exist.
        writeConnectionFile(f.exeDir.path(), f.db.path() + ".nothere");
        Form1_kunci->FormCreate();
        ModalRobot robot(Attempts{{"ani", "rahasia"}});
        QVERIFY(!Form1_zq->FormShow());
        QCOMPARE(Form1_zq->exitCode(), 1);
        QCOMPARE(reported.size(), 1);
        QVERIFY2(reported.first().contains("nothere"), qPrintable(reported.first()));
        guard::setErrorSink({});
    }
};

QTEST_MAIN(ShellSessionTest)
#include "tst_shell_session.moc"
