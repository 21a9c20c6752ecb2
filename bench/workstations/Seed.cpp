/*
 * Builds the benchmark database's contents as a list of scripts, all but the first written as text
 * after a "sql:" marker. Alongside them it builds the user names and hot doctor names that the
 * workstation processes derive from the same settings. Both the seeded employees rows and each
 * workstation's sign-in take their names from workstationUser, so the two always agree.
 */
#include "Seed.h"

#include "PlainFetch.h"

// Index 0 gives ws01 and index 9 gives ws10. The width of two is only a minimum, so index 99 gives
// ws100.
QString workstationUser(int index) { return QString("ws%1").arg(index + 1, 2, 10, QChar('0')); }

QStringList hotDoctorNames(const SeedSettings &s)
{
    QStringList names;
    // The mix's edits pick only from these names, so fewer names mean more collisions between
    // workstations.
    for (int i = 0; i < s.hotDoctors; ++i)
        names << QString("Dokter nomor %1").arg(i);
    return names;
}

QStringList seedScripts(const SeedSettings &s, bool withTrail)
{
    QString users;
    // Name and password are both the workstation user, which is what the mix signs in with.
    for (int i = 0; i < s.workstations; ++i)
        users += QString("insert into employees (kode, nama, passwd, master, setting) values (%1, '%2', '%2', 1, 0);\n")
                     .arg(i + 1)
                     .arg(workstationUser(i));
    // set term lets the block's inner semicolons pass. The block numbers its rows from 0: row 400
    // falls 35 days after 1 January of feeYear, so it lands in February with fee_rawat 250. Fees
    // cycle through 250 to 449.
    return {
        doctorFillScript(s.doctors),
        "sql:" + users + "commit;",
        QString("sql:set term ^; execute block as declare i integer = 0; declare d date; begin "
                "while (i < %1) do begin d = dateadd(day, mod(i, 365), date '%2-01-01'); "
                "insert into jual (jual_id, jual_kode, tanggal, tahun, bulan, fee_rawat) values (:i, 'J' || :i, :d, "
                "extract(year from :d), extract(month from :d), 250 + mod(:i, 200)); i = i + 1; end end^ "
                "set term ;^ commit;")
            .arg(s.sales)
            .arg(s.feeYear),
        // Every doctor update and clinic-unit insert or delete, with the module's user when the
        // attachment carries it: what the change trail must mirror.
        "sql:create generator gen_bench_dokter_edit;\n"
        "create table bench_dokter_edit (id bigint not null primary key, nama varchar(50), jabatan varchar(40), "
        "pemakai varchar(40));\n"
        "create table bench_poli_change (aksi varchar(10), poli varchar(40), pemakai varchar(40));\n"
        "set term ^; create trigger bench_dokter_au for dokter after update as begin "
        "insert into bench_dokter_edit values (next value for gen_bench_dokter_edit, new.nama, new.jabatan, "
        "rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI')); end^ "
        "create trigger bench_poli_aid for m_poli after insert or delete as begin "
        "insert into bench_poli_change values (iif(inserting, 'insert', 'delete'), coalesce(new.poli, old.poli), "
        "rdb$get_context('USER_SESSION', 'TARVEN_PEMAKAI')); end^ set term ;^ commit;",
        // The seeding's own changes are recorded too; the end check looks at what follows.
        withTrail ? "sql:delete from jejak_perubahan; commit;"
                  : "sql:drop trigger employees_jejak; drop trigger dokter_jejak; drop trigger m_poli_jejak; "
                    "drop trigger puskesmas_jejak; commit; delete from jejak_perubahan; commit;",
    };
}
