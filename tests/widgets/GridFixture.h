#pragma once

// What the grid's tests share: the rows they start from and a shown grid over a test table.

#include "Tables.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/DataSetTableModel.h"
#include "widgets/GridFindDialog.h"
#include "widgets/GridTableView.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using widgets::ColumnKind;
using widgets::DBGrid;
using widgets::GridColumn;

// Users with a password and a few flags, as the users view lists them.
inline const char *users()
{
    return "sql:insert into employees (kode, nama, passwd, adm, master, setting) values (1, 'ani', 'rahasia', 1, 1, 0);"
           " insert into employees (kode, nama, passwd, adm, master, setting) values (2, 'bob', 'kunci', 0, 0, null);"
           " insert into employees (kode, nama, passwd, adm, master, setting) values (3, 'cici', 'sandi', 1, 2, 1);";
}

inline widgets::GridColumns userColumns()
{
    return {
        {"KODE", {}, false, ColumnKind::Text},     {"NAMA", {}, true, ColumnKind::Text},
        {"PASSWD", {}, true, ColumnKind::Password}, {"ADM", {}, false, ColumnKind::Flag},
        {"MASTER", {}, true, ColumnKind::Flag},     {"SETTING", {}, true, ColumnKind::Flag},
    };
}

// Five doctors, two of them in a unit spelt in other case.
inline const char *fiveDoctors()
{
    return "sql:insert into dokter values ('Andi', '101', 'Umum'); insert into dokter values ('Budi', '102', 'Gigi');"
           " insert into dokter values ('Citra', '103', 'Anak'); insert into dokter values ('Dedi', '104', 'umum');"
           " insert into dokter values ('Eko', '105', 'Umum');";
}

// Each test builds its own database, table and shown grid (setUp); cleanup drops them.
class GridFixture : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

protected:
    // Builds the fixture: a test database with the given rows, the table, and a shown
    // grid with a line edit beside it to move the focus to.
    void setUp(const QString &rows, bool usersTable = false);
    QModelIndex cell(int row, const QString &field) const;
    QStringList shownNames() const;

    std::unique_ptr<TestDatabase> tdb_;
    std::unique_ptr<Connection> conn_;
    std::unique_ptr<Table> table_;
    std::unique_ptr<QWidget> window_;
    DBGrid *grid_ = nullptr;
    QLineEdit *elsewhere_ = nullptr;
    QStringList errors_;
};
