// The maintenance views against a real server: the navigator's actions through each view,
// the grid modes, re-location after Refresh and the errors the database raises.
#include "ShellFixture.h"
#include "ViewDriver.h"

#include "Instances.h"
#include "dmMaster.h"

#include "fb/DataSet.h"
#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/Transaction.h"
#include "widgets/DBVerticalGrid.h"
#include "widgets/DataSetTableModel.h"
#include "widgets/GridTableView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using Nav = widgets::DBNavigator;

namespace {

const char *const Doctors = "sql:insert into dokter values ('Andi', '101', 'Umum');\n"
                            "insert into dokter values ('Budi', '102', 'Gigi');\n"
                            "insert into dokter values ('Citra', '103', 'Anak');\n"
                            "commit;\n";
const char *const Units = "sql:insert into m_poli (id_poli, poli) values (0, 'Umum');\n"
                          "insert into m_poli (id_poli, poli) values (0, 'Anak');\n"
                          "insert into m_poli (id_poli, poli) values (0, 'Mata');\n"
                          "commit;\n";
const char *const Users = "sql:insert into employees (nama, passwd, master, setting) values ('ani', 'a', 1, 1);\n"
                          "insert into employees (nama, passwd, master, setting) values ('budi', 'b', 0, 0);\n"
                          "insert into employees (nama, passwd, master, setting) values ('citra', 'c', 0, 0);\n"
                          "commit;\n";
const char *const Centres =
    "sql:insert into puskesmas values (1, 'Sukamaju', 'Desa A', 'Kec A', 'Kota A', 'Prop A', 1);\n"
    "insert into puskesmas values (2, 'Sukasari', 'Desa B', 'Kec B', 'Kota B', 'Prop B', 0);\n"
    "commit;\n";

QString buttonMask(const Nav &nav)
{
    QString mask;
    for (int i = 0; i < Nav::ButtonCount; ++i)
        mask += nav.isButtonVisible(Nav::Button(i)) ? '1' : '0';
    return mask;
}

// Another user of the database holding an uncommitted change of one row.
struct OtherUser {
    explicit OtherUser(const TestDatabase &tdb)
        : tr(db, fb::TransactionParams::fromKeywords({"write", "nowait", "concurrency"})), q(db, tr)
    {
        db.setDatabaseName(tdb.connectionString());
        db.setUserName(TestDatabase::user());
        db.setPassword(TestDatabase::password());
    }
    void hold(const QString &update)
    {
        q.setSql(update);
        q.execute();
    }
    fb::Database db;
    fb::Transaction tr;
    fb::Query q;
};

// Types into whatever has the keyboard focus, one key at a time, as a person would (the
// first key in a grid opens the cell editor, which takes the rest).
void typeIntoFocus(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
}

// Shows the view's window as the active one, so the keyboard reaches it.
bool activate(MaintenanceView &view)
{
    view.activateWindow();
    return QTest::qWaitForWindowActive(&view);
}

} // namespace

class MasterViewsTest : public QObject {
    Q_OBJECT

private slots:
    void layoutOfEachView_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<bool>("searchPanel");
        QTest::addColumn<bool>("flat");
        QTest::newRow("users") << 2 << " ->> Pemakai" << "1111111111" << false << true;
        QTest::newRow("health centres") << 3 << " ->> MASTER PUSKESMAS" << "0000001111" << false << false;
        QTest::newRow("doctors") << 4 << " ->> Dokter" << "0000101111" << true << false;
        QTest::newRow("clinic units") << 5 << " ->> Master Poli" << "0000111111" << true << false;
    }

    void layoutOfEachView()
    {
        QFETCH(int, number);
        QFETCH(QString, caption);
        QFETCH(QString, buttons);
        QFETCH(bool, searchPanel);
        QFETCH(bool, flat);
        ShellFixture f;
        ViewDriver v(number);
        MaintenanceView &view = v.view();
        QCOMPARE(view.JvLabel2->text(), caption);
        QCOMPARE(view.JvLabel2->font().pixelSize(), 21);
        QVERIFY(view.JvLabel2->font().bold());
        QCOMPARE(view.JvPanel2->height(), 70);
        QCOMPARE(view.panelMenu->width(), 70);
        QCOMPARE(view.btn_close->size(), QSize(64, 64));
        QCOMPARE(view.btn_close->toolTip(), QString("close"));
        QCOMPARE(view.btn_close->cursor().shape(), Qt::PointingHandCursor);
        // The close button sits at the bottom of its column.
        QVERIFY(view.btn_close->geometry().bottom() > view.panelMenu->height() - 10);
        QCOMPARE(view.nav1->height(), 25);
        QVERIFY(view.nav1->geometry().bottom() >= view.panelUtama1->height() - 1);
        QCOMPARE(buttonMask(*view.nav1), buttons);
        QCOMPARE(view.nav1->isFlat(), flat);
        if (v.grid()) {
            QCOMPARE(v.grid()->isSearchPanelVisible(), searchPanel);
            QVERIFY(!v.inEditMode()); // browse mode at creation
            QVERIFY(v.grid()->rowSelect());
        } else {
            QVERIFY(v.inEditMode()); // the vertical grid accepts typing at once
        }
        QVERIFY(v.ds().isOpen());
        QVERIFY(v.errors().isEmpty());
    }

    void usersGridColumns()
    {
        ShellFixture f({Users});
        ViewDriver v(2);
        widgets::DataSetTableModel *m = v.grid()->model();
        QStringList titles;
        for (int c = 0; c < m->columnCount(); ++c)
            titles << m->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"NAMA", "PASSWD", "MASTER", "BARANG", "BOX", "MANAJER", "PEMBELIAN",
                                      "PENJUALAN", "KEUANGAN", "LAPORAN", "SETTING"}));
        // The password is not drawn as typed; flags are check boxes, an empty one grayed.
        QVERIFY(!m->index(0, 1).data().toString().contains("a"));
        QCOMPARE(m->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(m->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(m->index(0, 3).data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    }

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

    // The key column is not written by an update: the row keeps its stored key.
    void keyIsReadOnlyWhileEditing_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("seed");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("newKey");
        QTest::addColumn<QString>("other");
        QTest::addColumn<QString>("query");
        QTest::newRow("doctor") << 4 << Doctors << "NAMA" << "Andika" << "NIP"
                                << "select nama from dokter where nip = '909'";
        QTest::newRow("health centre") << 3 << Centres << "ID_PUSKESMAS" << "77" << "NAMA"
                                       << "select id_puskesmas from puskesmas where nama = '909'";
    }

    void keyIsReadOnlyWhileEditing()
    {
        QFETCH(int, number);
        QFETCH(QString, seed);
        QFETCH(QString, key);
        QFETCH(QString, newKey);
        QFETCH(QString, other);
        QFETCH(QString, query);
        ShellFixture f({seed});
        ViewDriver v(number);
        const QString oldKey = v.current(key);
        v.press(Nav::Edit);
        QVERIFY2(!v.type(key, newKey), "the update statement does not write the key");
        QVERIFY(v.type(other, "909"));
        v.press(Nav::Post);
        QVERIFY(v.errors().isEmpty());
        QCOMPARE(f.db.scalar(query), oldKey);
        QCOMPARE(v.current(key), oldKey); // re-read after the post
    }

    void healthCentreVerticalGrid()
    {
        ShellFixture f({Centres});
        ViewDriver v(3);
        QCOMPARE(v.current("ID_PUSKESMAS"), QString("1"));
        // Editing is on from the start: typing goes straight into the record.
        QVERIFY(v.type("KOTA", "Bandung"));
        QVERIFY(v.tick("ADL_AKTIF", false));
        v.press(Nav::Post);
        QCOMPARE(f.db.scalar("select kota || adl_aktif from puskesmas where id_puskesmas = 1"), QString("Bandung0"));
        v.press(Nav::Refresh);
        QVERIFY(!v.inEditMode());
        QVERIFY(!v.type("KOTA", "Garut"));
        QCOMPARE(v.ds().currentRow(), 0);
        v.press(Nav::Edit);
        QVERIFY(v.inEditMode());
        QVERIFY(v.errors().isEmpty());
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

    // A database with a column the module's statements do not name: the grid shows it,
    // but typing there is refused, as nothing would store it.
    void columnNoStatementWritesIsReadOnly()
    {
        ShellFixture f({Doctors, "sql:alter table dokter add catatan varchar(20);\ncommit;\n"});
        ViewDriver v(4);
        QVERIFY(v.ds().fieldIndex("CATATAN") >= 0);
        v.press(Nav::Edit);
        QVERIFY(!v.type("CATATAN", "hilang"));
        QVERIFY(v.type("NIP", "909"));
        v.press(Nav::Insert);
        QVERIFY(!v.type("CATATAN", "hilang"));
        QVERIFY(v.errors().isEmpty());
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

    void halfTypedRowIsLostOnClose()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        v.press(Nav::Insert);
        QVERIFY(v.type("NAMA", "Setengah"));
        QCOMPARE(v.close(), QByteArrayList{"0"});
        QVERIFY(!dataMaster->db1.isConnected());
        QCOMPARE(f.db.scalar("select count(*) from dokter"), QString("3"));
        v.reopen();
        QCOMPARE(v.ds().rowCount(), 3);
        QVERIFY(!v.ds().locate("NAMA", "Setengah"));
    }

    // A shown view has the keyboard in its data control: the search box where there is
    // one, else the grid; the health-centre record takes typing at once.
    void keyboardStartsInTheDataControl()
    {
        ShellFixture f({Doctors, Users, Centres});
        {
            ViewDriver doctors(4);
            QVERIFY(activate(doctors.view()));
            QCOMPARE(QApplication::focusWidget(), doctors.grid()->searchBox());
            typeIntoFocus("gi");
            QCOMPARE(doctors.grid()->model()->rowCount(), 1);
        }
        {
            ViewDriver users(2);
            QVERIFY(activate(users.view()));
            QCOMPARE(QApplication::focusWidget(), users.grid()->view());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCOMPARE(users.current("NAMA"), QString("budi"));
        }
        {
            ViewDriver centres(3);
            QVERIFY(activate(centres.view()));
            auto *record = centres.view().findChild<widgets::DBVerticalGrid *>("DBGrid1");
            QVERIFY(record->isAncestorOf(QApplication::focusWidget()));
            typeIntoFocus("9");
            QCOMPARE(centres.ds().state(), fb::DataSet::State::Edit);
        }
    }

    // Insert and Esc in the grid act as the navigator's Insert and Cancel, and the keys
    // typed after Insert (or after a navigator button) go into the new row.
    void insertAndEscapeKeysInTheGrid()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        QVERIFY(activate(v.view()));
        QTest::keyClick(v.grid()->view(), Qt::Key_Insert);
        QCOMPARE(v.ds().state(), fb::DataSet::State::Insert);
        QVERIFY(v.inEditMode());
        QCOMPARE(QApplication::focusWidget(), v.grid()->view());
        typeIntoFocus("Zaki");
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QString("Zaki"));
        QCOMPARE(v.grid()->view()->indexWidget(v.grid()->view()->currentIndex()), editor);
        QCOMPARE(v.grid()->model()->dataSetRow(v.grid()->view()->currentIndex().row()), v.ds().currentRow());
        QTest::keyClick(editor, Qt::Key_Escape); // the cell put back, the row still new
        QCOMPARE(v.ds().state(), fb::DataSet::State::Insert);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // now the row goes
        QCOMPARE(v.ds().state(), fb::DataSet::State::Browse);
        QCOMPARE(v.ds().rowCount(), 3);
        QCOMPARE(f.db.scalar("select count(*) from dokter"), QString("3"));

        // The navigator's Insert clicked from the search box: typing still goes to the row.
        v.grid()->searchBox()->setFocus();
        v.view().nav1->button(Nav::Insert)->click();
        QCOMPARE(QApplication::focusWidget(), v.grid()->view());
        typeIntoFocus("Yuni");
        v.press(Nav::Post); // posts what is still in the cell editor
        QCOMPARE(f.db.scalar("select count(*) from dokter where nama = 'Yuni'"), QString("1"));
        QVERIFY(v.errors().isEmpty());
    }

    // Long names and positions are shown whole when the grid opens; the user may still
    // make a column narrower.
    void columnsFitLongNamesAndPositions()
    {
        const QString position = QString("Spesialis Penyakit Dalam Konsultan Paru");
        ShellFixture f({QString("sql:insert into dokter values ('dr. Raden Ayu Kusumawardhani Sastroamidjojo', '101', '%1');\n"
                                "commit;\n")
                            .arg(position)});
        ViewDriver v(4);
        QTableView &grid = *v.grid()->view();
        const auto columnOf = [&](const char *field) {
            for (int c = 0; c < v.grid()->model()->columnCount(); ++c)
                if (v.grid()->model()->fieldIndex(c) == v.ds().fieldIndex(field))
                    return c;
            return -1;
        };
        const QFontMetrics metrics(grid.font());
        QVERIFY(grid.columnWidth(columnOf("NAMA"))
                >= metrics.horizontalAdvance("dr. Raden Ayu Kusumawardhani Sastroamidjojo"));
        QVERIFY(grid.columnWidth(columnOf("JABATAN")) >= metrics.horizontalAdvance(position));
        grid.horizontalHeader()->resizeSection(columnOf("NAMA"), 40);
        QCOMPARE(grid.columnWidth(columnOf("NAMA")), 40);
        QCOMPARE(grid.horizontalHeader()->sectionResizeMode(columnOf("NAMA")), QHeaderView::Interactive);
    }

    // The health-centre record: Ctrl+Delete asks first, from the open editor too.
    void healthCentreCtrlDeleteAsks_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("remaining");
        QTest::newRow("OK deletes") << true << "1";
        QTest::newRow("Cancel keeps") << false << "2";
    }

    void healthCentreCtrlDeleteAsks()
    {
        QFETCH(bool, answer);
        QFETCH(QString, remaining);
        ShellFixture f({Centres});
        ViewDriver v(3);
        QVERIFY(activate(v.view()));
        int asked = 0;
        v.view().findChild<widgets::DBVerticalGrid *>("DBGrid1")->setDeleteConfirmation([&] {
            ++asked;
            return answer;
        });
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        QTest::keyClick(editor, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(asked, 1);
        QCOMPARE(f.db.scalar("select count(*) from puskesmas"), remaining);
        QCOMPARE(f.db.scalar("select count(*) from puskesmas where id_puskesmas = 1"), answer ? QString("0") : QString("1"));
        QVERIFY(v.errors().isEmpty());
    }

    void searchPanelFiltersAsOneTypes()
    {
        ShellFixture f({Doctors});
        ViewDriver v(4);
        v.grid()->searchBox()->setText("gi"); // Budi's position "Gigi"
        QCOMPARE(v.grid()->model()->rowCount(), 1);
        QCOMPARE(v.current("NAMA"), QString("Budi"));
        v.grid()->searchBox()->clear();
        QCOMPARE(v.grid()->model()->rowCount(), 3);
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

QTEST_MAIN(MasterViewsTest)
#include "tst_master_views.moc"
