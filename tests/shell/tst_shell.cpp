// The main window's logic in-process: command table, view hosting, menu gating, closing,
// sign-in and the session log, against a real server.
#include "ShellFixture.h"
#include "zqULogin.h"

#include "CommandTable.h"
#include "Instances.h"
#include "ModuleView.h"
#include "kunciu.h"
#include "pembuka.h"
#include "zqu.h"
#include "zqu111.h"

#include "guard/Guard.h"
#include "report/ErrorReport.h"
#include "SignIn.h"
#include "pipes/PipeClient.h"
#include "pipes/PipeServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QEventLoop>
#include <QFrame>
#include <QMenu>
#include <QMessageBox>
#include <QTcpServer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A stand-in module view that says which command made it.
class NumberedView : public ModuleView {
public:
    NumberedView(int number, QWidget *owner)
        : ModuleView(owner)
    {
        setObjectName(QString("view%1").arg(number));
    }
    void FormShow() override { ++shown; }
    int shown = 0;
};

void registerTestViews(TForm1_zq &window)
{
    window.setViewFactory(0, [](QWidget *owner) { return new TForm1_pembuka(owner); });
    for (int n = 1; n <= 5; ++n)
        window.setViewFactory(n, [n](QWidget *owner) { return new NumberedView(n, owner); });
}

// What a successful sign-in leaves on the main window.
void signInAs(int master, int setting)
{
    Form1_zq->signedIn = true;
    Form1_zq->masterPrivilege = master;
    Form1_zq->settingPrivilege = setting;
}

struct MenuState {
    bool master, setting, help;
    bool operator==(const MenuState &) const = default;
};
MenuState menuState()
{
    return {Form1_zq->MasterData0->menuAction()->isEnabled(), Form1_zq->Setting0->menuAction()->isEnabled(),
            Form1_zq->Help0->menuAction()->isEnabled()};
}

// Runs body from inside a running event loop, as every handler of the program runs.
void insideEventLoop(const std::function<void()> &body)
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        body();
        loop.quit();
    });
    loop.exec();
}

// Ways a handler waits in a loop of its own while the pipe keeps delivering.
enum class Wait { Dialog, MessageBox, BareLoop };

void waitInModalLoop(Wait kind, QWidget *parent, int forMs)
{
    if (kind == Wait::BareLoop) {
        QEventLoop loop;
        QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
        loop.exec();
        return;
    }
    std::unique_ptr<QDialog> dialog;
    if (kind == Wait::Dialog)
        dialog = std::make_unique<QDialog>(parent);
    else
        dialog = std::make_unique<QMessageBox>(QMessageBox::Critical, "TARVEN", "Delete record?",
                                               QMessageBox::Ok, parent);
    QTimer::singleShot(forMs, dialog.get(), [d = dialog.get()] { d->done(QDialog::Rejected); });
    dialog->exec();
}

QString hostedName() { return Form1_zq->currentView() ? Form1_zq->currentView()->objectName() : QString(); }

const char *const SignInUsers =
    "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'rahasia', 1, 0);\n"
    "insert into employees (nama, passwd, master, setting) values ('budi', 'b', null, 1);\n"
    // cici's password was set as a two-character non-Latin one: two substitution bytes.
    "insert into employees (nama, passwd, master, setting) values ('cici', ascii_char(26) || ascii_char(26), 1, 1);\n"
    "commit;\n";

} // namespace

class ShellTest : public QObject {
    Q_OBJECT

private slots:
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
        Form1_zq->PipeServer1PipeMessage("0");
        // Privileges change behind the menus' back; only a re-gate shows it.
        Form1_zq->masterPrivilege = 1;
        Form1_zq->PipeServer1PipeMessage(message);
        QCOMPARE(hostedName(), expectedView);
        const bool home = expectedView == "Form1_pembuka";
        QCOMPARE(Form1_zq->MasterData0->menuAction()->isEnabled(), regated && home);
    }

    // Any process of the account may write to the pipe; it opens no more than the signed-in
    // user's menus would. A refused number changes neither the view nor the menus and is
    // logged with its reason.
    void pipeOpensOnlyWhatTheMenusOpen_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("master");
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("refusal"); // empty: carried out
        const QString early = "nobody has signed in";
        for (int n : {0, 1, 2, 3, 39, -1})
            QTest::newRow(qPrintable(QString("%1 before sign-in").arg(n))) << false << 1 << 1 << n << early;
        QTest::newRow("2 without Setting") << true << 1 << 0 << 2 << "Setting";
        QTest::newRow("2 with Setting") << true << 0 << 1 << 2 << "";
        QTest::newRow("2 with Setting 2") << true << 1 << 2 << 2 << "Setting";
        for (int n : {3, 4, 5}) {
            QTest::newRow(qPrintable(QString("%1 without Master Data").arg(n))) << true << 0 << 1 << n << "Master Data";
            QTest::newRow(qPrintable(QString("%1 with Master Data").arg(n))) << true << 1 << 0 << n << "";
        }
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
        const QString expected = number == 0 || number > 5 ? QString("Form1_pembuka") : QString("view%1").arg(number);
        QCOMPARE(hostedName(), expected);
        QVERIFY(!(menuState() == marker));
    }

    void menuGating_data()
    {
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
        QCOMPARE(Form1_zq->Help0->menuAction()->isEnabled(), home);
        QVERIFY(Form1_zq->File1->menuAction()->isEnabled());
        QVERIFY(Form1_zq->N1->isEnabled());
    }

    void menusAndActions()
    {
        ShellFixture f;
        QCOMPARE(Form1_zq->action("MasterDokter")->data().toInt(), 4);
        QCOMPARE(Form1_zq->action("MasterProdusen")->text(), QString("Master &Produsen Obat"));
        QCOMPARE(Form1_zq->action("MasterRawat")->property("category").toString(), QString("MasterData"));
        QStringList hidden;
        for (QAction *a : Form1_zq->MasterData0->actions())
            if (!a->isVisible())
                hidden << a->objectName();
        QCOMPARE(hidden, QStringList({"N9", "FeeRawat1", "ServisdanEmbalase1"}));
        QAction *produsen = Form1_zq->MasterData0->findChild<QAction *>("MasterProdusen1");
        QVERIFY(produsen == nullptr || produsen->text() == "Master &Produsen");
    }

    void eachCommandMakesANewView()
    {
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(1, 0);
        Form1_zq->PipeServer1PipeMessage("3");
        QPointer<QWidget> first = Form1_zq->currentView();
        QCOMPARE(static_cast<NumberedView *>(first.data())->shown, 1);
        Form1_zq->PipeServer1PipeMessage("3");
        QVERIFY(first.isNull()); // the old view was destroyed
        QCOMPARE(hostedName(), QString("view3"));
        QCOMPARE(static_cast<NumberedView *>(Form1_zq->currentView())->shown, 1);
        QCOMPARE(Form1_zq->currentView()->parentWidget(), Form1_zq->panelUtama);
    }

    void commandsThroughThePipeArriveInOrder()
    {
        ShellFixture f;
        registerTestViews(*Form1_zq);
        signInAs(1, 0);
        pipes::PipeClient client;
        client.setPipeName("pipeZQ");
        QVERIFY(client.connectToPipe(2000));
        QVERIFY(client.write(commandMessage(3)));
        QVERIFY(client.write(commandMessage(4)));
        QTRY_COMPARE(hostedName(), QString("view4"));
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
        for (int i = 0; i < 10000; ++i)
            client.write(commandMessage(1 + i % 5));
        client.write(QByteArray("garbage\x01\xff"));
        client.write(QByteArray());
        client.write(QByteArray(70 * 1024, '7')); // over the pipe's limit: dropped
        client.write(commandMessage(4));
        client.write(QByteArray("x"));
        client.flush();
        QTRY_COMPARE_WITH_TIMEOUT(hostedName(), QString("view4"), 30000);
        QTest::qWait(200);
        QCOMPARE(hostedName(), QString("view4"));
        QVERIFY(Form1_zq->PipeServer1->isActive());
    }

    void commandsDuringAModalLoopWaitForItsEnd_data()
    {
        QTest::addColumn<int>("wait");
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
        Form1_zq->PipeServer1PipeMessage("3");
        QPointer<QWidget> view = Form1_zq->currentView();
        bool aliveAfterLoop = false;
        insideEventLoop([&] {
            QTimer::singleShot(10, Form1_zq, [] {
                for (const char *m : {"0", "4", "x", "5", "2", "17"})
                    Form1_zq->PipeServer1PipeMessage(m);
            });
            waitInModalLoop(Wait(wait), view, 300);
            aliveAfterLoop = !view.isNull() && Form1_zq->currentView() == view;
        });
        QVERIFY2(aliveAfterLoop, "the view was destroyed under its own handler");
        QTRY_COMPARE(hostedName(), QString("view2"));
        QVERIFY(!Form1_zq->hasPendingCommand());
        QVERIFY(!Form1_zq->MasterData0->menuAction()->isEnabled());

        // Back home the same way: the last one, 0, re-enables the menus.
        insideEventLoop([&] {
            QTimer::singleShot(10, Form1_zq, [] {
                Form1_zq->PipeServer1PipeMessage("4");
                Form1_zq->PipeServer1PipeMessage("0");
            });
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
            for (int i = 0; i < 500; ++i)
                Form1_zq->PipeServer1PipeMessage(QByteArray::number(1 + i % 5));
            Form1_zq->PipeServer1PipeMessage("3");
            Form1_zq->PipeServer1PipeMessage("40"); // no view here: changes nothing
        });
        QTRY_COMPARE(hostedName(), QString("view3"));
        QCOMPARE(built, QStringList{"3"});
    }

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

QTEST_MAIN(ShellTest)
#include "tst_shell.moc"
