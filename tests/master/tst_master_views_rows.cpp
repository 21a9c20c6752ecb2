// The maintenance views' rows: each view's navigator path, new rows and the keys the
// database gives them, refresh and re-locate, and what a refused or failed write leaves.
#include "MasterViewChecks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

class MasterViewRowsTest : public QObject {
    Q_OBJECT

private slots:
    // Insert, post, edit, cancel, refresh with re-locate, delete: each view's main path.
    void navigatorMainPath_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("updatable"); // whether the update statement writes the field
        QTest::newRow("users") << 2 << Users << "employees" << "NAMA" << "NAMA" << true;
        QTest::newRow("doctors") << 4 << Doctors << "dokter" << "NAMA" << "NAMA" << false;
        QTest::newRow("clinic units") << 5 << Units << "m_poli" << "POLI" << "ID_POLI" << true;
    }

    void navigatorMainPath()
    {
        QFETCH(int, number);
        QFETCH(QString, seed);
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, key);
        QFETCH(bool, updatable);
        ShellFixture f({seed});
        ViewDriver v(number);
        const auto count = [&](const QString &value) {
            return f.db.scalar(QString("select count(*) from %1 where %2 = '%3'").arg(table, field, value));
        };
        QCOMPARE(v.ds().rowCount(), 3);
        QVERIFY2(!v.type(field, "Tidak"), "browse mode must not accept typing");

        v.press(Nav::Insert);
        QVERIFY(v.inEditMode());
        QCOMPARE(v.ds().state(), fb::DataSet::State::Insert);
        QVERIFY(v.type(field, "Baru"));
        v.press(Nav::Post);
        QCOMPARE(count("Baru"), QString("1")); // committed at once
        QVERIFY2(v.inEditMode(), "Post does not end edit mode");

        v.press(Nav::Edit);
        // A field the update does not write cannot be typed into: the text would be lost.
        QCOMPARE(v.type(field, "Diubah"), updatable);
        v.press(Nav::Cancel);
        QCOMPARE(count("Diubah"), QString("0"));
        QCOMPARE(v.current(field), QString("Baru"));
        QVERIFY2(v.inEditMode(), "Cancel does not end edit mode");

        // Refresh reloads and finds the row it was on again by its key.
        v.ds().last();
        const QString keyBefore = v.current(key);
        const QString valueBefore = v.current(field);
        QCOMPARE(v.ds().rowCount(), 4);
        v.press(Nav::Refresh);
        QVERIFY(!v.inEditMode());
        QVERIFY(v.grid()->rowSelect());
        QCOMPARE(v.current(key), keyBefore);
        QCOMPARE(v.current(field), valueBefore);

        // Delete asks first: the navigator's button, or Ctrl+Delete in the doctors grid.
        v.ds().locate(field, "Baru");
        v.answerDelete(true);
        if (v.view().nav1->isButtonVisible(Nav::Delete))
            v.press(Nav::Delete);
        else
            QVERIFY(v.grid()->deleteCurrentRecord());
        QCOMPARE(count("Baru"), QString("0"));
        QVERIFY(v.errors().isEmpty());
    }

    void refreshOnAnEmptyTable_data()
    {
        QTest::addColumn<int>("number");
        for (int n : {2, 3, 4, 5})
            QTest::addRow("view %d", n) << n;
    }

    void refreshOnAnEmptyTable()
    {
        QFETCH(int, number);
        ShellFixture f;
        ViewDriver v(number);
        QVERIFY(v.view().nav1->button(Nav::Refresh)->isEnabled());
        v.press(Nav::Refresh);
        QVERIFY(v.errors().isEmpty());
        QVERIFY(v.ds().isOpen());
        QCOMPARE(v.ds().rowCount(), 0);
        QVERIFY(!v.inEditMode());
    }

    void deleteRefusedChangesNothing()
    {
        ShellFixture f({Units});
        ViewDriver v(5);
        v.press(Nav::Edit);
        v.press(Nav::Cancel);
        v.answerDelete(false);
        v.press(Nav::Delete);
        QCOMPARE(f.db.scalar("select count(*) from m_poli"), QString("3"));
        QCOMPARE(v.ds().rowCount(), 3);
        QVERIFY2(v.inEditMode(), "a refused delete leaves the grid mode alone");
    }

    void refreshFindsARenamedUserByTheNewName()
    {
        ShellFixture f({Users});
        ViewDriver v(2);
        QVERIFY(v.ds().locate("NAMA", "budi"));
        v.press(Nav::Edit);
        QVERIFY(v.type("NAMA", "zaki"));
        v.press(Nav::Refresh); // posts the changed row first
        QCOMPARE(f.db.scalar("select count(*) from employees where nama = 'zaki'"), QString("1"));
        QCOMPARE(v.ds().currentRow(), 2); // ani, citra, zaki
        QCOMPARE(v.current("NAMA"), QString("zaki"));
    }

    void twoUsersWithOneNameLandOnTheFirst()
    {
        ShellFixture f({QString(Users) + "insert into employees (nama, passwd) values ('budi', 'kedua'); commit;"});
        ViewDriver v(2);
        v.ds().setCurrentRow(2); // ani, budi, budi, citra: the second "budi"
        QCOMPARE(v.current("NAMA"), QString("budi"));
        v.press(Nav::Refresh);
        QCOMPARE(v.ds().currentRow(), 1);
        QCOMPARE(v.current("NAMA"), QString("budi"));
    }

    // The database gives a new unit or user its key; an edit or delete of that row before
    // the next Refresh must reach the stored row, not silently change nothing.
    void newRowWithAssignedKeyIsEditable_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("clinic unit") << 5 << Units << "m_poli" << "POLI";
        QTest::newRow("user") << 2 << Users << "employees" << "NAMA";
    }

    void newRowWithAssignedKeyIsEditable()
    {
        QFETCH(int, number);
        QFETCH(QString, seed);
        QFETCH(QString, table);
        QFETCH(QString, field);
        ShellFixture f({seed});
        ViewDriver v(number);
        const auto count = [&](const QString &value) {
            return f.db.scalar(QString("select count(*) from %1 where %2 = '%3'").arg(table, field, value));
        };
        v.press(Nav::Insert);
        QVERIFY(v.type(field, "Gigi"));
        v.press(Nav::Post);
        QVERIFY(v.inEditMode());
        QCOMPARE(v.current(field), QString("Gigi"));
        v.press(Nav::Edit);
        QVERIFY(v.type(field, "Gigi Anak"));
        v.press(Nav::Post);
        QCOMPARE(count("Gigi Anak"), QString("1"));
        QCOMPARE(count("Gigi"), QString("0"));
        v.answerDelete(true);
        v.press(Nav::Delete);
        QCOMPARE(count("Gigi Anak"), QString("0"));
        QCOMPARE(v.ds().rowCount(), 3);
        QVERIFY(v.errors().isEmpty());
    }

    // A new clinic unit posted by moving to another row learns the key the database gave
    // it at once: an edit right after, before any Refresh, reaches the stored row.
    void newRowPostedByMovingAwayKnowsItsKey()
    {
        ShellFixture f({Units});
        ViewDriver v(5);
        QAbstractItemView *rows = v.grid()->view();
        const auto count = [&](const QString &name) {
            return f.db.scalar(QString("select count(*) from m_poli where poli = '%1'").arg(name));
        };
        v.press(Nav::Insert);
        QVERIFY(v.type("POLI", "Gigi"));
        const int fresh = v.ds().currentRow();
        rows->setCurrentIndex(rows->model()->index(fresh == 0 ? 1 : 0, 0)); // moving away posts it
        QCOMPARE(count("Gigi"), QString("1"));
        QVERIFY(v.ds().locate("POLI", "Gigi"));
        QCOMPARE(v.current("ID_POLI"), f.db.scalar("select id_poli from m_poli where poli = 'Gigi'"));
        v.press(Nav::Edit);
        QVERIFY(v.type("POLI", "Gigi Anak"));
        v.press(Nav::Post);
        QVERIFY2(v.errors().isEmpty(), qPrintable(v.errors().join('\n')));
        QCOMPARE(count("Gigi Anak"), QString("1"));
        QCOMPARE(count("Gigi"), QString("0"));
    }

    // However the new user's row is posted, its key is known at once: the delete right
    // after reaches the stored row, so the deleted user can no longer sign in.
    void newUserSavedByEachRouteCanBeDeleted_data()
    {
        QTest::addColumn<int>("route");
        QTest::newRow("Post") << int(Nav::Post);
        QTest::newRow("Next") << int(Nav::Next);
        QTest::newRow("First") << int(Nav::First);
        QTest::newRow("Insert again") << int(Nav::Insert);
    }

    void newUserSavedByEachRouteCanBeDeleted()
    {
        QFETCH(int, route);
        ShellFixture f({Users});
        ViewDriver v(2);
        v.ds().next(); // a new row in the middle, so that every route moves away from it
        v.press(Nav::Insert);
        QVERIFY(v.type("NAMA", "dewi"));
        QVERIFY(v.type("PASSWD", "rahasia"));
        v.press(Nav::Button(route));
        v.press(Nav::Cancel); // drops the second new row of "Insert again"
        const auto signsIn = [&] {
            return f.db.scalar("select count(*) from employees where nama = 'dewi' and passwd = 'rahasia'");
        };
        QCOMPARE(signsIn(), QString("1"));
        QVERIFY(v.ds().locate("NAMA", "dewi"));
        QCOMPARE(v.current("KODE"), f.db.scalar("select kode from employees where nama = 'dewi'"));
        v.answerDelete(true);
        v.press(Nav::Delete);
        QVERIFY2(v.errors().isEmpty(), qPrintable(v.errors().join('\n')));
        QCOMPARE(signsIn(), QString("0"));
        QCOMPARE(v.ds().rowCount(), 3);
    }

    // A fresh installation has no health-centre record and the view no Insert button:
    // Edit on the empty table starts the record.
    void firstHealthCentreRecordCanBeMade()
    {
        ShellFixture f(QStringList{});
        ViewDriver v(3);
        QVERIFY(v.ds().isEmpty());
        QVERIFY(v.view().nav1->button(Nav::Edit)->isEnabled());
        v.press(Nav::Edit);
        QCOMPARE(v.ds().state(), fb::DataSet::State::Insert);
        QVERIFY(v.type("ID_PUSKESMAS", 1));
        QVERIFY(v.type("NAMA", "Puskesmas Baru"));
        v.press(Nav::Post);
        QVERIFY2(v.errors().isEmpty(), qPrintable(v.errors().join('\n')));
        QCOMPARE(f.db.scalar("select nama from puskesmas where id_puskesmas = 1"), QString("Puskesmas Baru"));
    }

    // Characters the database cannot hold are refused before the post, naming the field,
    // and nothing is stored; the typed text stays for the user to correct.
    void textOutsideTheCodePageIsRefused_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("table");
        QTest::newRow("doctor") << 4 << Doctors << "NAMA" << "dokter";
        QTest::newRow("clinic unit") << 5 << Units << "POLI" << "m_poli";
        QTest::newRow("user") << 2 << Users << "NAMA" << "employees";
    }

    void textOutsideTheCodePageIsRefused()
    {
        QFETCH(int, number);
        QFETCH(QString, seed);
        QFETCH(QString, field);
        QFETCH(QString, table);
        ShellFixture f({seed});
        ViewDriver v(number);
        const QString name = QStringLiteral("dr. \u738B\u533B\u751F \U0001F600");
        v.press(Nav::Insert);
        QVERIFY(v.type(field, name));
        v.press(Nav::Post);
        QCOMPARE(v.errors().size(), 1);
        QVERIFY2(v.errors().first().contains(field) && v.errors().first().contains(QStringLiteral("\u738B")),
                 qPrintable(v.errors().first()));
        QCOMPARE(v.ds().state(), fb::DataSet::State::Insert);
        QCOMPARE(v.current(field), name);
        QCOMPARE(f.db.scalar("select count(*) from " + table), QString("3"));
    }

    // The view learns of the lost connection through a failing Refresh; opened again it
    // shows the database as it is now, with a doctor another workstation added meanwhile.
    void reopenAfterALostConnectionShowsRowsAddedMeanwhile()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        f.db.isql("delete from mon$attachments where mon$attachment_id <> current_connection; commit;");
        v.press(Nav::Refresh);
        QCOMPARE(v.errors().size(), 1);
        f.db.isql("insert into dokter values ('Dewi', '104', 'Mata'); commit;");
        v.reopen();
        QCOMPARE(v.ds().rowCount(), 4);
        QVERIFY(v.ds().locate("NAMA", "Dewi"));
    }

    void newUserSharingANameIsTheRowThatIsEdited()
    {
        ShellFixture f({Users});
        ViewDriver v(2);
        v.press(Nav::Insert);
        QVERIFY(v.type("NAMA", "ani"));
        QVERIFY(v.type("PASSWD", "baru"));
        v.press(Nav::Post);
        v.press(Nav::Edit);
        QVERIFY(v.type("PASSWD", "lagi"));
        v.press(Nav::Post);
        // The older "ani" keeps her password; the new one got the edit.
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani' order by kode rows 1"), QString("a"));
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani' order by kode desc rows 1"),
                 QString("lagi"));
        QVERIFY(v.errors().isEmpty());
    }

    // A half-typed row when the close button is pressed: the question comes, Batal keeps the
    // view and the row, Tidak drops the row and closes as before.
    void halfTypedRowIsAskedAboutOnClose()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        v.press(Nav::Insert);
        QVERIFY(v.type("NAMA", "Setengah"));
        QString asked;
        const auto answerWith = [&](const char *button) {
            QTimer::singleShot(0, [&asked, button] {
                QWidget *box = QApplication::activeModalWidget();
                if (!box)
                    return;
                asked = box->objectName();
                if (auto *answer = box->findChild<QAbstractButton *>(button))
                    answer->click();
            });
        };
        answerWith("saveChangesBatal");
        QCOMPARE(v.close(), QByteArrayList{});
        QCOMPARE(asked, QString("saveChangesBox"));
        QCOMPARE(v.current("NAMA"), QString("Setengah"));
        QVERIFY(v.ds().state() == fb::DataSet::State::Insert);

        asked.clear();
        answerWith("saveChangesTidak");
        QCOMPARE(v.close(), QByteArrayList{"0"});
        QCOMPARE(asked, QString("saveChangesBox"));
        QVERIFY(!dataMaster->db1.isConnected());
        QCOMPARE(f.db.scalar("select count(*) from dokter"), QString("3"));
        v.reopen();
        QCOMPARE(v.ds().rowCount(), 3);
        QVERIFY(!v.ds().locate("NAMA", "Setengah"));
    }

    // What the database refuses is shown with the server's message; the row stays in its
    // editing state and nothing committed is lost.
    void refusedWritesKeepTheRow_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        QTest::newRow("text longer than the column") << "long" << "truncation";
        QTest::newRow("duplicate key") << "duplicate" << "PRIMARY or UNIQUE KEY";
        QTest::newRow("row locked by another user") << "locked" << "update conflicts";
    }

    void refusedWritesKeepTheRow()
    {
        QFETCH(QString, what);
        QFETCH(QString, message);
        ShellFixture f({Doctors});
        OtherUser other(f.db);
        ViewDriver v(4);
        fb::DataSet::State expected = fb::DataSet::State::Insert;
        if (what == "locked") {
            other.hold("update dokter set jabatan = 'Lain' where nama = 'Andi'");
            QVERIFY(v.ds().locate("NAMA", "Andi"));
            v.press(Nav::Edit);
            QVERIFY(v.type("JABATAN", "Bedah"));
            expected = fb::DataSet::State::Edit;
        } else {
            v.press(Nav::Insert);
            QVERIFY(v.type("NAMA", what == "long" ? QString(60, 'x') : QString("Andi")));
        }
        v.press(Nav::Post);
        QCOMPARE(v.errors().size(), 1);
        QVERIFY2(v.errors().first().contains(message, Qt::CaseInsensitive), qPrintable(v.errors().first()));
        QCOMPARE(v.ds().state(), expected);
        QVERIFY(v.inEditMode());
        other.tr.rollback();
        QCOMPARE(f.db.scalar("select count(*) from dokter"), QString("3"));
        QCOMPARE(f.db.scalar("select jabatan from dokter where nama = 'Andi'"), QString("Umum"));
        // The user can cancel and carry on.
        v.press(Nav::Cancel);
        QCOMPARE(v.ds().state(), fb::DataSet::State::Browse);
    }

    void deleteTheDatabaseRefusesKeepsTheRow()
    {
        ShellFixture f({Units, "sql:create exception poli_dipakai 'Poli masih dipakai';\n"
                               "set term ^ ;\n"
                               "create trigger m_poli_bd for m_poli before delete as\n"
                               "begin exception poli_dipakai; end^\n"
                               "set term ; ^\ncommit;\n"});
        ViewDriver v(5);
        const QString name = v.current("POLI");
        v.answerDelete(true);
        v.press(Nav::Delete);
        QCOMPARE(v.errors().size(), 1);
        QVERIFY2(v.errors().first().contains("Poli masih dipakai"), qPrintable(v.errors().first()));
        QCOMPARE(v.ds().rowCount(), 3);
        QCOMPARE(v.current("POLI"), name);
        QCOMPARE(f.db.scalar("select count(*) from m_poli"), QString("3"));
    }

    // The server drops the connection under an open view: the next action reports it, and
    // the view works again after Refresh, or after it is opened anew.
    void connectionKilledUnderAnOpenView()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        QVERIFY(dataMaster->db1.isConnected());
        f.db.isql("delete from mon$attachments where mon$attachment_id <> current_connection; commit;");
        v.press(Nav::Edit);
        QVERIFY(v.type("JABATAN", "Bedah"));
        v.press(Nav::Post);
        QCOMPARE(v.errors().size(), 1);
        QCOMPARE(v.ds().state(), fb::DataSet::State::Edit); // the typed change is still there
        v.press(Nav::Post); // a fresh connection
        QCOMPARE(v.errors().size(), 1);
        QCOMPARE(f.db.scalar("select jabatan from dokter where nama = 'Andi'"), QString("Bedah"));

        f.db.isql("delete from mon$attachments where mon$attachment_id <> current_connection; commit;");
        v.press(Nav::Refresh);
        v.press(Nav::Refresh);
        QVERIFY(v.ds().isOpen());
        QCOMPARE(v.ds().rowCount(), 3);

        f.db.isql("delete from mon$attachments where mon$attachment_id <> current_connection; commit;");
        v.reopen();
        QCOMPARE(v.ds().rowCount(), 3);
        QCOMPARE(v.current("JABATAN"), QString("Bedah"));
    }
};

QTEST_MAIN(MasterViewRowsTest)
#include "tst_master_views_rows.moc"
