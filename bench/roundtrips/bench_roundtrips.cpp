// The module over a slow link: sign-in to the home view, the doctors view's open, a post of
// one changed doctor and a month change of the fee view, each through a proxy of this
// benchmark that holds every chunk 15 ms each way and counts round trips; against a lean
// client that runs the same statements by hand with as few round trips as the client
// library allows. Prints per step the medians, the round trips of both and the ratio.
#include "BenchResult.h"
#include "BenchTiming.h"
#include "DelayProxy.h"
#include "LeanClient.h"
#include "PlainFetch.h"
#include "ShellFixture.h"

#include "FeeChartView.h"
#include "Instances.h"
#include "dokteru.h"
#include "feerawatu.h"
#include "frxu.h"
#include "zqULogin.h"
#include "zqu.h"

#include "fb/DataSet.h"
#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/SessionContext.h"
#include "fb/Transaction.h"
#include "guard/Guard.h"
#include "widgets/DBGrid.h"
#include "widgets/DBNavigator.h"
#include "widgets/DataSetTableModel.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QToolButton>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

namespace {

constexpr int delayMs = 15;
constexpr int rounds = 5;
constexpr int doctorRows = 300;

// Sales spread over the days of 2015..2024, for the fee view's grid and chart.
const char *const salesFill =
    "sql:set term ^; execute block as declare i integer = 0; declare d date; begin "
    "while (i < 30000) do begin d = dateadd(day, mod(i, 3653), date '2015-01-01'); "
    "insert into jual (jual_id, jual_kode, tanggal, tahun, bulan, fee_rawat) values (:i, 'J' || :i, :d, "
    "extract(year from :d), extract(month from :d), 250 + mod(:i, 200)); i = i + 1; end end^ set term ;^";
const char *const adminUser = "sql:insert into employees (kode, nama, passwd, master, setting) "
                              "values (1, 'admin', 'admin', 1, 1);";

void waitFor(const std::function<bool()> &done)
{
    QElapsedTimer deadline;
    deadline.start();
    while (!done()) {
        if (deadline.elapsed() > 60000)
            throw std::runtime_error("a step did not finish within a minute");
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Times one side of a step and counts the proxy's round trips during it.
struct Sample {
    double ms;
    int roundTrips;
};

Sample sample(DelayProxy &proxy, const std::function<void()> &work)
{
    proxy.resetCounts();
    const double ms = timeMs(work);
    return {ms, proxy.roundTrips()};
}

struct Step {
    const char *name;
    std::function<void(int round)> ours;
    std::function<void(int round)> plain;
    std::function<void()> beforeOurs = [] {}; // outside the timing
};

bool withinGoal(DelayProxy &proxy, const Step &step)
{
    std::vector<double> oursMs, plainMs;
    std::vector<double> oursTrips, plainTrips;
    step.beforeOurs();
    step.ours(-1); // warms caches on both sides; not counted
    step.plain(-1);
    for (int r = 0; r < rounds; ++r) {
        step.beforeOurs();
        const Sample o = sample(proxy, [&] { step.ours(r); });
        const Sample p = sample(proxy, [&] { step.plain(r); });
        oursMs.push_back(o.ms);
        oursTrips.push_back(o.roundTrips);
        plainMs.push_back(p.ms);
        plainTrips.push_back(p.roundTrips);
    }
    const double o = median(oursMs), p = median(plainMs);
    std::printf("%-28s ours %7.1f ms, plain %7.1f ms; round trips ours %3.0f, plain %3.0f; ratio %.2f (goal 1.2)\n",
                step.name, o, p, median(oursTrips), median(plainTrips), o / p);
    const QByteArray measure = QByteArray("over a 2x") + QByteArray::number(delayMs) + " ms link: " + step.name
                               + " vs lean client";
    printResult(measure.constData(), o, p, "ms");
    return o / p <= 1.2;
}

// Answers the sign-in dialog the moment it shows, as a user who typed ahead would.
class SignInAnswer : public QObject {
public:
    SignInAnswer()
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto *login = qobject_cast<TFormLogin *>(QApplication::activeModalWidget());
            if (!login || !login->isVisible())
                return;
            poll_.stop();
            login->Edit1->setText("admin");
            login->Edit2->setText("admin");
            login->BitBtn1->click();
        });
        poll_.start(0);
    }

private:
    QTimer poll_;
};

// What the steps of the lean client share: the connection through the proxy and the
// attachment a step leaves open for the next, as the views keep theirs.
class Lean {
public:
    explicit Lean(const QString &connectionString) : connection_(connectionString.toLatin1()) {}
    ~Lean() { reattach(false); }

    // The statements of the module name their parameters; the client library takes "?".
    static QByteArray positional(const char *sql)
    {
        return QString::fromLatin1(sql).replace(QRegularExpression(":[A-Za-z_]+"), "?").toLatin1();
    }

    void signIn()
    {
        auto *att = client_.attach(connection_, TestDatabase::user().toLatin1(), TestDatabase::password().toLatin1());
        auto *tra = client_.start(att);
        client_.run(att, tra, "select * from employees where nama=? and passwd=?", {"admin", "admin"});
        client_.run(att, tra, "execute block as begin rdb$set_context('USER_SESSION', 'TARVEN_PEMAKAI', 'admin'); end");
        client_.run(att, tra, "select * from proses_log_pemakai(?)", {"admin"});
        client_.commit(tra);
        client_.detach(att);
    }
    void openDoctors()
    {
        reattach(true);
        auto *tra = client_.start(att_);
        client_.run(att_, tra, "select * from dokter");
        client_.commit(tra);
    }
    void postDoctor(int round)
    {
        auto *tra = client_.start(att_);
        client_.run(att_, tra, "update dokter set jabatan = ? where nama = ?",
                    {QString("Dokter jaga %1").arg(round), "Dokter nomor 0"});
        client_.commit(tra);
    }
    void changeMonth(int year, int month)
    {
        reattach(true);
        auto *tra = client_.start(att_);
        client_.run(att_, tra, positional(FeePeriodReading::rentangThblSql), {"Apotek Uji", "Jl. Uji No. 2", year, month});
        client_.run(att_, tra, positional(FeePeriodReading::feeRawatSql), {year, month});
        const int first = year * 12 + month - 24;
        client_.run(att_, tra,
                    "select tahun, bulan, sum(fee_rawat) as fee from jual where tahun between ? and ? "
                    "and tahun * 12 + bulan - 1 between ? and ? group by tahun, bulan",
                    {first / 12, year, first, year * 12 + month - 1});
        client_.commit(tra);
    }

private:
    void reattach(bool again)
    {
        if (att_)
            client_.detach(att_);
        att_ = again ? client_.attach(connection_, TestDatabase::user().toLatin1(), TestDatabase::password().toLatin1())
                     : nullptr;
    }

    LeanClient client_;
    QByteArray connection_;
    Firebird::IAttachment *att_ = nullptr;
};

void signInAsTheProgram()
{
    SignInAnswer answer;
    if (!Form1_zq->FormShow())
        throw std::runtime_error("sign-in failed");
    Form1_zq->showMaximized();
    waitFor([] { return Form1_zq->isHomeViewShown(); });
    QApplication::processEvents();
}

// The program's instances made again over the connection file, so each sign-in starts
// from a program as it starts.
void remakeProgram(ShellFixture &fixture)
{
    fixture.program.reset();
    fixture.program = std::make_unique<Program>(fixture.exeDir.path());
    fixture.program->createAll();
}

int runSteps(ShellFixture &fixture, DelayProxy &proxy, const QString &proxiedConnection)
{
    Lean lean(proxiedConnection);
    bool ok = true;
    ok &= withinGoal(proxy, {"sign-in to the home view", [](int) { signInAsTheProgram(); },
                             [&](int) { lean.signIn(); }, [&] { remakeProgram(fixture); }});
    auto doctors = std::make_unique<TForm1_dokter>(nullptr);
    doctors->resize(1000, 700);
    doctors->show();
    ok &= withinGoal(proxy, {"doctors view open",
                             [&](int) {
                                 doctors->FormShow();
                                 QApplication::processEvents();
                                 if (doctors->grid1->model()->rowCount() != doctorRows)
                                     throw std::runtime_error("the doctors view shows another number of rows");
                             },
                             [&](int) { lean.openDoctors(); }});
    fb::DataSet &ds = doctors->dataSet();
    ok &= withinGoal(proxy, {"post of one changed doctor",
                             [&](int round) {
                                 doctors->nav1->press(widgets::DBNavigator::Edit);
                                 ds.setFieldValue("JABATAN", QString("Dokter jaga %1").arg(round + 100));
                                 doctors->nav1->press(widgets::DBNavigator::Post);
                                 QApplication::processEvents();
                             },
                             [&](int round) { lean.postDoctor(round); }});
    doctors.reset();

    auto fee = std::make_unique<TForm1_feeRawat>(nullptr);
    fee->resize(1000, 700);
    fee->show();
    fee->btn_grafik->setChecked(true); // as the lean client reads the chart's months too
    fee->FormShow();
    waitFor([&] { return !fee->isReadingPeriod() && !fee->chartFee->isLoading(); });
    // Each round a year whose months the session has not kept yet, so the chart reads.
    ok &= withinGoal(proxy, {"fee view month change",
                             [&](int round) {
                                 fee->siap = false;
                                 fee->JvComboBox1->setCurrentIndex(0);
                                 fee->JvSpinEdit1->setValue(2018 + round);
                                 fee->siap = true;
                                 fee->JvComboBox1->setCurrentIndex(11);
                                 waitFor([&] { return !fee->isReadingPeriod() && !fee->chartFee->isLoading(); });
                                 if (fee->grid1->model()->rowCount() != 31)
                                     throw std::runtime_error("the fee grid shows another number of days");
                             },
                             [&](int round) { lean.changeMonth(2018 + round, 12); }});
    return ok ? 0 : 2;
}

// BENCH_RT_PARTS=1: the round trips of the database layer's single operations.
void printParts(DelayProxy &proxy, const QString &proxied)
{
    fb::Database db;
    db.setDatabaseName(proxied);
    db.setUserName(TestDatabase::user());
    db.setPassword(TestDatabase::password());
    fb::Transaction tr(db, fb::TransactionParams{});
    fb::Query q(db, tr);
    q.setSql("select * from employees where nama = :nama");
    q.setParam("nama", "admin");
    fb::Query w(db, tr);
    w.setSql("update dokter set jabatan = 'x' where nama = 'Dokter nomor 1'");
    const auto part = [&](const char *what, const std::function<void()> &work) {
        proxy.resetCounts();
        work();
        std::printf("  %-40s %d round trips\n", what, proxy.roundTrips());
    };
    part("open", [&] { db.open(); });
    part("select, first", [&] { q.execute(); });
    part("select, again", [&] { q.execute(); });
    part("update", [&] { w.execute(); });
    part("commit", [&] { tr.commit(); });
    part("select, autocommit", [&] { q.setAutoCommit(true); q.execute(); });
    part("set session context", [&] { fb::setSessionContext({{"TARVEN_PEMAKAI", "x"}}); });
    part("close", [&] { db.close(); });
    part("open with context", [&] { db.open(); });
    part("close", [&] { db.close(); });
    const FeePeriod period{"Apotek Uji", "Jl. Uji No. 2", 2016, 5};
    part("fee grid reload, first", [&] { Form1_frx->openPeriod(period); });
    part("fee grid reload, again", [&] { Form1_frx->openPeriod(period); });
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // An error the program would show in a box is printed instead (the fee view's
    // messaging client finds no messaging server here, and says so).
    guard::setErrorSink([](const QString &message) { std::fprintf(stderr, "error shown: %s\n", qPrintable(message)); });
    try {
        ShellFixture fixture({doctorFillScript(doctorRows), salesFill, adminUser});
        DelayProxy proxy(3050, delayMs);
        // The program's connection file names the proxy; the fixture's own scripts and
        // its drop at the end still go to the server directly.
        const QByteArray host = qgetenv("TARVEN_FB_HOST");
        qputenv("TARVEN_FB_HOST", QByteArray("localhost/") + QByteArray::number(proxy.port()));
        writeConnectionFile(fixture.exeDir.path(), fixture.db.path());
        const QString proxied = TestDatabase::host() + ":" + fixture.db.path();
        host.isEmpty() ? qunsetenv("TARVEN_FB_HOST") : qputenv("TARVEN_FB_HOST", host);
        remakeProgram(fixture);
        std::printf("link: %d ms each way through a proxy on port %u\n", delayMs, proxy.port());
        if (qEnvironmentVariableIsSet("BENCH_RT_PARTS"))
            printParts(proxy, proxied);
        return runSteps(fixture, proxy, proxied);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_roundtrips: %s\n", e.what());
        return 1;
    }
}
