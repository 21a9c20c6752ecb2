// The read-only views with filters (the session history, the change trail) against a server
// reached through the test's proxy: a view opened while the server is away reads at the
// next change of a filter, and the login prompt settles their reads' credentials.
#include "ShellFixture.h"
#include "TcpProxy.h"

#include "jejakperubahanu.h"
#include "riwayatsesiu.h"

#include "fb/Database.h"
#include "guard/Guard.h"
#include "widgets/ReadRowsModel.h"

#include <QDateEdit>
#include <QLabel>
#include <QtTest>
#include <functional>

namespace {

constexpr quint16 serverPort = 3050;
constexpr int readWaitMs = 30000;


// One session of today in the log and one change in the trail, so each view has a row.
const QStringList OneRowEach = {
    "sql:insert into log_pemakai values ('R1', 'ani', current_timestamp, null);\n"
    "insert into jejak_perubahan (id, waktu, pemakai, workstation, tabel, kunci, aksi, kolom, nilai_lama, nilai_baru)"
    " values (1, current_timestamp, 'ani', 'meja-1', 'DOKTER', 'A', 'UBAH', 'NIP', '1', '2');\n"
    "commit;\n"};

// What a test needs of either view.
struct ReadView {
    std::unique_ptr<ModuleView> view;
    std::function<bool()> reading;
    std::function<int()> rows;
    QLabel *message = nullptr;
    QDateEdit *from = nullptr;
};

ReadView makeView(const QString &which)
{
    ReadView made;
    if (which == "history") {
        auto *history = new TForm1_riwayatSesi(nullptr);
        made.view.reset(history);
        made.reading = [history] { return history->isReading(); };
        made.rows = [history] { return int(history->sessions().rows().size()); };
        made.message = history->lblPesan;
        made.from = history->dtDari;
    } else {
        auto *trail = new TForm1_jejakPerubahan(nullptr);
        made.view.reset(trail);
        made.reading = [trail] { return trail->isReading(); };
        made.rows = [trail] { return int(trail->entries().rows().size()); };
        made.message = trail->lblPesan;
        made.from = trail->dtDari;
    }
    made.view->FormShow();
    return made;
}

bool settled(const ReadView &v) { return QTest::qWaitFor([&] { return !v.reading(); }, readWaitMs); }

// A filter changed as a person would: the first day one earlier.
void widenFilter(const ReadView &v) { v.from->setDate(v.from->date().addDays(-1)); }

} // namespace

class ReadViewRecoveryTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        guard::setErrorSink([this](const QString &message) { errors_ << message; });
        errors_.clear();
    }
    void cleanup() { guard::setErrorSink({}); }

    void views_data()
    {
        QTest::addColumn<QString>("view");
        QTest::newRow("session history") << "history";
        QTest::newRow("change trail") << "trail";
    }

    // The server is away when the view opens: the view says it cannot read, and once the
    // server answers again, the next change of a filter reads (the opening read included).
    void aViewOpenedWithoutTheServerReadsAtTheNextChange_data() { views_data(); }
    void aViewOpenedWithoutTheServerReadsAtTheNextChange()
    {
        QFETCH(QString, view);
        TcpProxy proxy("127.0.0.1", serverPort);
        ShellFixture fixture(OneRowEach, {proxy.databaseHost(), {}});
        proxy.cut();
        ReadView v = makeView(view);
        QVERIFY(settled(v));
        QCOMPARE(v.rows(), 0);
        QVERIFY2(v.message->text().contains("tidak dapat dibaca"), qPrintable(v.message->text()));
        QVERIFY2(v.message->text().contains("Server database"), qPrintable(v.message->text()));
        proxy.mend();
        widenFilter(v);
        QVERIFY(settled(v));
        QCOMPARE(v.rows(), 1);
        QCOMPARE(errors_, QStringList{});
    }

    // A connection file without the password: the view's holder asks once before its first
    // read, and its later reads use the answer; a cancelled prompt is told in the view, and
    // the next change asks again.
    void theLoginPromptSettlesTheViewsReads_data() { views_data(); }
    void theLoginPromptSettlesTheViewsReads()
    {
        QFETCH(QString, view);
        ShellFixture fixture(OneRowEach, {{}, QString()});
        CountingLoginPrompt prompt;
        prompt.accept = false;
        ReadView v = makeView(view);
        QVERIFY(settled(v));
        QCOMPARE(prompt.calls, 1);
        QVERIFY2(v.message->text().contains("Login database dibatalkan"), qPrintable(v.message->text()));
        prompt.accept = true;
        widenFilter(v);
        QVERIFY(settled(v));
        QCOMPARE(prompt.calls, 2);
        QVERIFY2(v.rows() == 1, qPrintable(v.message->text()));
        widenFilter(v);
        QVERIFY(settled(v));
        QCOMPARE(prompt.calls, 2);
        QCOMPARE(v.rows(), 1);
        QCOMPARE(errors_, QStringList{});
    }

private:
    QStringList errors_;
};

QTEST_MAIN(ReadViewRecoveryTest)
#include "tst_read_view_recovery.moc"
