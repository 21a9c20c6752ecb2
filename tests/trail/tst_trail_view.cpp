// The "Jejak Perubahan" view against a real server: its filters by user, table, key text and
// range of days, newest first; the row limit; the Setting gate of its menu item; databases
// whose trail table is missing or of another shape.
#include "ShellFixture.h"
#include "TrailScripts.h"

#include "Instances.h"
#include "widgets/ReadRowsModel.h"
#include "jejakperubahanu.h"
#include "zqu.h"

#include "guard/Guard.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

namespace {

const char *const Entries =
    "sql:insert into employees (nama, passwd, setting) values ('admin', 'a', 1);\n"
    "insert into employees (nama, passwd, setting) values ('kasir', 'k', 0);\n"
    "commit;\n"
    // what the fixture's own inserts left in the trail is not the subject
    "delete from jejak_perubahan;\n"
    "insert into jejak_perubahan values (1, '2026-03-01 08:00:00', 'admin', 'ws1', 'DOKTER', 'dr. Ani', 'UBAH', "
    "'NIP', '1', '2', null);\n"
    "insert into jejak_perubahan values (2, '2026-03-02 23:59:59', 'kasir', 'ws2', 'M_POLI', '7', 'UBAH', 'POLI', "
    "'Umum', 'KIA', null);\n"
    "insert into jejak_perubahan values (3, '2026-03-03 00:00:00', 'admin', 'ws1', 'EMPLOYEES', '12', 'UBAH', "
    "'MASTER', '0', '1', null);\n"
    "insert into jejak_perubahan values (4, '2026-03-03 00:00:00', 'admin', 'ws1', 'EMPLOYEES', '2', 'UBAH', "
    "'SETTING', '0', '1', '10.0.0.5/4711');\n"
    "commit;\n";

const char *const OtherShape = "sql:create table jejak_perubahan (id integer, waktu date, pemakai varchar(10));\n"
                               "commit;\n";

// The entries' numbers, as read (the last column).
QStringList ids(const widgets::ReadRowsModel &entries)
{
    QStringList values;
    for (const QVariantList &row : entries.rows())
        values << row.last().toString();
    return values;
}

struct Shown {
    std::unique_ptr<ShellFixture> fixture;
    std::unique_ptr<TForm1_jejakPerubahan> view;
    QStringList errors;
};

std::unique_ptr<Shown> showTrail(const QStringList &sql)
{
    auto shown = std::make_unique<Shown>();
    shown->fixture = std::make_unique<ShellFixture>(sql);
    guard::setErrorSink([s = shown.get()](const QString &m) { s->errors << m; });
    shown->view = std::make_unique<TForm1_jejakPerubahan>(nullptr);
    shown->view->FormShow();
    if (!QTest::qWaitFor([&] { return !shown->view->isReading(); }, 30000))
        qWarning("the change trail is still reading");
    return shown;
}

} // namespace

class TrailViewTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { guard::setErrorSink({}); }

    void filters_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QStringList>("expected");
        const QDate mar1(2026, 3, 1), mar2(2026, 3, 2), mar3(2026, 3, 3);
        QTest::newRow("everything, newest first") << "" << "" << "" << mar1 << mar3 << QStringList{"4", "3", "2", "1"};
        QTest::newRow("one user") << "admin" << "" << "" << mar1 << mar3 << QStringList{"4", "3", "1"};
        QTest::newRow("one table") << "" << "EMPLOYEES" << "" << mar1 << mar3 << QStringList{"4", "3"};
        QTest::newRow("key text, any case, part of the key") << "" << "" << "ANI" << mar1 << mar3 << QStringList{"1"};
        QTest::newRow("key text is a part, not a pattern") << "" << "" << "%" << mar1 << mar3 << QStringList{};
        QTest::newRow("a day includes its last second") << "" << "" << "" << mar2 << mar2 << QStringList{"2"};
        QTest::newRow("all together") << "admin" << "EMPLOYEES" << "2" << mar3 << mar3 << QStringList{"4", "3"};
        QTest::newRow("range turned round") << "" << "" << "" << mar3 << mar1 << QStringList{};
        // Longer than any key the trail keeps: nothing, and no complaint about its length.
        QTest::newRow("key text longer than any key") << "" << "" << QString(61, '2') << mar1 << mar3 << QStringList{};
    }

    void filters()
    {
        QFETCH(QString, user);
        QFETCH(QString, table);
        QFETCH(QString, key);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(QStringList, expected);
        auto shown = showTrail({Entries});
        TForm1_jejakPerubahan &view = *shown->view;
        QVERIFY(view.trailUsable());
        view.cbPemakai->setCurrentIndex(user.isEmpty() ? 0 : view.cbPemakai->findText(user));
        view.cbTabel->setCurrentIndex(table.isEmpty() ? 0 : view.cbTabel->findData(table));
        view.edKunci->setText(key); // read as it is typed, without Enter
        view.dtDari->setDate(from);
        view.dtSampai->setDate(to);
        // Each change of a filter asked for a read; the last one's rows are shown.
        QTRY_VERIFY(!view.isReading());
        QCOMPARE(ids(view.entries()), expected);
        QVERIFY(view.lblPesan->isHidden());
        QVERIFY2(shown->errors.isEmpty(), qPrintable(shown->errors.join('\n')));
    }

    // A user's entry names the user beside the number (a user the trail does not know keeps
    // the number alone); the address the server saw is a column of its own.
    void userEntriesNameTheUser()
    {
        auto shown = showTrail({Entries});
        TForm1_jejakPerubahan &view = *shown->view;
        view.dtDari->setDate(QDate(2026, 3, 3));
        view.dtSampai->setDate(QDate(2026, 3, 3));
        QTRY_VERIFY(!view.isReading());
        QCOMPARE(view.entries().rowCount(), 2);
        const QVariantList newest = view.entries().rows().at(0);
        QCOMPARE(newest.at(5).toString() + '|' + newest.at(3).toString(), QStringLiteral("2 (kasir)|10.0.0.5/4711"));
        QCOMPARE(view.entries().rows().at(1).at(5).toString(), QStringLiteral("12"));
    }

    // Every filter box is wide enough to show what is typed in it, and the view fits the main
    // window's designed work area, so opening it never widens the window.
    void filterBoxesShowWhatIsTypedWithinTheDesignedWidth()
    {
        auto shown = showTrail({Entries});
        TForm1_jejakPerubahan &view = *shown->view;
        QVERIFY2(view.minimumSizeHint().width() <= TForm1_zq::clientWidth,
                 qPrintable(QString::number(view.minimumSizeHint().width())));
        view.resize(TForm1_zq::clientWidth, TForm1_zq::clientHeight);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QFontMetrics metrics(view.edKunci->font());
        QVERIFY2(view.edKunci->width() >= metrics.horizontalAdvance(QStringLiteral("dr. Ani Suryani")),
                 qPrintable(QString::number(view.edKunci->width())));
        QVERIFY(view.cbPemakai->width() >= metrics.horizontalAdvance(QStringLiteral("(semua pemakai)")));
        QVERIFY(view.cbTabel->width() >= metrics.horizontalAdvance(QStringLiteral("(semua tabel)")));
        QVERIFY(view.dtDari->width() >= metrics.horizontalAdvance(QStringLiteral("31/12/2026")));
    }

    // The clerk changes the range before the view's opening read has come back: what is
    // shown in the end is what the boxes say.
    void aFilterChangedWhileOpeningIsRead()
    {
        ShellFixture fixture({Entries});
        TForm1_jejakPerubahan view(nullptr);
        view.FormShow();
        QVERIFY(view.isReading());
        view.dtDari->setDate(QDate(2026, 3, 1));
        view.dtSampai->setDate(QDate(2026, 3, 3));
        QTRY_VERIFY(view.trailUsable());
        QTRY_VERIFY(!view.isReading());
        QCOMPARE(ids(view.entries()), (QStringList{"4", "3", "2", "1"}));
    }

    // More entries than the view reads: the newest ones, and a note saying how to see older.
    void rowLimitShowsNewestAndSaysSo()
    {
        auto shown = showTrail({Entries, "sql:set term ^ ;\n"
                                         "execute block as declare i integer = 0; begin "
                                         "while (i < 1005) do begin "
                                         "insert into jejak_perubahan values (100 + :i, current_timestamp, 'admin', "
                                         "'ws', 'DOKTER', 'x', 'UBAH', 'NIP', null, :i, null); i = i + 1; end end^\n"
                                         "set term ; ^\ncommit;\n"});
        TForm1_jejakPerubahan &view = *shown->view;
        QTRY_VERIFY(!view.isReading());
        QCOMPARE(view.entries().rowCount(), 1000);
        QCOMPARE(ids(view.entries()).first(), QStringLiteral("1104"));
        QVERIFY(view.lblPesan->isVisibleTo(&view));
        QVERIFY(view.lblPesan->text().contains("1000"));
    }

    void missingOrOtherShapeIsNamed_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        QTest::newRow("missing") << DropTrail << "tarven-dbsetup upgrade";
        QTest::newRow("other shape") << QString(DropTrail) + QString(OtherShape).mid(4) << "berbentuk lain";
        QTest::newRow("older, without the address")
            << QString(DropTrail) +
                   "create table jejak_perubahan (id bigint not null primary key, waktu timestamp not null, "
                   "pemakai varchar(40), workstation varchar(255), tabel varchar(31) not null, kunci varchar(60) not null, "
                   "aksi varchar(10) not null, kolom varchar(31) not null, nilai_lama varchar(100), nilai_baru varchar(100));\n"
                   "commit;\n"
            << "versi modul yang lebih lama";
    }

    void missingOrOtherShapeIsNamed()
    {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        auto shown = showTrail({sql});
        TForm1_jejakPerubahan &view = *shown->view;
        QVERIFY(!view.trailUsable());
        QVERIFY2(view.lblPesan->text().contains(named), qPrintable(view.lblPesan->text()));
        QVERIFY(!view.gridJejak->isEnabled());
        QVERIFY(!view.isReading());
        QCOMPARE(view.entries().rowCount(), 0);
        QVERIFY2(shown->errors.isEmpty(), qPrintable(shown->errors.join('\n')));
    }

    // The menu item is there for a user with the Setting privilege and opens the view; for one
    // without, the menu is closed and the number through the pipe is refused.
    void gatedBySettingPrivilege_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("hosted");
        QTest::newRow("with Setting") << "admin" << "a" << true;
        QTest::newRow("without Setting") << "kasir" << "k" << false;
    }

    void gatedBySettingPrivilege()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, hosted);
        ShellFixture f({Entries});
        {
            ModalRobot robot(Attempts{{user, password}});
            QVERIFY(Form1_zq->FormShow());
        }
        QTRY_VERIFY(Form1_zq->isHomeViewShown());
        QAction *item = Form1_zq->Setting0->findChild<QAction *>("JejakPerubahan1");
        QVERIFY(item);
        if (hosted) {
            item->trigger();
            QTRY_VERIFY(qobject_cast<TForm1_jejakPerubahan *>(Form1_zq->currentView()));
            auto *view = qobject_cast<TForm1_jejakPerubahan *>(Form1_zq->currentView());
            // The entries are older than the first range (30 days up to today): a read that
            // ended well shows none and no note.
            QTRY_VERIFY(!view->isReading());
            QCOMPARE(view->entries().rowCount(), 0);
            QVERIFY(view->lblPesan->isHidden());
            view->btn_close->click();
            QTRY_VERIFY(Form1_zq->isHomeViewShown());
        } else {
            QVERIFY(!Form1_zq->Setting0->menuAction()->isEnabled());
            Form1_zq->PipeServer1PipeMessage("43");
            QVERIFY(!Form1_zq->hasPendingCommand());
            QVERIFY(Form1_zq->isHomeViewShown());
        }
    }
};

QTEST_MAIN(TrailViewTest)
#include "tst_trail_view.moc"
