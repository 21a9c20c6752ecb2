/*
 * Implements each workstation operation as plain statements on one of three PlainConnection
 * members, plus a throwaway one for sign-in. The log connection is detached after every session
 * statement, and the master and report connections are detached before every reload, so each
 * reload begins on a new attachment. Writes and their rereads reuse whatever attachment master_
 * holds. Every operation starts and commits its own transactions, so a WorkstationError thrown by
 * run or commit skips the rest of that operation.
 */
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
    // A connection of its own for each attempt, opened with the benchmark's database account. The
    // entered credentials go in only as statement parameters, and the connection is destroyed when
    // the call returns.
    PlainConnection login(database_, user_, password_);
    login.start(Mode::ReadCommittedRead);
    const int rows = login.run("select * from employees where nama=? and passwd=?", {user, password});
    login.commit();
    // run returns the rows fetched, so any matching employees row counts as signed in.
    return rows > 0;
}

QString PlainWorkstation::startSession(const QString &user)
{
    log_.start(Mode::ReadCommittedWrite);
    QString code;
    // The procedure's result is selected rather than executed, so run hands the first column of
    // its first row to code as the session code.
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

namespace {

// A view's reload: a fresh connection, every row read.
int reload(PlainConnection &c, const char *sql)
{
    c.detach();
    c.start(Mode::ReadCommittedRead);
    const int rows = c.run(sql, {});
    c.commit();
    return rows;
}

// A post or delete as the datasets make it: the write committed at once, then the row
// read again (so the grid shows what was stored, or drops what is gone).
void writeAndReread(PlainConnection &c, const char *write, const QVector<QVariant> &params, const char *reread,
                    const QVariant &key)
{
    // The write commits before the reread starts, so the read-committed reread sees it. If run or
    // commit throws, the reread never happens.
    c.start(Mode::SnapshotWrite);
    c.run(write, params);
    c.commit();
    c.start(Mode::ReadCommittedRead);
    // key is the only parameter, so every reread statement needs exactly one placeholder.
    c.run(reread, {key});
    c.commit();
}

} // namespace

int PlainWorkstation::reloadDoctors() { return reload(master_, "select * from dokter"); }

void PlainWorkstation::editDoctor(const QString &nama, const QString &jabatan)
{
    writeAndReread(master_, "UPDATE DOKTER SET JABATAN = ? WHERE NAMA = ?", {jabatan, nama},
                   "select * from dokter WHERE DOKTER.NAMA = ?", nama);
}

int PlainWorkstation::reloadUnits() { return reload(master_, "select * from m_poli order by upper(poli)"); }

void PlainWorkstation::insertUnit(const QString &poli)
{
    writeAndReread(master_, "INSERT INTO M_POLI( ID_POLI, POLI ) VALUES( 0, ? )", {poli},
                   "select * from m_poli where poli = ?", poli);
}

void PlainWorkstation::deleteUnit(const QString &poli)
{
    writeAndReread(master_, "DELETE FROM M_POLI WHERE POLI = ?", {poli}, "select * from m_poli where poli = ?", poli);
}

int PlainWorkstation::reloadFees(int year, int month)
{
    report_.detach(); // as the report holder: a fresh connection, the heading, the days
    report_.start(Mode::ReadCommittedRead);
    report_.run("select rpt_rentangthbl.*, '<==========>' pembatas from rpt_rentangthbl(?, ?, ?, ?)",
                {QString("Apotek"), QString("Jl. Uji"), year, month});
    // Both statements share one transaction, and only the grouped query's row count is returned:
    // one row per day with sales. The seed spreads its sales over all 365 days of the year, so
    // every day has sales and January returns 31.
    const int rows = report_.run("select tanggal, count(jual_kode) jml , sum(fee_rawat) nilai_fee from jual "
                                 "where tahun = ? and bulan = ? group by tanggal order by tanggal",
                                 {year, month});
    report_.commit();
    return rows;
}
