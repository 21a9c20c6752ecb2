/*
 * Drives one workstation through repeated sessions, with each operation wrapped so that it is
 * timed and journaled instead of throwing. MixRun keeps the state that spans sessions: the random
 * generator, the token counter and the unit this workstation inserted and has not yet deleted.
 * Write tokens are unique within a process and double as the written values, so the journal can
 * later be matched against the database.
 */
#include "WorkstationMix.h"

#include "Journal.h"
#include "Workstation.h"

#include <QElapsedTimer>
#include <QThread>
#include <random>

namespace {

double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Runs one operation and journals it: an intent first for a write, then its outcome. Returns
// whether it succeeded; what it returned goes to result.
template <typename Op>
bool journaled(JournalWriter &journal, const QString &kind, const QString &token, const QString &extra,
               bool isWrite, Op &&op, QString *result = nullptr)
{
    // The intent is written before the operation runs, so a process killed mid-write leaves an
    // intent with no outcome.
    if (isWrite)
        journal.intent(kind, token, extra);
    QElapsedTimer t;
    t.start();
    try {
        const QString value = op();
        journal.done(kind, token, elapsedMs(t), value);
        if (result)
            *result = value;
        return true;
    } catch (const WorkstationError &e) {
        if (e.conflict())
            journal.conflict(kind, token, elapsedMs(t));
        else
            journal.failed(kind, token, elapsedMs(t), QString::fromStdString(e.what()));
    } catch (const std::exception &e) {
        journal.failed(kind, token, elapsedMs(t), QString::fromStdString(e.what()));
    }
    return false;
}

class MixRun {
public:
    MixRun(Workstation &ws, JournalWriter &journal, const MixSettings &s)
        : ws_(ws), journal_(journal), s_(s), random_(s.seed)
    {
    }

    void session(const std::function<bool()> &timeUp)
    {
        // The user name is passed as the password too, matching how the users were seeded.
        const bool signedIn = read(kinds::signIn, [&] {
            if (!ws_.signIn(s_.user, s_.user))
                throw WorkstationError(false, "sign-in refused");
            return 0;
        });
        QString code;
        // Without a session code there is no session to end, so no rounds run. After the pause,
        // runMix starts another session.
        if (!signedIn || !write(kinds::sessionStart, next("s"), s_.user,
                                [&] { return ws_.startSession(s_.user); }, &code)) {
            QThread::msleep(100); // the server may be away: do not spin on it
            return;
        }
        for (int round = 0; round < s_.roundsPerSession && !timeUp(); ++round)
            workRound();
        // Reached also when timeUp cut the rounds short, so the session still gets its end.
        write(kinds::sessionEnd, code, s_.user, [&] {
            ws_.endSession(code);
            return QString();
        });
    }

private:
    void workRound()
    {
        read(kinds::doctorsReload, [&] { return ws_.reloadDoctors(); });
        // Needs at least one hot doctor.
        std::uniform_int_distribution<int> pick(0, int(s_.hotDoctors.size()) - 1);
        for (int e = 0; e < s_.editsPerRound; ++e) {
            const QString nama = s_.hotDoctors[pick(random_)];
            // A fresh token as the new position makes every edit's value unique, so each applied
            // edit can be told apart.
            const QString jabatan = next("e");
            write(kinds::doctorEdit, jabatan, nama, [&] {
                ws_.editDoctor(nama, jabatan);
                return QString();
            });
        }
        read(kinds::unitsReload, [&] { return ws_.reloadUnits(); });
        const QString poli = next("u");
        const bool inserted = write(kinds::unitInsert, poli, {}, [&] {
            ws_.insertUnit(poli);
            return QString();
        });
        // Each workstation keeps at most one unit of its own: the one it inserted last.
        if (!lastUnit_.isEmpty() && write(kinds::unitDelete, lastUnit_, {}, [&] {
                ws_.deleteUnit(lastUnit_);
                return QString();
            }))
            lastUnit_.clear();
        // Trace: round one inserts unit A and, with nothing to delete, keeps A. Round two inserts
        // B, deletes A, clears lastUnit_ and then keeps B.
        if (inserted && lastUnit_.isEmpty())
            lastUnit_ = poli;
        std::uniform_int_distribution<int> month(1, 12);
        const int m = month(random_);
        read(kinds::feeReload, [&] { return ws_.reloadFees(s_.feeYear, m); });
    }

    // With prefix o1w03, the seventh call with "e" gives o1w03e7. One counter is shared by all
    // kinds, reads included.
    QString next(const char *what) { return s_.tokenPrefix + what + QString::number(++sequence_); }

    template <typename Op>
    bool read(const QString &kind, Op &&op)
    {
        // Reads journal no intent; the count that op returns becomes the journaled value.
        return journaled(journal_, kind, next("r"), {}, false, [&] { return QString::number(op()); });
    }

    template <typename Op>
    bool write(const QString &kind, const QString &token, const QString &extra, Op &&op, QString *result = nullptr)
    {
        return journaled(journal_, kind, token, extra, true, op, result);
    }

    Workstation &ws_;
    JournalWriter &journal_;
    const MixSettings &s_;
    // Seeded from the settings, so the same seed picks the same doctors and months in the same
    // order.
    std::mt19937 random_;
    int sequence_ = 0;
    QString lastUnit_;
};

} // namespace

void runMix(Workstation &ws, JournalWriter &journal, const MixSettings &settings,
            const std::function<bool()> &timeUp)
{
    MixRun run(ws, journal, settings);
    // session also checks timeUp between rounds, so it finishes its current round past the time
    // but starts no new one.
    while (!timeUp())
        run.session(timeUp);
}
