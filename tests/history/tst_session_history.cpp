// The session history view against a real server: filters by user and by range, the
// status of sessions without an end, the per-user counts, the menu gate, and databases
// whose session log is missing or of another shape.
#include "ShellFixture.h"

#include "Instances.h"
#include "riwayatsesiu.h"
#include "zqu.h"
#include "zqu111.h"

#include "guard/Guard.h"
#include "widgets/ReadRowsModel.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTableView>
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

QStringList column(const widgets::ReadRowsModel &rows, int field)
{
    QStringList values;
    for (const QVariantList &row : rows.rows())
        values << row.value(field).toString().trimmed();
    return values;
}

// Sets the filter as a person would, box by box (each change reads again), and waits for
// what the last one read.
bool setFilter(TForm1_riwayatSesi &view, const QString &user, QDate from, QDate to)
{
    view.cbPemakai->setCurrentIndex(user.isEmpty() ? 0 : view.cbPemakai->findText(user));
    view.dtDari->setDate(from);
    view.dtSampai->setDate(to);
    return QTest::qWaitFor([&] { return !view.isReading(); }, 30000);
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
    if (!QTest::qWaitFor([&] { return !shown->view->isReading(); }, 30000))
        qWarning("the session history is still reading");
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
        QVERIFY(setFilter(view, user, from, to));
        QVERIFY2(shown->errors.isEmpty(), qPrintable(shown->errors.join('\n')));
        QVERIFY2(view.lblPesan->isHidden(), qPrintable(view.lblPesan->text()));
        QCOMPARE(column(view.sessions(), LogKode), sessions);
        QStringList perUser;
        for (const QVariantList &row : view.counts().rows())
            perUser << row.value(0).toString().trimmed() + "=" + row.value(1).toString();
        QCOMPARE(perUser, counts);
    }

    void sessionsWithoutAnEndAreToldApart()
    {
        auto shown = showHistory({Sessions});
        TForm1_riwayatSesi &view = *shown->view;
        QVERIFY(setFilter(view, {}, QDate(2026, 2, 1), QDate(2026, 3, 31)));
        QCOMPARE(column(view.sessions(), LogKode), (QStringList{"L5", "L3", "L4", "L2", "L1", "L6"}));
        QCOMPARE(column(view.sessions(), Status),
                 (QStringList{"Selesai", "Terbuka", "Selesai", "Berakhir tanpa catatan", "Selesai", "Sesi ini"}));
        QCOMPARE(column(view.sessions(), Durasi), (QStringList{"0:00:05", "", "0:10:01", "", "2:30:15", ""}));
        QVERIFY(view.gridSesi->isEnabled());
        QVERIFY(view.lblPesan->isHidden());
    }

    // A log of years: the newest sessions are shown, up to the limit, and the view says so;
    // the counts still count every session of the range.
    void aLongLogShowsTheNewestAndCountsAll()
    {
        const int many = SessionHistoryReading::RowLimit + 5;
        QString sql = QStringLiteral("sql:");
        for (int i = 0; i < many; ++i)
            sql += QStringLiteral("insert into log_pemakai values ('M%1', '%2', '%3', null);\n")
                       .arg(i, 5, 10, QChar('0'))
                       .arg(i % 2 == 0 ? "ani" : "budi")
                       .arg(QDateTime(QDate(2026, 3, 1), QTime(8, 0)).addSecs(60 * i).toString(Qt::ISODate).replace('T', ' '));
        auto shown = showHistory({sql + "commit;\n"});
        TForm1_riwayatSesi &view = *shown->view;
        QVERIFY(setFilter(view, {}, QDate(2026, 3, 1), QDate(2026, 3, 2)));
        QCOMPARE(view.sessions().rowCount(), SessionHistoryReading::RowLimit);
        QCOMPARE(view.sessions().rows().first().value(LogKode).toString(), QStringLiteral("M%1").arg(many - 1, 5, 10, QChar('0')));
        QCOMPARE(view.counts().rowCount(), 2);
        QCOMPARE(view.counts().rows().at(0).value(1).toInt() + view.counts().rows().at(1).value(1).toInt(), many);
        QVERIFY(!view.lblPesan->isHidden());
        QVERIFY2(view.lblPesan->text().contains("1000 sesi terbaru"), qPrintable(view.lblPesan->text()));
        QCOMPARE(view.cbPemakai->count(), 3); // every user, ani and budi, read beside the rows
        QVERIFY2(shown->errors.isEmpty(), qPrintable(shown->errors.join('\n')));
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
        QVERIFY(!view.isReading());
        QCOMPARE(view.sessions().rowCount(), 0);
        QCOMPARE(view.counts().rowCount(), 0);
        QVERIFY(!view.gridSesi->isEnabled());
        QVERIFY(!view.cbPemakai->isEnabled());
        view.dtSampai->setDate(view.dtSampai->date().addDays(-1)); // a filter change reads nothing either
        QVERIFY(!view.isReading());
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
            QTRY_VERIFY_WITH_TIMEOUT(view->sessions().rowCount() > 0, 30000);
            QCOMPARE(view->sessions().rows().at(0).value(Pemakai).toString(), user);
            QCOMPARE(view->sessions().rows().at(0).value(Status).toString(), QString("Sesi ini"));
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
