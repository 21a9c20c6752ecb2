#pragma once

// What the maintenance views' tests share: the rows they start from, the navigator's shown
// buttons, another user holding a row, and typing as a person would.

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

inline QString buttonMask(const Nav &nav)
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
inline void typeIntoFocus(const QString &text)
{
    for (const QChar c : text) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, c.toLatin1());
    }
}

// Shows the view's window as the active one, so the keyboard reaches it.
inline bool activate(MaintenanceView &view)
{
    view.activateWindow();
    return QTest::qWaitForWindowActive(&view);
}
