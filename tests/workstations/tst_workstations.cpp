// The workstations benchmark's end check: that it names every kind of fault it is there to
// catch, accepts what a killed or cut-off workstation may or may not have committed, reads
// the journals as they are written, and, run for real, catches one committed write dropped
// on purpose and still holds when a workstation is killed and the connections are cut.
#include "EndCheck.h"
#include "Journal.h"
#include "WorkstationMix.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

namespace {

// Builds one journal entry with the given outcome; the last two members take 1.0 and an empty
// value. The default source o1-w01 is the workstation that the expected fault texts name.
JournalEntry entry(const QString &kind, const QString &token, Outcome outcome, const QString &extra = {},
                   const QString &result = {}, const QString &source = "o1-w01")
{
    return {source, kind, token, extra, result, outcome, 1.0, {}};
}

// Two committed edits of one doctor and a conflicting one of another; a unit inserted and
// deleted, another inserted; one session with its end. The database as it should be.
struct Scenario {
    // The entries as the workstations wrote them: e3 lost to a conflict and every other operation
    // committed. The session start names ws01 and yields L1, which the end entry uses as its
    // token.
    std::vector<JournalEntry> journal{
        entry(kinds::doctorEdit, "e1", Outcome::Done, "Dokter A"),
        entry(kinds::doctorEdit, "e2", Outcome::Done, "Dokter A"),
        entry(kinds::doctorEdit, "e3", Outcome::Conflict, "Dokter B"),
        entry(kinds::unitInsert, "u1", Outcome::Done),
        entry(kinds::unitDelete, "u1", Outcome::Done),
        entry(kinds::unitInsert, "u2", Outcome::Done),
        entry(kinds::sessionStart, "s1", Outcome::Done, "ws01", "L1"),
        entry(kinds::sessionEnd, "L1", Outcome::Done, "ws01"),
    };
    // The database contents that match the journal exactly, so checkEnd on an unchanged Scenario
    // finds no fault.
    DatabaseState state;
    // Sources of workstations whose run did not finish; checkEnd excuses a session that such a
    // workstation left open.
    QSet<QString> unfinished;

    Scenario()
    {
        // edits lists every applied edit in order, and jabatanOf holds each doctor's current
        // value. That is e2 for Dokter A as its last edit, and "seed" for Dokter B, whose only
        // edit lost its conflict.
        state.edits = {{"Dokter A", "e1"}, {"Dokter A", "e2"}};
        state.jabatanOf = {{"Dokter A", "e2"}, {"Dokter B", "seed"}};
        // u1 was inserted and then deleted, so only u2 remains; L1 is recorded as ended.
        state.units = {"u2"};
        state.sessions = {{"L1", "ws01", true}};
        // Every committed change, with the workstation user ws01; the trail starts as an exact
        // copy, one entry per change.
        state.changes = {{"edit", "e1", "ws01"}, {"edit", "e2", "ws01"}, {"insert", "u1", "ws01"},
                         {"delete", "u1", "ws01"}, {"insert", "u2", "ws01"}};
        state.trail = state.changes;
    }

    // Removes every journal entry of that kind, as if none had been written.
    void dropJournal(const QString &kind)
    {
        std::erase_if(journal, [&](const JournalEntry &e) { return e.kind == kind; });
    }
};

using Change = std::function<void(Scenario &)>;

} // namespace

class TstWorkstations : public QObject {
    Q_OBJECT
private slots:
    void endCheckNamesFaults_data();
    void endCheckNamesFaults();
    void journalReadsWhatWasWrittenAndCutShort();
    void realRunChecksWhatWasCommitted_data();
    void realRunChecksWhatWasCommitted();
};

void TstWorkstations::endCheckNamesFaults_data()
{
    // Each row turns a fresh Scenario into one with a single fault, or into a state the check must
    // accept.
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("expected"); // part of the one fault expected; empty: none

    QTest::newRow("all as committed") << Change([](Scenario &) {}) << "";
    // Dokter A must also fall back to e1, or its shown value would add a second fault.
    QTest::newRow("committed edit lost") << Change([](Scenario &s) {
        s.state.edits.pop_back();
        s.state.jabatanOf["Dokter A"] = "e1";
    }) << "edit e2 of doctor Dokter A, committed by o1-w01, is lost";
    QTest::newRow("edit applied twice") << Change([](Scenario &s) {
        s.state.edits.insert(s.state.edits.begin(), {"Dokter A", "e2"});
    }) << "edit e2 applied 2 times";
    // e3 was journalled as a conflict, so applying it counts as a write nobody made.
    QTest::newRow("edit reported as a conflict applied") << Change([](Scenario &s) {
        s.state.edits.push_back({"Dokter B", "e3"});
        s.state.jabatanOf["Dokter B"] = "e3";
    }) << "doctor Dokter B changed to e3, which no workstation wrote";
    QTest::newRow("edit applied to another doctor") << Change([](Scenario &s) {
        s.state.edits = {{"Dokter A", "e1"}, {"Dokter B", "e2"}};
        s.state.jabatanOf = {{"Dokter A", "e1"}, {"Dokter B", "e2"}};
    }) << "doctor Dokter B changed to e2, which no workstation wrote";
    QTest::newRow("row shows an earlier edit than its last") << Change([](Scenario &s) {
        s.state.jabatanOf["Dokter A"] = "e1";
    }) << "doctor Dokter A shows e1, not its last edit e2";
    // Unfinished and Failed entries are in doubt: the check accepts e4 whether it was applied or
    // not.
    QTest::newRow("edit in doubt, applied") << Change([](Scenario &s) {
        s.journal.push_back(entry(kinds::doctorEdit, "e4", Outcome::Unfinished, "Dokter B"));
        s.state.edits.push_back({"Dokter B", "e4"});
        s.state.jabatanOf["Dokter B"] = "e4";
    }) << "";
    QTest::newRow("edit in doubt, not applied") << Change([](Scenario &s) {
        s.journal.push_back(entry(kinds::doctorEdit, "e4", Outcome::Failed, "Dokter B"));
    }) << "";
    QTest::newRow("committed unit lost") << Change([](Scenario &s) { s.state.units.clear(); })
                                         << "clinic unit u2, inserted by o1-w01, is lost";
    QTest::newRow("unit inserted twice") << Change([](Scenario &s) { s.state.units << "u2"; })
                                         << "clinic unit u2 inserted 2 times";
    QTest::newRow("deleted unit still there") << Change([](Scenario &s) { s.state.units << "u1"; })
                                              << "clinic unit u1 is still there after its delete was committed";
    QTest::newRow("unit nobody inserted") << Change([](Scenario &s) { s.state.units << "u9"; })
                                          << "clinic unit u9 is there, but no workstation inserted it";
    // With its delete in doubt, u2 may be gone without a fault.
    QTest::newRow("unit delete in doubt, row gone") << Change([](Scenario &s) {
        s.journal.push_back(entry(kinds::unitDelete, "u2", Outcome::Unfinished));
        s.state.units.clear();
    }) << "";
    // trail[3] is the delete of u1, the fourth change.
    QTest::newRow("change without its trail entry") << Change([](Scenario &s) { s.state.trail.erase(s.state.trail.begin() + 3); })
                                                    << "delete u1 by ws01 has no trail entry";
    QTest::newRow("trail entry without its change") << Change([](Scenario &s) {
        s.state.trail.push_back({"edit", "e3", "ws01"});
    }) << "trail entry edit e3 by ws01 has no change";
    // Trail entries pair with changes one to one: the second copy of e1's entry has no change left
    // to pair with.
    QTest::newRow("trail entry written twice") << Change([](Scenario &s) { s.state.trail.push_back(s.state.trail[0]); })
                                               << "trail entry edit e1 by ws01 has no change";
    // The trail entry for e2 goes too, so the only fault is the missing user, not a missing entry.
    QTest::newRow("module change without its user") << Change([](Scenario &s) {
        s.state.changes[1].user.clear();
        s.state.trail.erase(s.state.trail.begin() + 1);
    }) << "edit e2 was made by the module without its signed-in user";
    // Every client's change is recorded; the plain client's entry names no module user.
    QTest::newRow("plain client's change with its entry") << Change([](Scenario &s) {
        // Source p1-w02 is the plain client here: its change and trail entry carry an empty user,
        // and that is accepted.
        s.journal.push_back(entry(kinds::unitInsert, "u3", Outcome::Done, {}, {}, "p1-w02"));
        s.state.units << "u3";
        s.state.changes.push_back({"insert", "u3", ""});
        s.state.trail.push_back({"insert", "u3", ""});
    }) << "";
    QTest::newRow("plain client's change without its entry") << Change([](Scenario &s) {
        s.journal.push_back(entry(kinds::unitInsert, "u3", Outcome::Done, {}, {}, "p1-w02"));
        s.state.units << "u3";
        // Without the trail entry, the change with the empty user is reported as "by nobody".
        s.state.changes.push_back({"insert", "u3", ""});
    }) << "insert u3 by nobody has no trail entry";
    QTest::newRow("a database without the trail's triggers") << Change([](Scenario &s) {
        s.state.trail.clear();
        // trailRecorded false tells the check that this database keeps no trail, so an empty trail
        // is no fault.
        s.state.trailRecorded = false;
    }) << "";
    QTest::newRow("committed session start lost") << Change([](Scenario &s) { s.state.sessions.clear(); })
                                                  << "session L1, started by o1-w01, is lost";
    // The journal has the end as committed, so an open L1 is a lost end.
    QTest::newRow("committed session end lost") << Change([](Scenario &s) { s.state.sessions[0].ended = false; })
                                                << "the end of session L1, committed by o1-w01, is lost";
    QTest::newRow("session never ended") << Change([](Scenario &s) {
        s.dropJournal(kinds::sessionEnd);
        // With no end journalled and L1 open, the session is reported as never ended; the next row
        // differs only in marking o1-w01 unfinished, which excuses it.
        s.state.sessions[0].ended = false;
    }) << "session L1 of o1-w01 has no end";
    QTest::newRow("session of a killed workstation left open") << Change([](Scenario &s) {
        s.dropJournal(kinds::sessionEnd);
        s.state.sessions[0].ended = false;
        s.unfinished.insert("o1-w01");
    }) << "";
    // The journal no longer has the end, but the database still shows L1 ended.
    QTest::newRow("session ended by nobody") << Change([](Scenario &s) { s.dropJournal(kinds::sessionEnd); })
                                             << "session L1 is ended, but no workstation ended it";
    QTest::newRow("session start in doubt, recorded") << Change([](Scenario &s) {
        // A failed start is in doubt, so an unended L2 of ws01 is accepted.
        s.journal.push_back(entry(kinds::sessionStart, "s2", Outcome::Failed, "ws01"));
        s.state.sessions.push_back({"L2", "ws01", false});
    }) << "";
    QTest::newRow("session nobody started") << Change([](Scenario &s) {
        // No journal entry mentions ws02, so its session has no source.
        s.state.sessions.push_back({"L2", "ws02", false});
    }) << "session L2 of ws02 is there, but no workstation started it";
}

void TstWorkstations::endCheckNamesFaults()
{
    QFETCH(Change, change);
    QFETCH(QString, expected);
    Scenario s;
    change(s);
    // checkEnd returns one text per fault; comparing against a one-item list demands exactly that
    // fault and no other.
    const QStringList faults = checkEnd(s.journal, s.state, s.unfinished);
    if (expected.isEmpty())
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    else
        QCOMPARE(faults, QStringList{expected});
}

void TstWorkstations::journalReadsWhatWasWrittenAndCutShort()
{
    QTemporaryDir dir;
    // The file name's base, o1-w03, becomes the source of every entry read from it.
    const QString path = dir.filePath("o1-w03.log");
    {
        // The inner scope ends the writer before the file is reopened for appending.
        JournalWriter w(path);
        // Each operation is an intent followed by its outcome, except u5. The intent's third
        // argument comes back as extra, an outcome's number as ms, and the trailing text of done
        // as result.
        w.intent(kinds::doctorEdit, "e1", "Dokter nomor 7");
        w.done(kinds::doctorEdit, "e1", 2.5);
        w.intent(kinds::doctorEdit, "e2", "Dokter nomor 8");
        w.conflict(kinds::doctorEdit, "e2", 1.0);
        w.intent(kinds::sessionStart, "s3", "ws03");
        w.done(kinds::sessionStart, "s3", 4.0, "L000000009");
        w.intent(kinds::unitInsert, "u4");
        // The failure message contains a newline; it is read back with a space in its place.
        w.failed(kinds::unitInsert, "u4", 3.0, "connection lost\nto the server");
        w.intent(kinds::unitDelete, "u5"); // killed here: no outcome
    }
    QFile cut(path);
    QVERIFY(cut.open(QIODevice::Append));
    // No newline follows it: this partial last line must be skipped, not read as an entry.
    cut.write("C unit-del"); // a line the kill cut short
    cut.close();

    // A journal file that does not exist adds no entries; the written file gives one entry per
    // operation, five in all.
    const std::vector<JournalEntry> entries = readJournals({path, dir.filePath("never-started.log")});
    QCOMPARE(entries.size(), size_t(5));
    const auto check = [&](size_t i, const QString &token, Outcome outcome, const QString &extra, const QString &result) {
        QCOMPARE(entries[i].source, QString("o1-w03"));
        QCOMPARE(entries[i].token, token);
        QCOMPARE(int(entries[i].outcome), int(outcome));
        QCOMPARE(entries[i].extra, extra);
        QCOMPARE(entries[i].result, result);
    };
    check(0, "e1", Outcome::Done, "Dokter nomor 7", "");
    QCOMPARE(entries[0].ms, 2.5);
    check(1, "e2", Outcome::Conflict, "Dokter nomor 8", "");
    check(2, "s3", Outcome::Done, "ws03", "L000000009");
    check(3, "u4", Outcome::Failed, "", "");
    QCOMPARE(entries[3].message, QString("connection lost to the server"));
    check(4, "u5", Outcome::Unfinished, "", "");
    // Failed and unfinished entries are in doubt; a conflict is a definite outcome.
    QVERIFY(entries[3].inDoubt() && entries[4].inDoubt() && !entries[1].inDoubt());
}

void TstWorkstations::realRunChecksWhatWasCommitted_data()
{
    // The flags passed to the benchmark and the exit code it must end with; 3 goes with a failed
    // end check.
    QTest::addColumn<QStringList>("flags");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("as committed") << QStringList{} << 0;
    QTest::newRow("one committed write dropped") << QStringList{"--drop-one-committed-write"} << 3;
    // A workstation killed mid-run and every connection cut by the server: both reported,
    // and the check holds for what was committed.
    QTest::newRow("killed and cut off") << QStringList{"--kill-one-workstation", "--cut-connections"} << 0;
}

void TstWorkstations::realRunChecksWhatWasCommitted()
{
    QFETCH(QStringList, flags);
    QFETCH(int, exitCode);
    QProcess bench;
    // The benchmark's stderr goes straight to the test's own; only stdout is captured and checked.
    bench.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // WORKSTATIONS_BENCH names the benchmark program; two workstations run for two seconds.
    bench.start(WORKSTATIONS_BENCH, QStringList{"--workstations", "2", "--seconds", "2"} + flags);
    // Allows up to four minutes for a two-second run; the captured output is printed with any
    // failure.
    QVERIFY(bench.waitForFinished(240000));
    const QString out = QString::fromUtf8(bench.readAllStandardOutput());
    QVERIFY2(bench.exitStatus() == QProcess::NormalExit && bench.exitCode() == exitCode, qPrintable(out));
    if (exitCode == 0) {
        QVERIFY2(out.contains("end check: holds"), qPrintable(out));
        if (flags.contains("--kill-one-workstation"))
            QVERIFY2(out.contains("note: workstation o1-w01 killed on purpose mid-run"), qPrintable(out));
        if (flags.contains("--cut-connections"))
            QVERIFY2(QRegularExpression("note: \\d+ connections of the workstations cut").match(out).hasMatch(),
                     qPrintable(out));
        return;
    }
    // The check names exactly the session that was dropped, and nothing else.
    const auto dropped = QRegularExpression("dropped on purpose: the start of session (\\S+) by (\\S+)").match(out);
    QVERIFY2(dropped.hasMatch(), qPrintable(out));
    QVERIFY2(out.contains(QString("end check: FAILED, 1 faults\n  session %1, started by %2, is lost")
                              .arg(dropped.captured(1), dropped.captured(2))),
             qPrintable(out));
}

QTEST_GUILESS_MAIN(TstWorkstations)
#include "tst_workstations.moc"
