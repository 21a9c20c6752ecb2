#pragma once

// The datasets the dataset tests drive, configured as the program's data modules configure them.

#include "Holder.h"
#include "fb/Error.h"

#include <QSignalSpy>
#include <QTest>

using fb::DataSet;
using fb::Error;

// The doctor dataset as the master data module configures it.
struct Dokter {
    explicit Dokter(Holder &h, bool refreshAfterDelete = true) : ds(h.db, h.read, h.snapshotWrite)
    {
        ds.setSelectSql("select * from dokter order by nama");
        ds.setInsertSql("INSERT INTO DOKTER( NAMA, NIP, JABATAN ) VALUES( :NAMA, :NIP, :JABATAN )");
        ds.setUpdateSql("UPDATE DOKTER SET NIP = :NIP, JABATAN = :JABATAN WHERE NAMA = :OLD_NAMA");
        ds.setDeleteSql("DELETE FROM DOKTER WHERE NAMA = :OLD_NAMA");
        ds.setRefreshSql("select * from dokter WHERE DOKTER.NAMA = :OLD_NAMA");
        ds.setAutoCommit(true);
        ds.setRefreshAfterPost(true);
        ds.setRefreshAfterDelete(refreshAfterDelete);
    }
    DataSet ds;
};

// The users dataset: the database assigns KODE, which every write statement finds a row by.
struct Employees {
    explicit Employees(Holder &h, const QString &insertSql = "INSERT INTO EMPLOYEES( KODE, NAMA, PASSWD ) "
                                                               "VALUES( :KODE, :NAMA, :PASSWD )")
        : ds(h.db, h.read, h.snapshotWrite)
    {
        ds.setSelectSql("select * from employees order by kode");
        ds.setInsertSql(insertSql);
        ds.setUpdateSql("UPDATE EMPLOYEES SET NAMA = :NAMA, PASSWD = :PASSWD WHERE KODE = :OLD_KODE");
        ds.setDeleteSql("DELETE FROM EMPLOYEES WHERE KODE = :OLD_KODE");
        ds.setRefreshSql("select * from employees WHERE EMPLOYEES.KODE = :OLD_KODE");
        ds.setAutoCommit(true);
        ds.setRefreshAfterPost(true);
    }
    DataSet ds;
};

const QString threeDoctors = "sql:insert into dokter values ('A', '1', 'x'); insert into dokter values ('B', '2', 'y');"
                             " insert into dokter values ('C', '3', 'z');";

inline QStringList names(const DataSet &ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r)
        out << ds.value(r, ds.fieldIndex("NAMA")).toString();
    return out;
}
