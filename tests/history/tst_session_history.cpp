// The session history view against a real server: filters by user and by range, the
// status of sessions without an end, the per-user counts, the menu gate, and databases
// whose session log is missing or of another shape.
#include "ShellFixture.h"

#include "Instances.h"
#include "riwayatsesiu.h"
#include "zqu.h"
#include "zqu111.h"

#include "fb/DataSet.h"
#include "guard/Guard.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSource.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

namespace {

// ani signs in three times (the middle session never got its end), budi twice (once over
// midnight), cici's session is the one this program runs.
const char *const Sessions =
    "sql:insert into log_pemakai values ('L1', 'ani', '2026-03-01 08:00:00', '2026-03-01 10:30:15');\n"
    "insert into log_pemakai values ('L2', 'ani', '2026-03-02 08:00:00', null);\n"
    "insert into log_pemakai values ('L3', 'ani', '2026-03-03 09:00:00', null);\n"
    "insert into log_pemakai values ('L4', 'budi', '2026-03-02 23:59:59', '2026-03-03 00:10:00');\n"
    "insert into log_pemakai values ('L5', 'budi', '2026-03-04 07:00:00', '2026-03-04 07:00:05');\n"
    "insert into log_pemakai values ('L6', 'cici', '2026-02-28 12:00:00', null);\n"
    "insert into employees (nama, passwd, setting) values ('admin', 'a', 1);\n"
    "insert into employees (nama, passwd, setting) values ('kasir', 'k', 0);\n"
    "commit;\n";

const char *const DropLog = "sql:drop procedure proses_logout_pemakai;\n"
                            "drop procedure proses_log_pemakai;\n"
                            "drop table log_pemakai;\n"
                            "commit;\n";

QStringList column(fb::DataSet &ds, const char *field)
{
    QStringList values;
    for (int row = 0; row < ds.rowCount(); ++row)
        values << ds.value(row, ds.fieldIndex(field)).toString().trimmed();
    return values;
}

void setFilter(TForm1_riwayatSesi &view, const QString &user, QDate from, QDate to)
{
    view.cbPemakai->setCurrentIndex(user.isEmpty() ? 0 : view.cbPemakai->findText(user));
    view.dtDari->setDate(from);
    view.dtSampai->setDate(to);
}

struct Shown {
    std::unique_ptr<ShellFixture> fixture;
    std::unique_ptr<TForm1_riwayatSesi> view;
    QStringList errors;
};

std::unique_ptr<Shown> showHistory(const QStringList &sql)
{
    auto shown = std::make_unique<Shown>();
    shown->fixture = std::make_unique<ShellFixture>(sql);
    guard::setErrorSink([s = shown.get()](const QString &m) { s->errors << m; });
    Form111->storageUmum.setValue("log_pemakai", "L6");
    shown->view = std::make_unique<TForm1_riwayatSesi>(nullptr);
    shown->view->FormShow();
    return shown;
}

} // namespace

class SessionHistoryTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { guard::setErrorSink({}); }

    void filtersByUserAndRange_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("sessions");
        QTest::addColumn<QStringList>("counts");
        const QDate feb28(2026, 2, 28), mar1(2026, 3, 1), mar2(2026, 3, 2), mar3(2026, 3, 3), mar4(2026, 3, 4);
        QTest::newRow("everyone, every day, newest first")
            << QString() << feb28 << mar4 << QStringList{"L5", "L3", "L4", "L2", "L1", "L6"}
            << QStringList{"ani=3", "budi=2", "cici=1"};
        QTest::newRow("one user") << "ani" << mar1 << mar3 << QStringList{"L3", "L2", "L1"} << QStringList{"ani=3"};
        QTest::newRow("one day includes a start just before midnight")
            << QString() << mar2 << mar2 << QStringList{"L4", "L2"} << QStringList{"ani=1", "budi=1"};
        QTest::newRow("a session counts on the day it started")
            << "budi" << mar3 << mar3 << QStringList{} << QStringList{};
        QTest::newRow("range turned round shows nothing") << QString() << mar4 << mar1 << QStringList{}
                                                         << QStringList{};
    }

    void filtersByUserAndRange()
    {
        QFETCH(QString, user);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, sessions);
        QFETCH(QStringList, counts);
        auto shown = showHistory({Sessions});
        TForm1_riwayatSesi &view = *shown->view;
        QVERIFY(view.logUsable());
        QCOMPARE(view.cbPemakai->count(), 4); // every user and the three in the log
        setFilter(view, user, from, to);
        QVERIFY2(shown->errors.isEmpty(), qPrintable(shown->errors.join('\n')));
        QCOMPARE(column(view.qSesi(), "LOG_KODE"), sessions);
        QStringList perUser;
        for (int row = 0; row < view.qJumlah().rowCount(); ++row)
            perUser << view.qJumlah().value(row, 0).toString().trimmed() + "="
                           + view.qJumlah().value(row, 1).toString();
        QCOMPARE(perUser, counts);
    }

    void sessionsWithoutAnEndAreToldApart()
    {
        auto shown = showHistory({Sessions});
        TForm1_riwayatSesi &view = *shown->view;
        setFilter(view, {}, QDate(2026, 2, 1), QDate(2026, 3, 31));
        QCOMPARE(column(view.qSesi(), "LOG_KODE"), (QStringList{"L5", "L3", "L4", "L2", "L1", "L6"}));
        QCOMPARE(column(view.qSesi(), "STATUS"),
                 (QStringList{"Selesai", "Terbuka", "Selesai", "Berakhir tanpa catatan", "Selesai", "Sesi ini"}));
        QCOMPARE(column(view.qSesi(), "DURASI"), (QStringList{"0:00:05", "", "0:10:01", "", "2:30:15", ""}));
        QVERIFY(view.gridSesi->isEnabled());
        QVERIFY(view.lblPesan->isHidden());
    }

    void aLogOfAnotherShapeIsSaidAndNothingRead_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        QTest::newRow("no log table") << DropLog << "LOG_PEMAKAI tidak ada";
        QTest::newRow("no end column") << QString(DropLog) + "create table log_pemakai (log_kode varchar(20), "
                                                             "pemakai varchar(40), mulai timestamp);\ncommit;\n"
                                       << "kolom SELESAI tidak ada";
        QTest::newRow("start kept as text") << QString(DropLog) + "create table log_pemakai (log_kode varchar(20), "
                                                                  "pemakai varchar(40), mulai varchar(30), "
                                                                  "selesai timestamp);\ncommit;\n"
                                            << "kolom MULAI bukan timestamp";
    }

    void aLogOfAnotherShapeIsSaidAndNothingRead()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        auto shown = showHistory({sql});
        TForm1_riwayatSesi &view = *shown->view;
        QVERIFY(!view.logUsable());
        QVERIFY(!view.lblPesan->isHidden());
        QVERIFY2(view.lblPesan->text().contains(message), qPrintable(view.lblPesan->text()));
        QVERIFY(shown->errors.isEmpty()); // said in the view, not as an error report
        QVERIFY(!view.qSesi().isOpen());
        QVERIFY(!view.qJumlah().isOpen());
        QVERIFY(!view.gridSesi->isEnabled());
        QVERIFY(!view.cbPemakai->isEnabled());
        view.dtSampai->setDate(view.dtSampai->date().addDays(-1)); // a filter change reads nothing either
        QVERIFY(!view.qSesi().isOpen());
        QVERIFY(shown->errors.isEmpty());
    }

    // The view is hosted by its own command number from the Setting menu, and only for a
    // user with the Setting privilege, like the users view.
    void openedFromTheSettingMenuOnlyWithSetting_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("hosted");
        QTest::newRow("with Setting") << "admin" << "a" << true;
        QTest::newRow("without Setting") << "kasir" << "k" << false;
    }

    void openedFromTheSettingMenuOnlyWithSetting()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, hosted);
        ShellFixture f({Sessions});
        QStringList errors;
        guard::setErrorSink([&](const QString &m) { errors << m; });
        {
            ModalRobot robot(Attempts{{user, password}});
            QVERIFY(Form1_zq->FormShow());
        }
        QTRY_VERIFY(Form1_zq->isHomeViewShown());
        QAction *item = Form1_zq->Setting0->findChild<QAction *>("RiwayatSesi1");
        QVERIFY(item);
        QVERIFY(Form1_zq->Setting0->actions().contains(item));
        if (hosted) {
            item->trigger();
            QTRY_VERIFY(qobject_cast<TForm1_riwayatSesi *>(Form1_zq->currentView()));
            auto *view = qobject_cast<TForm1_riwayatSesi *>(Form1_zq->currentView());
            // This program's own session, written at sign-in, is the newest and open.
            QVERIFY(view->qSesi().isOpen());
            QCOMPARE(view->qSesi().value(0, view->qSesi().fieldIndex("PEMAKAI")).toString(), user);
            QCOMPARE(view->qSesi().value(0, view->qSesi().fieldIndex("STATUS")).toString(), QString("Sesi ini"));
            view->btn_close->click();
            QTRY_VERIFY(Form1_zq->isHomeViewShown());
        } else {
            // The menu is closed to this user; the same number through the pipe is refused
            // on the spot and nothing waits to be applied.
            QVERIFY(!Form1_zq->Setting0->menuAction()->isEnabled());
            Form1_zq->PipeServer1PipeMessage("42");
            QVERIFY(!Form1_zq->hasPendingCommand());
            QVERIFY(Form1_zq->isHomeViewShown());
        }
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }
};

QTEST_MAIN(SessionHistoryTest)
#include "tst_session_history.moc"
