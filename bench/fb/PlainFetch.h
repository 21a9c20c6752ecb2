#pragma once

// Shared by the benchmarks that compare the program's reading of rows with the client
// library's own: the baseline fetch loop and the doctors table filled on the server.
#include "PlainClient.h"
#include "TestDatabase.h"

#include <QString>

// The baseline: attach once; each run prepares, fetches every row into the same buffer
// and closes.
class PlainFetch {
public:
    PlainFetch(const TestDatabase &tdb, const char *sql) : sql_(sql), att_(client_.attach(tdb)) {}
    ~PlainFetch() { client_.detach(att_); }
    int run() { return client_.fetchAll(att_, sql_); }

private:
    const char *sql_;
    PlainClient client_;
    Firebird::IAttachment *att_;
};

inline QString doctorFillScript(int rowCount)
{
    return QString("sql:set term ^; execute block as declare i integer = 0; begin "
                   "while (i < %1) do begin "
                   "insert into dokter (nama, nip, jabatan) values ('Dokter nomor ' || :i, lpad(:i, 18, '0'), "
                   "'Dokter umum poli ' || mod(:i, 20)); i = i + 1; end end^ set term ;^")
        .arg(rowCount);
}

