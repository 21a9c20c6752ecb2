// Fetched rows are kept packed (texts by their own length, CHAR without its padding, NULL
// as a bit) and decoded on access: every value must come back as the server sent it, at
// the edges of the packing too, and a row edited past its packed length must stay whole.
#include "DataSetFixtures.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace {

// Each packed row sets a fixed-width CHAR, two VARCHARs of different widths and one scalar column
// of each kind side by side; id is the primary key and gives the order every read uses.
const QString packedTable =
    "sql:create table packed (id integer not null primary key, c char(5), v varchar(3), w varchar(300), "
    "n numeric(9,2), big bigint, s smallint, d double precision, dt date, tm time, ts timestamp, b boolean);";
// The positions line up: texts[i] is bound to textColumns[i], and the dataset's column i + 1 holds
// it, because column 0 is id.
const QStringList textColumns{"C", "V", "W"};

// Inserts id with the three texts and commits at once, so a later read sees the row; texts needs
// at least three entries, and a null QVariant among them is expected to come back as NULL.
void insertRow(Holder &h, int id, const QVariantList &texts)
{
    fb::Query q(h.db, h.committedWrite);
    q.setSql("insert into packed (id, c, v, w) values (:ID, :C, :V, :W)");
    q.setParam("ID", id);
    for (int i = 0; i < textColumns.size(); ++i)
        q.setParam(textColumns[i], texts[i]);
    q.setAutoCommit(true);
    q.execute();
}

// Three hundred characters fill w to its declared width, so the longest text in the row sits at
// the packing's limit.
const QString fullWidth300 = QString(300, QLatin1Char('w'));

} // namespace

class TestPackedRows : public QObject {
    Q_OBJECT

private slots:
    void textsComeBackAsSent_data();
    void textsComeBackAsSent();
    void scalarsAndNullsComeBackAsSent();
    void anEditedRowLongerThanReadStaysWhole();
};

void TestPackedRows::textsComeBackAsSent_data()
{
    // What is stored in C (char 5), V (varchar 3), W (varchar 300, a two-byte length); what
    // a dataset shows (CHAR trimmed) and what a query shows (CHAR as padded by the server).
    QTest::addColumn<QVariantList>("stored");
    QTest::addColumn<QVariantList>("shown");
    QTest::addColumn<QVariantList>("queried");
    const QVariant null;
    QTest::newRow("full column width") << QVariantList{"ABCDE", "xyz", fullWidth300}
                                       << QVariantList{"ABCDE", "xyz", fullWidth300}
                                       << QVariantList{"ABCDE", "xyz", fullWidth300};
    // An empty CHAR comes back from a query as five blanks and from the dataset as an empty
    // string, while empty VARCHARs stay empty in both.
    QTest::newRow("empty texts") << QVariantList{"", "", ""} << QVariantList{"", "", ""}
                                 << QVariantList{"     ", "", ""};
    QTest::newRow("NULL between empty texts") << QVariantList{"", null, ""} << QVariantList{"", null, ""}
                                              << QVariantList{"     ", null, ""};
    QTest::newRow("empty text between NULLs") << QVariantList{null, "", null} << QVariantList{null, "", null}
                                              << QVariantList{null, "", null};
    QTest::newRow("all NULL") << QVariantList{null, null, null} << QVariantList{null, null, null}
                              << QVariantList{null, null, null};
    QTest::newRow("blanks: CHAR's trailing ones are padding, VARCHAR's are kept")
        << QVariantList{" a", "b  ", " w "} << QVariantList{" a", "b  ", " w "}
        << QVariantList{" a   ", "b  ", " w "};
    // Two characters in a char(5) column: the query pads them with three blanks to the declared
    // five, and the dataset drops those blanks.
    QTest::newRow("characters beyond ASCII") << QVariantList{"é€", "ßü", "Ÿœ"} << QVariantList{"é€", "ßü", "Ÿœ"}
                                             << QVariantList{"é€   ", "ßü", "Ÿœ"};
}

void TestPackedRows::textsComeBackAsSent()
{
    QFETCH(QVariantList, stored);
    QFETCH(QVariantList, shown);
    QFETCH(QVariantList, queried);
    TestDatabase tdb({packedTable});
    Holder h(tdb);
    // The row is read between two others, so a wrong length would show in a neighbour too.
    insertRow(h, 1, {"first", "one", "before"});
    insertRow(h, 2, stored);
    insertRow(h, 3, {"last", "two", "after"});

    DataSet ds(h.db, h.read, h.snapshotWrite);
    ds.setSelectSql("select id, c, v, w from packed order by id");
    ds.open();
    fb::Query q(h.db, h.read);
    q.setSql("select id, c, v, w from packed order by id");
    q.execute();
    for (int i = 0; i < textColumns.size(); ++i) {
        // Row 1 is id 2, the row under test, and column i + 1 skips id.
        QCOMPARE(ds.value(1, i + 1), shown[i]);
        QCOMPARE(q.value(1, i + 1), queried[i]);
    }
    QCOMPARE(ds.value(0, 3), QVariant("before"));
    // 'last' has four characters in a char(5) column, so the dataset must trim the one padding
    // blank here as well.
    QCOMPARE(ds.value(2, 1), QVariant("last"));
    QCOMPARE(ds.value(2, 3), QVariant("after"));
}

void TestPackedRows::scalarsAndNullsComeBackAsSent()
{
    // The first row puts each type near an edge: seven digits before the point in numeric(9,2), a
    // bigint below -9e18, smallint's lowest value and 29 February. The second row sets only id and
    // b, which leaves every other column NULL.
    TestDatabase tdb({packedTable + " insert into packed (id, v, n, big, s, d, dt, tm, ts, b) values "
                                    "(1, 'x', -1234567.89, -9000000000000000001, -32768, 0.125, '2024-02-29', "
                                    "'23:59:58.1234', '1999-12-31 00:00:01.5', true);"
                                    " insert into packed (id, b) values (2, false);"});
    Holder h(tdb);
    DataSet ds(h.db, h.read, h.snapshotWrite);
    ds.setSelectSql("select v, n, big, s, d, dt, tm, ts, b, w from packed order by id");
    ds.open();
    // Values follow the select's column order. Time and timestamp keep milliseconds, so '58.1234'
    // comes back as 58 s 123 ms and '01.5' as 1 s 500 ms. w was never set, so it is NULL.
    const QVariantList first{"x",
                             -1234567.89,
                             qlonglong(-9000000000000000001LL),
                             -32768,
                             0.125,
                             QDate(2024, 2, 29),
                             QTime(23, 59, 58, 123),
                             QDateTime(QDate(1999, 12, 31), QTime(0, 0, 1, 500)),
                             true,
                             QVariant()};
    for (int f = 0; f < first.size(); ++f)
        QCOMPARE(ds.value(0, f), first[f]);
    for (int f = 0; f < first.size(); ++f)
        QCOMPARE(ds.value(1, f), f == 8 ? QVariant(false) : QVariant());
}

void TestPackedRows::anEditedRowLongerThanReadStaysWhole()
{
    TestDatabase tdb({threeDoctors});
    Holder h(tdb);
    Dokter d(h);
    d.ds.open();
    d.ds.next(); // on B, read as "B", "2", "y"
    const QString longest(40, QLatin1Char('j')); // the column's full width
    d.ds.edit();
    // The new JABATAN is longer than anything read into B's packed row, and NIP becomes NULL, so
    // the edited row no longer fits the bytes it was read into.
    d.ds.setFieldValue("JABATAN", longest);
    d.ds.setFieldValue("NIP", QVariant());
    d.ds.post();
    const int nip = d.ds.fieldIndex("NIP"), jabatan = d.ds.fieldIndex("JABATAN");
    QCOMPARE(d.ds.value(1, jabatan), QVariant(longest));
    QCOMPARE(d.ds.value(1, nip), QVariant());
    // The rows on either side must keep their own values: an edit written over the neighbours'
    // packed bytes would change them.
    QCOMPARE(d.ds.value(0, jabatan), QVariant("x"));
    QCOMPARE(d.ds.value(2, nip), QVariant("3"));
    QCOMPARE(d.ds.value(2, jabatan), QVariant("z"));

    // Closing and reopening drops the rows in memory, so the checks below cover the values the
    // post left for the next read.
    d.ds.close();
    d.ds.open();
    QCOMPARE(names(d.ds), (QStringList{"A", "B", "C"}));
    QCOMPARE(d.ds.value(1, jabatan), QVariant(longest));
    QCOMPARE(d.ds.value(1, nip), QVariant());
    QCOMPARE(d.ds.value(2, jabatan), QVariant("z"));
}

QTEST_GUILESS_MAIN(TestPackedRows)
#include "tst_fb_packed_rows.moc"
