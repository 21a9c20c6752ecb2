// A database error a clerk can cause reaches the standard error report as one Indonesian
// sentence chosen by its error codes, with the server's text kept below it.
#include "../fb/Holder.h"
#include "guard/Guard.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <ibase.h> // ISC_STATUS, which iberror.h needs
#include <iberror.h>

using fb::Error;
using Entries = QList<Error::StatusEntry>;

namespace {

// The sentences a report may open with; the tests below compare against these texts exactly.
const char *const duplicateKey = "Data dengan kunci yang sama sudah ada.";
const char *const stillReferenced = "Data ini masih dipakai di data lain.";
const char *const rowBusy = "Baris ini sedang diubah di komputer lain. Coba lagi sebentar lagi.";
const char *const connectionLost = "Sambungan ke server database terputus. Periksa jaringan, lalu coba lagi.";
const char *const loginRefused = "Server database menolak nama pengguna atau kata sandi.";
const char *const textTooLong = "Teks terlalu panjang untuk kolomnya. Persingkat isinya, lalu simpan lagi.";

// The report a sentence gives: the sentence, an empty line, the server's text unchanged.
QString explained(const char *sentence, const QString &serverText)
{
    // For example, a duplicate key yields duplicateKey, a blank line, and then the server's text
    // unchanged.
    return QString::fromUtf8(sentence) + "\n\n" + serverText;
}

void checkExplained(const Error &e, const char *sentence)
{
    // Compares the whole report, so any change to the server's text below the sentence also fails.
    QCOMPARE(guard::messageOf(e), explained(sentence, e.message()));
}

} // namespace

class TestServerErrorText : public QObject {
    Q_OBJECT

private slots:
    void sentenceChosenByCodes_data();
    void sentenceChosenByCodes();
    void connectFailuresAreExplained_data();
    void connectFailuresAreExplained();
    void realServerErrors();
    void refusedLoginFromTheServer();
    void markupInServerTextIsShownAsText();
};

// Each row gives a status vector, one code with its arguments per entry, and the sentence that
// vector must produce.
void TestServerErrorText::sentenceChosenByCodes_data()
{
    QTest::addColumn<Entries>("status");
    QTest::addColumn<QString>("sentence"); // empty: the server's text alone

    // A null sentence becomes an empty QString, which the test reads as the server's text alone
    // with no sentence above it.
    auto row = [](const char *name, Entries status, const char *sentence) {
        QTest::newRow(name) << status << (sentence ? QString::fromUtf8(sentence) : QString());
    };
    row("unique key", {{isc_unique_key_violation, {"INTEG_6", "M_POLI"}}}, duplicateKey);
    row("duplicate in unique index", {{isc_no_dup, {"RDB$PRIMARY1"}}}, duplicateKey);
    // A foreign key error gets the still-referenced sentence whether or not the references-present
    // entry follows it.
    row("foreign key, references present", {{isc_foreign_key, {"FK_X", "ANAK"}}, {isc_foreign_key_references_present, {}}},
        stillReferenced);
    row("foreign key alone", {{isc_foreign_key, {"FK_X", "ANAK"}}}, stillReferenced);
    // When the parent row is missing, the still-referenced sentence would be wrong, so this second
    // entry must suppress any sentence.
    row("foreign key, target missing: not 'still used'",
        {{isc_foreign_key, {"FK_X", "ANAK"}}, {isc_foreign_key_target_doesnt_exist, {}}}, nullptr);
    // Lock, update and deadlock conflicts all map to the same row-busy sentence.
    row("lock conflict", {{isc_lock_conflict, {}}, {isc_concurrent_transaction, {}}}, rowBusy);
    row("update conflict", {{isc_update_conflict, {}}}, rowBusy);
    row("deadlock", {{isc_deadlock, {}}, {isc_update_conflict, {}}}, rowBusy);
    row("truncation", {{isc_arith_except, {}}, {isc_string_truncation, {}}, {isc_trunc_limits, {}}}, textTooLong);
    // With an isc_field_name entry, the sentence names that entry's argument, M_POLI.POLI, in
    // place of the general wording.
    row("truncation naming its column", {{isc_arith_except, {}}, {isc_string_truncation, {}}, {isc_field_name, {"M_POLI.POLI"}}},
        "Teks terlalu panjang untuk kolom M_POLI.POLI. Persingkat isinya, lalu simpan lagi.");
    // Six codes that each mean the connection is gone, one row per code, with each row named by
    // the code's number.
    for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_shutdown, isc_att_shutdown, isc_conn_lost})
        QTest::addRow("lost connection %ld", code) << Entries{{code, {}}} << QString::fromUtf8(connectionLost);
    // The lock conflict comes first in the vector, yet the lost connection beneath it decides the
    // sentence.
    row("lost connection beneath a lock error", {{isc_lock_conflict, {}}, {isc_net_read_err, {}}}, connectionLost);
    row("refused login", {{isc_login, {}}}, loginRefused);
    row("syntax error keeps the server's text", {{isc_dsql_error, {}}, {isc_sqlerr, {}}}, nullptr);
    row("no codes at all (the layer's own error)", {}, nullptr);
}

void TestServerErrorText::sentenceChosenByCodes()
{
    QFETCH(Entries, status);
    QFETCH(QString, sentence);
    const QString serverText = "server said: something in English\n-second line";
    // Builds the error the way the layer would: its code is the first entry's code, or 0 for an
    // empty vector, and the SQL state is left empty.
    const Error e(Error::Kind::General, serverText, status.isEmpty() ? 0 : status.first().code, {}, status);
    const QString expected = sentence.isEmpty() ? serverText : sentence + "\n\n" + serverText;
    QCOMPARE(guard::messageOf(e), expected);
}

void TestServerErrorText::connectFailuresAreExplained_data()
{
    QTest::addColumn<Entries>("status");
    QTest::addColumn<QString>("begins");
    QTest::newRow("no server listening") << Entries{{isc_network_error, {"localhost"}}, {isc_net_connect_err, {}}}
                                         << "Server database tidak dapat dihubungi.";
    QTest::newRow("accepted and closed at once") << Entries{{isc_connect_reject, {}}}
                                                 << "Server database menolak sambungan sebelum masuk.";
    QTest::newRow("no such database file") << Entries{{isc_io_error, {"open", "/x.fdb"}}, {isc_io_open_err, {}}}
                                           << "Berkas database tidak dapat dibuka di server.";
    QTest::newRow("not a database") << Entries{{isc_bad_db_format, {"/x.fdb"}}} << "Berkas yang dituju di server bukan";
    QTest::newRow("database unavailable") << Entries{{isc_unavailable, {}}} << "Server database tidak tersedia";
    // A first entry with the layer's own no-answer code takes precedence over the connect_reject
    // after it; the number of seconds comes from the database's connect timeout.
    QTest::newRow("no answer within the timeout")
        << Entries{{Error::NoAnswerCode, {}}, {isc_connect_reject, {}}}
        << QString("Server database tidak menjawab dalam %1 detik.").arg(fb::Database::connectTimeoutSeconds);
    QTest::newRow("refused login") << Entries{{isc_login, {}}} << QString::fromUtf8(loginRefused);
}

// An attach that fails is explained in one Indonesian sentence, the client's English text
// kept below it.
void TestServerErrorText::connectFailuresAreExplained()
{
    QFETCH(Entries, status);
    QFETCH(QString, begins);
    const QString clientText = "connection rejected by remote interface";
    // Every data row has at least one entry, so first() is valid here.
    const Error e(Error::Kind::ConnectFailed, clientText, status.first().code, {}, status);
    const QString message = guard::messageOf(e);
    QVERIFY2(message.startsWith(begins), qPrintable(message));
    QVERIFY2(message.endsWith("\n\n" + clientText), qPrintable(message));
}

// The errors themselves, as the server reports them, through a holder like the program's.
void TestServerErrorText::realServerErrors()
{
    // anak references m_poli, and the one anak row points at m_poli's row with id_poli 1; m_poli
    // itself is not created here.
    TestDatabase tdb({"sql:create table anak (id integer not null primary key,"
                      " id_poli integer references m_poli (id_poli));"
                      "insert into m_poli (id_poli, poli) values (1, 'Umum');"
                      "insert into anak (id, id_poli) values (1, 1);"});
    // Two holders give two connections, which the lock conflict at the end needs.
    Holder a(tdb), b(tdb);
    auto failure = [&](Holder &h, fb::Transaction &tr, const QString &sql) {
        fb::Query q(h.db, tr);
        q.setSql(sql);
        auto e = errorOf([&] { q.execute(); });
        // Rolls back right away, so each failed statement leaves its transaction free for the next
        // one.
        tr.rollback();
        return e;
    };

    auto e = failure(a, a.snapshotWrite, "insert into m_poli (id_poli, poli) values (1, 'Gigi')");
    QVERIFY(e);
    checkExplained(*e, duplicateKey);

    e = failure(a, a.snapshotWrite, "delete from m_poli where id_poli = 1");
    QVERIFY(e);
    checkExplained(*e, stillReferenced);

    // A 41-character text for poli; only the start of the report is checked, because the sentence
    // may name the column.
    e = failure(a, a.snapshotWrite, "update m_poli set poli = '" + QString(41, 'x') + "' where id_poli = 1");
    QVERIFY(e);
    QVERIFY2(guard::messageOf(*e).startsWith("Teks terlalu panjang untuk kolom"), qPrintable(guard::messageOf(*e)));
    QVERIFY(guard::messageOf(*e).endsWith("\n\n" + e->message()));

    // a's update of id_poli 1 stays uncommitted and holds the row while b tries to change it.
    fb::Query holding(a.db, a.snapshotWrite);
    holding.setSql("update m_poli set poli = 'Anak' where id_poli = 1");
    holding.execute();
    e = failure(b, b.committedWrite, "update m_poli set poli = 'Lansia' where id_poli = 1");
    QVERIFY(e);
    checkExplained(*e, rowBusy);
    // Ends a's transaction, which still holds the updated row.
    a.snapshotWrite.rollback();
}

void TestServerErrorText::refusedLoginFromTheServer()
{
    TestDatabase tdb;
    Holder h(tdb);
    // Only the password changes, so the server itself refuses the login on the next open.
    h.db.setPassword("not-the-password");
    const auto e = errorOf([&] { h.db.open(); });
    QVERIFY(e);
    checkExplained(*e, loginRefused);
}

// A server's text may hold markup (a name with angle brackets, a link): the box shows
// it literally below the sentence.
void TestServerErrorText::markupInServerTextIsShownAsText()
{
    const QString serverText = "violation of PRIMARY or UNIQUE KEY constraint \"<b>INTEG_6</b>\" <a href=\"file:///etc/passwd\">x</a>";
    QString shownText;
    // Starts as RichText, so the comparison below fails if the box was never reached.
    Qt::TextFormat shownFormat = Qt::RichText;
    // Runs once the guard's modal box is showing; if no box is found it returns, and the checks
    // below fail.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        shownFormat = box->textFormat();
        for (QLabel *label : box->findChildren<QLabel *>()) {
            if (label->text().contains("INTEG_6"))
                shownText = label->text();
        }
        // Accepting the box lets guarded return.
        box->accept();
    });
    // guarded catches the Error thrown inside it and reports it through the box; ran is false
    // because the callable did not finish.
    const bool ran = guard::guarded([&] {
        throw Error(Error::Kind::General, serverText, isc_unique_key_violation, "23000",
                    {{isc_unique_key_violation, {"<b>INTEG_6</b>", "M_POLI"}}});
    });
    QVERIFY(!ran);
    QCOMPARE(shownFormat, Qt::PlainText);
    QCOMPARE(shownText, explained(duplicateKey, serverText));
}

// QTEST_MAIN rather than the GUI-less variant, because the last test shows a real message box.
QTEST_MAIN(TestServerErrorText)
#include "tst_server_error_text.moc"
