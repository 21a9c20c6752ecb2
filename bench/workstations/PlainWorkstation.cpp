#include "PlainWorkstation.h"

#include <QVariant>

using Mode = PlainConnection::Mode;

PlainWorkstation::PlainWorkstation(const QByteArray &database, const QByteArray &user, const QByteArray &password)
    : database_(database), user_(user), password_(password), log_(database, user, password)
    , master_(database, user, password), report_(database, user, password)
{
}

bool PlainWorkstation::signIn(const QString &user, const QString &password)
{
    PlainConnection login(database_, user_, password_);
    login.start(Mode::ReadCommittedRead);
    const int rows = login.run("select * from employees where nama=? and passwd=?", {user, password});
    login.commit();
    return rows > 0;
}

QString PlainWorkstation::startSession(const QString &user)
{
    log_.start(Mode::ReadCommittedWrite);
    QString code;
    log_.run("select * from proses_log_pemakai(?)", {user}, &code);
    log_.commit();
    log_.detach();
    return code;
}

void PlainWorkstation::endSession(const QString &code)
{
    log_.start(Mode::ReadCommittedWrite);
    log_.run("EXECUTE PROCEDURE PROSES_LOGOUT_PEMAKAI (?)", {code});
    log_.commit();
    log_.detach();
}

int PlainWorkstation::reloadDoctors()
{
    master_.detach();
    master_.start(Mode::ReadCommittedRead);
    const int rows = master_.run("select * from dokter", {});
    master_.commit();
    return rows;
}

void PlainWorkstation::editDoctor(const QString &nama, const QString &jabatan)
{
    master_.start(Mode::SnapshotWrite);
    master_.run("UPDATE DOKTER SET JABATAN = ? WHERE NAMA = ?", {jabatan, nama});
    master_.commit();
    master_.start(Mode::ReadCommittedRead); // the row read back, as the grid shows it
    master_.run("select * from dokter WHERE DOKTER.NAMA = ?", {nama});
    master_.commit();
}

int PlainWorkstation::reloadUnits()
{
    master_.detach();
    master_.start(Mode::ReadCommittedRead);
    const int rows = master_.run("select * from m_poli order by upper(poli)", {});
    master_.commit();
    return rows;
}

void PlainWorkstation::insertUnit(const QString &poli)
{
    master_.start(Mode::SnapshotWrite);
    master_.run("INSERT INTO M_POLI( ID_POLI, POLI ) VALUES( 0, ? )", {poli});
    master_.commit();
    master_.start(Mode::ReadCommittedRead);
    master_.run("select * from m_poli where poli = ?", {poli});
    master_.commit();
}

void PlainWorkstation::deleteUnit(const QString &poli)
{
    master_.start(Mode::SnapshotWrite);
    master_.run("DELETE FROM M_POLI WHERE POLI = ?", {poli});
    master_.commit();
    master_.start(Mode::ReadCommittedRead); // kept only if the re-read still finds it
    master_.run("select * from m_poli where poli = ?", {poli});
    master_.commit();
}

int PlainWorkstation::reloadFees(int year, int month)
{
    report_.detach();
    report_.start(Mode::ReadCommittedRead);
    report_.run("select rpt_rentangthbl.*, '<==========>' pembatas from rpt_rentangthbl(?, ?, ?, ?)",
                {QString("Apotek"), QString("Jl. Uji"), year, month});
    const int rows = report_.run("select tanggal, count(jual_kode) jml , sum(fee_rawat) nilai_fee from jual "
                                 "where tahun = ? and bulan = ? group by tanggal order by tanggal",
                                 {year, month});
    report_.commit();
    return rows;
}
