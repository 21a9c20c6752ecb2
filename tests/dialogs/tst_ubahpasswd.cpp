// The change-password dialog against a real server: the statement built from quoted values,
// the OK button's timer rule, a wrong current password and a database error.
#include "ShellFixture.h"
#include "ViewDriver.h"

#include "Instances.h"
#include "dmMaster.h"
#include "ubahpasswdu.h"

#include "fb/DataSet.h"
#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/Transaction.h"
#include "guard/Guard.h"
#include "widgets/DataSetTableModel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {

// Doubles each single quote and wraps the result in quotes: O'Neil becomes 'O''Neil'. The
// parameter is taken by value, so replace changes only the copy.
QString sqlText(QString value) { return "'" + value.replace('\'', "''") + "'"; }

// One fixture script line: an insert of a single employee, then a commit, with both values quoted
// by sqlText.
QString userSql(const QString &name, const QString &password)
{
    return "sql:insert into employees (nama, passwd) values (" + sqlText(name) + ", " + sqlText(password)
        + ");\n commit;\n";
}

// Two employees with the same old password, and one doctor whose NIP is 101; later tests read
// these rows back to see what changed.
const char *const Ani = "sql:insert into employees (nama, passwd) values ('ani', 'lama');\n"
                        "insert into employees (nama, passwd) values ('budi', 'lama');\n"
                        "insert into dokter values ('Andi', '101', 'Umum');\n"
                        "commit;\n";

// Opens the dialog (not modally, so the test can go on) for a user, fields filled.
void fill(const QString &user, const QString &current, const QString &fresh, const QString &confirm)
{
    // Set before show, because the title tests expect the dialog to take its title from this label
    // when it opens.
    Form1_ubahPasswd->labelPemakai->setText(user);
    // Shown before the fields are filled, because a real opening empties them (see
    // unminimisingKeepsWhatWasTyped).
    Form1_ubahPasswd->show();
    Form1_ubahPasswd->JvEdit1->setText(current);
    Form1_ubahPasswd->JvEdit2->setText(fresh);
    Form1_ubahPasswd->JvEdit3->setText(confirm);
}

bool waitForTick()
{
    // The spy is made after the fields are filled, so only a tick that comes later counts. wait
    // returns false if no tick arrives within 2.5 seconds.
    QSignalSpy tick(Form1_ubahPasswd->JvTimer1, &QTimer::timeout);
    return tick.wait(2500);
}

// Filled, and the OK button enabled by the timer's next tick.
bool fillReady(const QString &user, const QString &current, const QString &fresh)
{
    fill(user, current, fresh, fresh);
    // False either when no tick came or when the tick left OK disabled.
    return waitForTick() && Form1_ubahPasswd->JvImgBtn1->isEnabled();
}

} // namespace

class UbahPasswdTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        errors_.clear();
        // Every error reported through guard during a test function lands in errors_ for that test
        // to check.
        guard::setErrorSink([this](const QString &m) { errors_ << m; });
    }
    // Reset to an empty sink so errors raised outside a test function are not collected.
    void cleanup() { guard::setErrorSink({}); }

    void changesThePassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("fresh");
        QTest::newRow("plain") << "ani" << "lama" << "baru";
        // Quotes and SQL syntax inside the values must be stored as plain text and must not change
        // the statement.
        QTest::newRow("quotes everywhere") << "O'Neil" << "it's" << "'; drop table employees; --";
        // The values contain QString::arg markers, which must reach the database unchanged and not
        // be substituted.
        QTest::newRow("placeholders stay text") << "%1 %2" << "%3" << "%2%1";
        QTest::newRow("empty current password") << "dewi" << "" << "isi";
    }

    void changesThePassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, current);
        QFETCH(QString, fresh);
        // A second employee shares the same current password, so the check at the end shows the
        // update was limited to the named row.
        ShellFixture f({userSql(name, current), userSql("lain", current)});
        QVERIFY(fillReady(name, current, fresh));
        QCOMPARE(Form1_ubahPasswd->windowTitle(), "Ubah Password @" + name);
        Form1_ubahPasswd->JvImgBtn1->click();
        QVERIFY2(errors_.isEmpty(), qPrintable(errors_.join('\n')));
        QVERIFY(!Form1_ubahPasswd->isVisible());
        QCOMPARE(Form1_ubahPasswd->result(), int(QDialog::Accepted));
        // After a successful change, dataMaster's shared connection is expected to be closed.
        QVERIFY(!dataMaster->db1.isConnected());
        QCOMPARE(f.db.scalar("select count(*) from employees where nama = " + sqlText(name) + " and passwd = "
                             + sqlText(fresh)),
                 QString("1"));
        // Only that user's row changed.
        QCOMPARE(f.db.scalar("select count(*) from employees where nama = 'lain' and passwd = " + sqlText(current)),
                 QString("1"));
        // Closing the dialog also stops the timer that drives the OK button.
        QVERIFY(!Form1_ubahPasswd->JvTimer1->isActive());
    }

    void wrongCurrentPasswordSaysSoAndStaysOpen()
    {
        ShellFixture f({Ani});
        ModalRobot robot({});
        // The robot's messages list is what this test checks for the refusal text.
        QVERIFY(fillReady("ani", "salah", "baru"));
        Form1_ubahPasswd->JvImgBtn1->click();
        QCOMPARE(robot.messages.size(), 1);
        QVERIFY2(robot.messages.first().contains("password lama salah"), qPrintable(robot.messages.first()));
        QVERIFY(Form1_ubahPasswd->isVisible());
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("lama"));
        // Corrected, the same opening succeeds.
        Form1_ubahPasswd->JvEdit1->setText("lama");
        Form1_ubahPasswd->JvImgBtn1->click();
        QVERIFY(!Form1_ubahPasswd->isVisible());
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("baru"));
    }

    // Characters outside windows-1252 would all be stored as one substitution byte.
    void newPasswordOutsideTheCodePageIsRefused_data()
    {
        QTest::addColumn<QString>("fresh");
        // Each row holds characters that windows-1252 lacks, so the new password must be refused
        // before it is stored.
        QTest::newRow("ł") << QStringLiteral("has\u0142o");
        QTest::newRow("密") << QStringLiteral("\u5bc6\u7801");
    }

    void newPasswordOutsideTheCodePageIsRefused()
    {
        QFETCH(QString, fresh);
        ShellFixture f({Ani});
        ModalRobot robot({});
        QVERIFY(fillReady("ani", "lama", fresh));
        Form1_ubahPasswd->JvImgBtn1->click();
        QCOMPARE(robot.messages.size(), 1);
        QVERIFY2(robot.messages.first().contains("di luar windows-1252"), qPrintable(robot.messages.first()));
        QVERIFY(Form1_ubahPasswd->isVisible());
        // The refusal is a message to the user, not a guard error, and the stored password keeps
        // its old value.
        QVERIFY(errors_.isEmpty());
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("lama"));
    }

    void okFollowsTheConfirmationAtTheTick_data()
    {
        QTest::addColumn<QString>("fresh");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("enabled");
        // The comparison is case-sensitive, so these differ.
        QTest::newRow("differ only in case") << "Rahasia" << "rahasia" << false;
        // Equal but empty confirmation still leaves OK disabled.
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("differ") << "abc" << "abd" << false;
        QTest::newRow("equal") << "abc" << "abc" << true;
    }

    void okFollowsTheConfirmationAtTheTick()
    {
        QFETCH(QString, fresh);
        QFETCH(QString, confirm);
        QFETCH(bool, enabled);
        ShellFixture f({Ani});
        fill("ani", "lama", fresh, confirm);
        // Straight after typing, OK has not changed yet; it follows the fields only at the timer's
        // next tick.
        QVERIFY2(!Form1_ubahPasswd->JvImgBtn1->isEnabled(), "OK follows the timer, not the keystroke");
        QVERIFY(waitForTick());
        QCOMPARE(Form1_ubahPasswd->JvImgBtn1->isEnabled(), enabled);
        Form1_ubahPasswd->reject();
    }

    void reopeningClearsTheFieldsAndKeepsTheCheckBox()
    {
        ShellFixture f({Ani});
        fill("ani", "a", "b", "c");
        // The fields start masked; the checkbox switches them to show their text.
        QCOMPARE(Form1_ubahPasswd->JvEdit2->echoMode(), QLineEdit::Password);
        Form1_ubahPasswd->JvCheckBox1->click();
        QCOMPARE(Form1_ubahPasswd->JvEdit2->echoMode(), QLineEdit::Normal);
        // Escape rejects the dialog without any database work, checked by the closed connection
        // and the unchanged password.
        QTest::keyClick(Form1_ubahPasswd, Qt::Key_Escape);
        QVERIFY(!Form1_ubahPasswd->isVisible());
        QCOMPARE(Form1_ubahPasswd->result(), int(QDialog::Rejected));
        QVERIFY2(!dataMaster->db1.isConnected(), "Esc touches no database");
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("lama"));

        Form1_ubahPasswd->labelPemakai->setText("budi");
        Form1_ubahPasswd->show();
        QCOMPARE(Form1_ubahPasswd->windowTitle(), QString("Ubah Password @budi"));
        // After reopening, every field is empty but keeps the unmasked mode the checkbox set, so
        // the checkbox state outlives the closing.
        for (QLineEdit *e : {Form1_ubahPasswd->JvEdit1, Form1_ubahPasswd->JvEdit2, Form1_ubahPasswd->JvEdit3}) {
            QVERIFY(e->text().isEmpty());
            QCOMPARE(e->echoMode(), QLineEdit::Normal);
        }
        Form1_ubahPasswd->JvCheckBox1->click();
        // Clicking again masks the fields once more.
        QCOMPARE(Form1_ubahPasswd->JvEdit1->echoMode(), QLineEdit::Password);
        Form1_ubahPasswd->reject();
    }

    // Coming back from being minimised is no new opening: what was typed stays.
    void unminimisingKeepsWhatWasTyped()
    {
        ShellFixture f({Ani});
        fill("ani", "lama", "baru", "baru");
        Form1_ubahPasswd->setWindowState(Qt::WindowMinimized);
        // Minimising and restoring changes the window state only; it must not count as an opening,
        // so the typed fields stay.
        Form1_ubahPasswd->setWindowState(Qt::WindowNoState);
        QCOMPARE(Form1_ubahPasswd->JvEdit1->text(), QString("lama"));
        QCOMPARE(Form1_ubahPasswd->JvEdit3->text(), QString("baru"));
        Form1_ubahPasswd->reject();
        fill("ani", "", "", "");
        Form1_ubahPasswd->reject();
        // Text is set while the dialog is hidden, so the next show must clear it.
        Form1_ubahPasswd->JvEdit1->setText("sisa");
        Form1_ubahPasswd->show(); // a real opening still empties the fields
        QVERIFY(Form1_ubahPasswd->JvEdit1->text().isEmpty());
        Form1_ubahPasswd->reject();
    }

    // Another user's unfinished change of the row: the server's message, the dialog stays
    // open, and a retry once the row is free succeeds.
    void databaseErrorKeepsTheDialogOpen()
    {
        ShellFixture f({Ani});
        // A second connection with its own write transaction changes the row and leaves the change
        // uncommitted, so the dialog's update of that row meets a conflict.
        fb::Database other;
        other.setDatabaseName(f.db.connectionString());
        other.setUserName(TestDatabase::user());
        other.setPassword(TestDatabase::password());
        fb::Transaction tr(other, fb::TransactionParams::fromKeywords({"write", "nowait", "concurrency"}));
        fb::Query hold(other, tr);
        hold.setSql("update employees set passwd = 'lain' where nama = 'ani'");
        hold.execute();

        QVERIFY(fillReady("ani", "lama", "baru"));
        Form1_ubahPasswd->JvImgBtn1->click();
        QCOMPARE(errors_.size(), 1);
        QVERIFY2(errors_.first().contains("update conflicts", Qt::CaseInsensitive), qPrintable(errors_.first()));
        QVERIFY(Form1_ubahPasswd->isVisible());
        // The rollback frees the row and restores the old value, which is checked before the
        // dialog tries again.
        tr.rollback();
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("lama"));

        // Clicked again without a new tick. errors_ staying at one entry shows that the retry
        // raised no new error.
        Form1_ubahPasswd->JvImgBtn1->click();
        QCOMPARE(errors_.size(), 1);
        QVERIFY(!Form1_ubahPasswd->isVisible());
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("baru"));
    }

    void changeEmptiesTheOpenView()
    {
        ShellFixture f({Ani});
        ViewDriver v(4);
        // The open view starts with the one doctor row from the fixture.
        QCOMPARE(v.grid()->model()->rowCount(), 1);
        QVERIFY(fillReady("ani", "lama", "baru"));
        Form1_ubahPasswd->JvImgBtn1->click();
        QVERIFY(!Form1_ubahPasswd->isVisible());
        // The change closes the view's dataset, empties the grid and disables every navigator
        // button.
        QVERIFY(!v.ds().isOpen());
        QCOMPARE(v.grid()->model()->rowCount(), 0);
        for (int i = 0; i < widgets::DBNavigator::ButtonCount; ++i)
            QVERIFY(!v.view().nav1->button(widgets::DBNavigator::Button(i))->isEnabled());
        // Reopening brings the row back, so only the view was closed and the data is unchanged.
        v.reopen();
        QCOMPARE(v.grid()->model()->rowCount(), 1);
    }

    // A row being edited in the open doctors view when the password changes: a row the
    // database takes is saved first; one it refuses keeps its edit, the user is told, and
    // neither the password nor the connection is touched.
    void editedRowIsSavedBeforeTheConnectionCloses_data()
    {
        QTest::addColumn<QString>("nip");
        QTest::addColumn<bool>("storable");
        QTest::newRow("a row the database takes") << "202" << true;
        // Forty nines is more than the 30 characters NIP holds, so the database refuses the row.
        QTest::newRow("a row the database refuses") << QString(40, '9') << false; // NIP holds 30
    }

    void editedRowIsSavedBeforeTheConnectionCloses()
    {
        QFETCH(QString, nip);
        QFETCH(bool, storable);
        ShellFixture f({Ani});
        ModalRobot robot({});
        ViewDriver v(4);
        // The view is put into edit mode with a typed NIP before the dialog is filled, so the edit
        // is still pending when OK is clicked.
        v.press(widgets::DBNavigator::Edit);
        QVERIFY(v.type("NIP", nip));
        QVERIFY(fillReady("ani", "lama", "baru"));
        Form1_ubahPasswd->JvImgBtn1->click();
        if (storable) {
            QVERIFY2(robot.messages.isEmpty(), qPrintable(robot.messages.join('\n')));
            QVERIFY(!Form1_ubahPasswd->isVisible());
            QCOMPARE(f.db.scalar("select nip from dokter where nama = 'Andi'"), nip);
            QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("baru"));
            return;
        }
        QCOMPARE(robot.messages.size(), 1);
        QVERIFY2(robot.messages.first().contains("belum dapat disimpan"), qPrintable(robot.messages.first()));
        QVERIFY(Form1_ubahPasswd->isVisible());
        // After a refused save, the connection is still open, the dataset stays in Edit with the
        // typed value, and neither the password nor the stored NIP has changed.
        QVERIFY(dataMaster->db1.isConnected());
        QCOMPARE(v.ds().state(), fb::DataSet::State::Edit);
        QCOMPARE(v.current("NIP"), nip);
        QCOMPARE(f.db.scalar("select passwd from employees where nama = 'ani'"), QString("lama"));
        QCOMPARE(f.db.scalar("select nip from dokter where nama = 'Andi'"), QString("101"));
        Form1_ubahPasswd->reject();
    }

private:
    // Filled by the guard sink set in init and cleared before each test function.
    QStringList errors_;
};

QTEST_MAIN(UbahPasswdTest)
#include "tst_ubahpasswd.moc"
