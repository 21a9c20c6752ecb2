// Many workstations on one server: N processes, each a workstation doing a pharmacy's day
// through the module's own data holders, against the same mix through plain client-library
// calls, in alternating slices of one run on one database. Prints operations per second,
// latencies and lock conflicts per kind of operation and the ratio of the throughputs, then
// checks the database against what every workstation says it committed.
//
//   bench_workstations [--workstations N] [--seconds S] [--hot-doctors H]
//                      [--kill-one-workstation] [--cut-connections] [--drop-one-committed-write]
//                      [--trail-cost]
//
// --trail-cost runs everything twice, on a database with the change trail's triggers and on
// one without, slice by slice in turns, and prints each side's throughput with the trail
// against without it.
//
// Exit code 0: the end check holds; 3: it found faults (listed); 1: the run could not be made.
#include "BenchResult.h"
#include "EndCheck.h"
#include "Journal.h"
#include "ModuleWorkstation.h"
#include "PlainWorkstation.h"
#include "Seed.h"
#include "ShellFixture.h"
#include "Throughput.h"
#include "WorkstationMix.h"

#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

constexpr int maxSeconds = 600;
constexpr int graceSeconds = 40; // past a slice's end before a workstation is killed as hung

struct Options {
    int workstations = 20;
    int seconds = 60;
    int hotDoctors = 10;
    bool killOne = false;
    bool cutConnections = false;
    bool dropOne = false;
    bool trailCost = false;
};

qint64 nowMs() { return QDateTime::currentMSecsSinceEpoch(); }

// One workstation process: runs the mix until the given time and journals everything.
int runChild(const QCommandLineParser &args)
{
    const int index = args.value("index").toInt();
    const QString side = args.value("child");
    const qint64 until = args.value("until").toLongLong();
    SeedSettings seed;
    seed.hotDoctors = args.value("hot-doctors").toInt();
    MixSettings mix;
    mix.tokenPrefix = args.value("prefix");
    mix.user = workstationUser(index);
    mix.hotDoctors = hotDoctorNames(seed);
    mix.feeYear = seed.feeYear;
    mix.seed = unsigned(index * 7919 + int(qHash(mix.tokenPrefix)));
    JournalWriter journal(args.value("journal"));
    const auto timeUp = [until] { return nowMs() >= until; };
    std::unique_ptr<Workstation> ws;
    if (side == "ours")
        ws = std::make_unique<ModuleWorkstation>(args.value("dir"));
    else
        ws = std::make_unique<PlainWorkstation>(args.value("database").toLatin1(), TestDatabase::user().toLatin1(),
                                                TestDatabase::password().toLatin1());
    runMix(*ws, journal, mix, timeUp);
    return 0;
}

struct Slice {
    QString side; // "ours" or "plain"
    QString tag;  // "o1", "p2": starts its journals' names and its workstations' tokens
};

class Coordinator {
public:
    Coordinator(const Options &o, const QString &program, bool withTrail = true)
        : o_(o), program_(program), db_(seedScripts(seedSettings(), withTrail))
    {
        writeConnectionFile(exeDir_.path(), db_.path());
        QDir(work_.path()).mkpath("journals");
    }

    // Plain, ours, ours, plain: each side runs half its time early and half late, so a
    // machine that grows busier mid-run weighs on both alike.
    void run()
    {
        for (int part = 0; part < parts; ++part)
            runPart(part);
    }
    // One of the four slices, in that order (so two runs can take turns slice by slice).
    static constexpr int parts = 4;
    void runPart(int part)
    {
        const int half = std::max(1, o_.seconds / 2);
        const QList<Slice> slices{{"plain", "p1"}, {"ours", "o1"}, {"ours", "o2"}, {"plain", "p2"}};
        const Slice &slice = slices.at(part);
        runSlice(slice, half, slice.tag == "o1");
        seconds_ = 2.0 * half;
    }

    int report()
    {
        const auto ours = readJournals(journals("o")), plain = readJournals(journals("p"));
        std::printf("workstations: %d, seconds per side: %.0f, hot doctors: %d\n", o_.workstations, seconds_,
                    o_.hotDoctors);
        oursPerSecond = figuresOf(ours).done / seconds_;
        plainPerSecond = figuresOf(plain).done / seconds_;
        const double ratio = printThroughput(figuresOf(ours), figuresOf(plain), seconds_);
        std::printf("throughput ours/plain: %.2f (at least 0.8 expected)\n", ratio);
        const QByteArray measure = QString("%1 workstations, %2 s a side: operations/s (higher is better)")
                                       .arg(o_.workstations).arg(seconds_).toUtf8();
        printResult(measure.constData(), figuresOf(ours).done / seconds_, figuresOf(plain).done / seconds_, "/s");
        for (const QString &note : notes_)
            std::printf("note: %s\n", qPrintable(note));
        std::vector<JournalEntry> all = ours;
        all.insert(all.end(), plain.begin(), plain.end());
        if (o_.dropOne)
            dropOneCommittedWrite(all);
        const QStringList faults = checkEnd(all, readState(), unfinished_);
        if (faults.isEmpty()) {
            std::printf("end check: holds (%zu journal entries)\n", all.size());
            return 0;
        }
        std::printf("end check: FAILED, %lld faults\n", qlonglong(faults.size()));
        for (const QString &fault : faults)
            std::printf("  %s\n", qPrintable(fault));
        return 3;
    }

    double oursPerSecond = 0, plainPerSecond = 0;

private:
    SeedSettings seedSettings() const
    {
        SeedSettings s;
        s.workstations = o_.workstations;
        s.hotDoctors = o_.hotDoctors;
        return s;
    }

    QStringList journals(const QString &sidePrefix) const
    {
        QStringList paths;
        for (const QString &name : QDir(work_.filePath("journals")).entryList({sidePrefix + "*.log"}, QDir::Files))
            paths << work_.filePath("journals/" + name);
        return paths;
    }

    // Runs one slice; in the disturbed one, half-way through, the faults asked for.
    void runSlice(const Slice &slice, int seconds, bool disturbed)
    {
        const qint64 until = nowMs() + qint64(seconds) * 1000;
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < o_.workstations; ++i)
            children.push_back(startChild(slice, i, until));
        const qint64 faultAt = until - qint64(seconds) * 500, deadline = until + graceSeconds * 1000;
        bool faultsDone = !disturbed;
        for (bool running = true; running && nowMs() < deadline;) {
            if (!faultsDone && nowMs() >= faultAt) {
                disturb(slice, *children.front());
                faultsDone = true;
            }
            running = false;
            for (auto &child : children)
                if (child->state() != QProcess::NotRunning) {
                    child->waitForFinished(50);
                    running = running || child->state() != QProcess::NotRunning;
                }
        }
        for (int i = 0; i < int(children.size()); ++i)
            settle(slice, i, *children[size_t(i)]);
    }

    void disturb(const Slice &slice, QProcess &firstChild)
    {
        if (o_.killOne) {
            firstChild.kill(); // mid-operation, most likely mid-post
            notes_ << QString("workstation %1-w01 killed on purpose mid-run").arg(slice.tag);
        }
        if (o_.cutConnections)
            notes_ << QString("%1 connections of the workstations cut by the server mid-run").arg(cutConnections());
    }

    // What a server restart does to its clients: every attachment but the coordinator's is
    // ended by the server; the workstations meet a lost connection and attach afresh.
    int cutConnections()
    {
        fb::Transaction tr(checker(), fb::TransactionParams::fromKeywords({"write", "nowait", "concurrency"}));
        fb::Query q(checker(), tr);
        q.setSql("delete from mon$attachments where mon$attachment_id <> current_connection");
        q.execute();
        const int cut = q.rowsAffected();
        tr.commit();
        return cut;
    }

    std::unique_ptr<QProcess> startChild(const Slice &slice, int index, qint64 until)
    {
        const QString name = QString("%1-w%2").arg(slice.tag).arg(index + 1, 2, 10, QChar('0'));
        const QString dataDir = work_.filePath("data/" + name);
        QDir().mkpath(dataDir);
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_DATA_HOME", dataDir);
        env.insert("XDG_RUNTIME_DIR", runtimeDir());
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->setStandardOutputFile(QProcess::nullDevice());
        child->start(program_, {"--child", slice.side, "--index", QString::number(index), "--until",
                                QString::number(until), "--prefix", QString(name).remove('-'), "--journal",
                                work_.filePath("journals/" + name + ".log"), "--dir", exeDir_.path(), "--database",
                                db_.connectionString(), "--hot-doctors", QString::number(o_.hotDoctors)});
        return child;
    }

    // A workstation that was killed, hung or failed is named; its sessions may lack an end.
    void settle(const Slice &slice, int index, QProcess &child)
    {
        const QString name = QString("%1-w%2").arg(slice.tag).arg(index + 1, 2, 10, QChar('0'));
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(5000);
            notes_ << QString("workstation %1 still ran %2 s after its slice ended and was killed").arg(name).arg(graceSeconds);
            unfinished_.insert(name);
        } else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
            if (!notes_.join(' ').contains(name))
                notes_ << QString("workstation %1 ended with %2 %3").arg(name, child.exitStatus() == QProcess::CrashExit ? "signal" : "exit code").arg(child.exitStatus() == QProcess::CrashExit ? 0 : child.exitCode());
            unfinished_.insert(name);
        }
    }

    // The workstations' runtime folder: the account's own, as the program expects it.
    QString runtimeDir() const
    {
        const QString path = work_.filePath("runtime");
        QDir().mkpath(path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    fb::Database &checker()
    {
        if (!checkDb_) {
            checkDb_ = std::make_unique<fb::Database>();
            checkDb_->setDatabaseName(db_.connectionString());
            checkDb_->setUserName(TestDatabase::user());
            checkDb_->setPassword(TestDatabase::password());
        }
        return *checkDb_;
    }

    DatabaseState readState() { return DatabaseState::read(checker()); }

    // Removes one session a workstation committed, behind every workstation's back: the
    // end check must then name it as lost.
    void dropOneCommittedWrite(const std::vector<JournalEntry> &journal)
    {
        for (const JournalEntry &e : journal) {
            if (e.kind != kinds::sessionStart || e.outcome != Outcome::Done)
                continue;
            fb::Transaction tr(checker(), fb::TransactionParams::fromKeywords({"write", "nowait", "concurrency"}));
            fb::Query q(checker(), tr);
            q.setSql("delete from log_pemakai where log_kode = :code");
            q.setParam("code", e.result);
            q.execute();
            tr.commit();
            std::printf("dropped on purpose: the start of session %s by %s\n", qPrintable(e.result),
                        qPrintable(e.source));
            return;
        }
    }

    Options o_;
    QString program_;
    TestDatabase db_;
    QTemporaryDir exeDir_;
    QTemporaryDir work_;
    std::unique_ptr<fb::Database> checkDb_;
    QStringList notes_;
    QSet<QString> unfinished_;
    double seconds_ = 0;
};

void addOptions(QCommandLineParser &p)
{
    p.addOptions({
        {"workstations", "Workstation processes per side.", "N", "20"},
        {"seconds", "Run time per side in seconds (at most 600).", "S", "60"},
        {"hot-doctors", "Doctors the edits pick from.", "H", "10"},
        {"kill-one-workstation", "Kill one workstation of the module's side mid-run."},
        {"cut-connections", "Have the server end every workstation's connection mid-run, as a restart would."},
        {"drop-one-committed-write", "Remove one committed write before the end check, which must then fail."},
        {"trail-cost", "Run with and without the change trail's triggers and compare the throughputs."},
        {"child", "Run as one workstation: ours or plain.", "side"},
        {"index", "Workstation index.", "i"},
        {"until", "End time, milliseconds since the epoch.", "ms"},
        {"prefix", "Token prefix.", "text"},
        {"journal", "Journal file.", "path"},
        {"dir", "Folder of the connection file.", "path"},
        {"database", "Connection string.", "text"},
    });
    p.addHelpOption();
}

// The run on a database with the trail and on one without, taking turns slice by slice so
// that a machine growing busier weighs on both; each side's throughput with the trail
// against without it (the module's is the figure that counts).
int compareTrailCost(const Options &o)
{
    Coordinator with(o, QCoreApplication::applicationFilePath(), true);
    Coordinator without(o, QCoreApplication::applicationFilePath(), false);
    for (int part = 0; part < Coordinator::parts; ++part) {
        with.runPart(part);
        without.runPart(part);
    }
    std::printf("-- with the change trail\n");
    const int withCode = with.report();
    std::printf("-- without the change trail's triggers\n");
    const int withoutCode = without.report();
    const double ours = with.oursPerSecond / std::max(without.oursPerSecond, 1e-9);
    const double plain = with.plainPerSecond / std::max(without.plainPerSecond, 1e-9);
    std::printf("throughput with the trail / without: module %.2f (at least 0.9 expected), plain client %.2f\n", ours,
                plain);
    printResult("module's operations/s with the change trail vs without (higher is better)", with.oursPerSecond,
                without.oursPerSecond, "/s");
    std::fflush(stdout);
    return withCode != 0 ? withCode : withoutCode;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser args;
    addOptions(args);
    args.process(app);
    try {
        if (args.isSet("child"))
            return runChild(args);
        Options o;
        o.workstations = std::clamp(args.value("workstations").toInt(), 1, 200);
        o.seconds = std::clamp(args.value("seconds").toInt(), 2, maxSeconds);
        o.hotDoctors = std::max(1, args.value("hot-doctors").toInt());
        o.killOne = args.isSet("kill-one-workstation");
        o.cutConnections = args.isSet("cut-connections");
        o.dropOne = args.isSet("drop-one-committed-write");
        o.trailCost = args.isSet("trail-cost");
        if (o.trailCost)
            return compareTrailCost(o);
        Coordinator coordinator(o, QCoreApplication::applicationFilePath());
        coordinator.run();
        const int code = coordinator.report();
        std::fflush(stdout);
        return code;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_workstations: %s\n", e.what());
        return 1;
    }
}
