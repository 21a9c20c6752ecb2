/*
 * Compares the database's end state with what the workstations' journals say they did, and returns
 * one line for each mismatch. checkEnd groups the journal entries by kind into Claims: the
 * committed tokens, the possible tokens (committed or in doubt), and each token's extra and
 * source. It then runs the edit, clinic-unit and session checks, and the trail check only when the
 * trail trigger exists. Every check appends to one shared list. DatabaseState::read fills the
 * state inside a single read-only concurrency transaction, so all tables are read from one
 * snapshot.
 */
#include "EndCheck.h"

#include "WorkstationMix.h"

#include "fb/Database.h"
#include "fb/Query.h"
#include "fb/Transaction.h"

#include <QHash>
#include <map>

namespace {

// Per token: was it committed, could it have been.
struct Claims {
    // Tokens whose outcome is Done: writes that must be found in the database.
    QSet<QString> committed;
    // possible always contains committed, so a row whose token is not in possible was written by
    // no workstation.
    QSet<QString> possible; // committed or in doubt
    // For each token, the extra of its last entry (for an edit, the doctor); a later entry with
    // the same token overwrites an earlier one.
    QHash<QString, QString> extraOf;
    QHash<QString, QString> sourceOf;

    // A Done entry goes into both sets, an Unfinished or Failed one only into possible, and a
    // Conflict into neither, though its extra and source are still recorded.
    void add(const JournalEntry &e)
    {
        if (e.outcome == Outcome::Done)
            committed.insert(e.token);
        if (e.outcome == Outcome::Done || e.inDoubt())
            possible.insert(e.token);
        extraOf[e.token] = e.extra;
        sourceOf[e.token] = e.source;
    }
};

// std::map::operator[] creates an empty Claims the first time a kind appears.
std::map<QString, Claims> claimsByKind(const std::vector<JournalEntry> &journal)
{
    std::map<QString, Claims> claims;
    for (const JournalEntry &e : journal)
        claims[e.kind].add(e);
    return claims;
}

// An edit's token is the position value it wrote, so one token stands for one edit. If
// bench_dokter_edit holds "T1" twice, applied["T1"] becomes 2 and the edit is reported as applied
// twice.
void checkEdits(const Claims &edits, const DatabaseState &state, QStringList &faults)
{
    QHash<QString, int> applied;
    QHash<QString, QString> lastOf; // doctor -> last applied position
    // state.edits is in id order, so lastOf ends up holding each doctor's last applied position.
    for (const auto &edit : state.edits) {
        ++applied[edit.jabatan];
        lastOf[edit.nama] = edit.jabatan;
        // A row passes only if its token is committed or in doubt and the journal's extra for that
        // token names the same doctor.
        if (!edits.possible.contains(edit.jabatan) || edits.extraOf.value(edit.jabatan) != edit.nama)
            faults << QString("doctor %1 changed to %2, which no workstation wrote").arg(edit.nama, edit.jabatan);
    }
    for (auto it = applied.cbegin(); it != applied.cend(); ++it)
        if (it.value() > 1)
            faults << QString("edit %1 applied %2 times").arg(it.key()).arg(it.value());
    // Only committed edits must be present; an in-doubt edit may be missing.
    for (const QString &token : edits.committed)
        if (!applied.contains(token))
            faults << QString("edit %1 of doctor %2, committed by %3, is lost")
                          .arg(token, edits.extraOf.value(token), edits.sourceOf.value(token));
    // A doctor missing from the doctors table reads as an empty position here, so it is reported
    // too.
    for (auto it = lastOf.cbegin(); it != lastOf.cend(); ++it)
        if (state.jabatanOf.value(it.key()) != it.value())
            faults << QString("doctor %1 shows %2, not its last edit %3")
                          .arg(it.key(), state.jabatanOf.value(it.key()), it.value());
}

// Clinic-unit names serve as both the insert and the delete tokens.
void checkUnits(const Claims &inserts, const Claims &deletes, const DatabaseState &state, QStringList &faults)
{
    QHash<QString, int> present;
    for (const QString &poli : state.units)
        ++present[poli];
    // The branches exclude each other, so a unit that no workstation may have inserted is reported
    // only once, however many copies exist.
    for (auto it = present.cbegin(); it != present.cend(); ++it) {
        if (!inserts.possible.contains(it.key()))
            faults << QString("clinic unit %1 is there, but no workstation inserted it").arg(it.key());
        else if (it.value() > 1)
            faults << QString("clinic unit %1 inserted %2 times").arg(it.key()).arg(it.value());
        else if (deletes.committed.contains(it.key()))
            faults << QString("clinic unit %1 is still there after its delete was committed").arg(it.key());
    }
    // A committed insert missing from the table passes if its delete committed or may have.
    for (const QString &poli : inserts.committed)
        if (!present.contains(poli) && !deletes.possible.contains(poli))
            faults << QString("clinic unit %1, inserted by %2, is lost").arg(poli, inserts.sourceOf.value(poli));
}

// A session's code is known only from its start's done result, so starts are keyed by result,
// while ends are keyed by their token, the code.
void checkSessions(const std::vector<JournalEntry> &journal, const DatabaseState &state,
                   const QSet<QString> &unfinished, QStringList &faults)
{
    QHash<QString, const JournalEntry *> startOf;  // session code -> its committed start
    QHash<QString, int> doubtfulStarts;            // user -> starts that may have committed unseen
    QHash<QString, const JournalEntry *> endOf;    // session code -> the last word on its end
    for (const JournalEntry &e : journal) {
        // An in-doubt start never learned its code, so it is counted per user (its extra) instead.
        if (e.kind == kinds::sessionStart && e.outcome == Outcome::Done)
            startOf[e.result] = &e;
        else if (e.kind == kinds::sessionStart && e.inDoubt())
            ++doubtfulStarts[e.extra];
        else if (e.kind == kinds::sessionEnd && (!endOf.contains(e.token) || e.outcome == Outcome::Done))
            endOf[e.token] = &e;
    }
    QSet<QString> stored;
    for (const auto &session : state.sessions) {
        stored.insert(session.code);
        const JournalEntry *start = startOf.value(session.code);
        // A stored session without a committed start uses up one in-doubt start of its user. With
        // one failed start and two unknown sessions for a user, the first session is excused and
        // the second is reported.
        if (!start && doubtfulStarts.value(session.user) > 0) {
            --doubtfulStarts[session.user]; // the start its workstation never heard back about
            continue;
        }
        if (!start) {
            faults << QString("session %1 of %2 is there, but no workstation started it").arg(session.code, session.user);
            continue;
        }
        const JournalEntry *end = endOf.value(session.code);
        // A Failed or Unfinished end may have committed, so only a missing end or a Conflict
        // counts against an ended session.
        if (session.ended && (!end || end->outcome == Outcome::Conflict))
            faults << QString("session %1 is ended, but no workstation ended it").arg(session.code);
        if (!session.ended && end && end->outcome == Outcome::Done)
            faults << QString("the end of session %1, committed by %2, is lost").arg(session.code, end->source);
        // An open session without any end is accepted only when its starting workstation is listed
        // as unfinished.
        if (!session.ended && !end && !unfinished.contains(start->source))
            faults << QString("session %1 of %2 has no end").arg(session.code, start->source);
    }
    // A committed start whose code does not appear in the table.
    for (auto it = startOf.cbegin(); it != startOf.cend(); ++it)
        if (!stored.contains(it.key()))
            faults << QString("session %1, started by %2, is lost").arg(it.key(), it.value()->source);
}

// The side of a token's workstation: the module's journals are named "o…", the plain's "p…".
QHash<QString, bool> moduleTokens(const std::vector<JournalEntry> &journal)
{
    // When a token appears in several journals, the one read last decides.
    QHash<QString, bool> byModule;
    for (const JournalEntry &e : journal)
        byModule.insert(e.token, e.source.startsWith('o'));
    return byModule;
}

// Matches changes to trail entries as multisets keyed by what, token and user. Each change uses up
// one entry with the same key, and any entries left over have no change.
void checkTrail(const std::vector<JournalEntry> &journal, const DatabaseState &state, QStringList &faults)
{
    const QHash<QString, bool> byModule = moduleTokens(journal);
    QHash<QString, int> entries;
    for (const auto &entry : state.trail)
        ++entries[entry.key()];
    for (const auto &change : state.changes) {
        // A token no journal mentions is judged by whether the change carries a user.
        const bool module = byModule.value(change.token, !change.user.isEmpty());
        // This branch uses up no trail entry, so a matching trail entry, if any, is also reported
        // as having no change.
        if (module && change.user.isEmpty())
            faults << QString("%1 %2 was made by the module without its signed-in user").arg(change.what, change.token);
        else if (entries.value(change.key()) > 0)
            --entries[change.key()];
        else
            faults << QString("%1 has no trail entry").arg(change.key());
    }
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        for (int left = 0; left < it.value(); ++left)
            faults << QString("trail entry %1 has no change").arg(it.key());
}

// The query is returned still open, so its rows can be read; the caller owns it, and it runs in
// tr.
std::unique_ptr<fb::Query> rowsOf(fb::Database &db, fb::Transaction &tr, const char *sql)
{
    auto q = std::make_unique<fb::Query>(db, tr);
    q->setSql(sql);
    q->execute();
    return q;
}

std::vector<DatabaseState::Change> changesOf(fb::Database &db, fb::Transaction &tr, const char *sql)
{
    // Literals of a union or an iif come back as CHAR, blank-padded to the longest of them
    // ("edit  " beside "insert"): compared without the padding.
    std::vector<DatabaseState::Change> changes;
    // Columns 0 to 2 become what, token and user, in that order.
    auto rows = rowsOf(db, tr, sql);
    const auto text = [&rows](int r, int c) { return rows->value(r, c).toString().trimmed(); };
    for (int r = 0; r < rows->rowCount(); ++r)
        changes.push_back({text(r, 0), text(r, 1), text(r, 2)});
    return changes;
}

// trailRecorded is true when the DOKTER_JEJAK trigger exists; changes come from the benchmark's
// two log tables, and trail from jejak_perubahan.
void readTrail(fb::Database &db, fb::Transaction &tr, DatabaseState &s)
{
    s.trailRecorded = rowsOf(db, tr, "select count(*) from rdb$triggers where rdb$trigger_name = 'DOKTER_JEJAK'")
                          ->value(0, 0)
                          .toInt() > 0;
    // A missing user is coalesced to an empty string, which Change::key shows as "nobody".
    s.changes = changesOf(db, tr,
                          "select 'edit', jabatan, coalesce(pemakai, '') from bench_dokter_edit union all "
                          "select aksi, poli, coalesce(pemakai, '') from bench_poli_change");
    // Trail rows are mapped onto the same words as changes ("edit", "insert", "delete"); the token
    // is the new value, or the old one when there is no new value, as for a delete.
    s.trail = changesOf(db, tr,
                        "select iif(tabel = 'DOKTER', 'edit', iif(aksi = 'TAMBAH', 'insert', 'delete')), "
                        // the plain client's entries name the process, not a workstation of the module
                        "coalesce(nilai_baru, nilai_lama), iif(workstation containing '(pid ', '', pemakai) "
                        "from jejak_perubahan "
                        "where (tabel = 'DOKTER' and kolom = 'JABATAN') or (tabel = 'M_POLI' and kolom = 'POLI')");
}

} // namespace

// Every query runs in this one read-only concurrency transaction, so they all see the same
// committed state; it is committed once the reads are done.
DatabaseState DatabaseState::read(fb::Database &db)
{
    fb::Transaction tr(db, fb::TransactionParams::fromKeywords({"read", "concurrency"}));
    DatabaseState s;
    auto edits = rowsOf(db, tr, "select nama, jabatan from bench_dokter_edit order by id");
    for (int r = 0; r < edits->rowCount(); ++r)
        s.edits.push_back({edits->value(r, 0).toString(), edits->value(r, 1).toString()});
    auto doctors = rowsOf(db, tr, "select nama, jabatan from dokter");
    for (int r = 0; r < doctors->rowCount(); ++r)
        s.jabatanOf.insert(doctors->value(r, 0).toString(), doctors->value(r, 1).toString());
    auto units = rowsOf(db, tr, "select poli from m_poli");
    for (int r = 0; r < units->rowCount(); ++r)
        s.units << units->value(r, 0).toString();
    // A non-null selesai means the session has ended.
    auto sessions = rowsOf(db, tr, "select log_kode, pemakai, selesai from log_pemakai");
    for (int r = 0; r < sessions->rowCount(); ++r)
        s.sessions.push_back({sessions->value(r, 0).toString(), sessions->value(r, 1).toString(),
                              !sessions->value(r, 2).isNull()});
    readTrail(db, tr, s);
    tr.commit();
    return s;
}

QStringList checkEnd(const std::vector<JournalEntry> &journal, const DatabaseState &state,
                     const QSet<QString> &unfinishedWorkstations)
{
    const auto claims = claimsByKind(journal);
    // Returns a copy of the kind's Claims, or an empty one when the journal has no entry of that
    // kind, so each check also runs on a journal without it.
    const auto of = [&](const QString &kind) {
        const auto it = claims.find(kind);
        return it == claims.end() ? Claims{} : it->second;
    };
    QStringList faults;
    checkEdits(of(kinds::doctorEdit), state, faults);
    checkUnits(of(kinds::unitInsert), of(kinds::unitDelete), state, faults);
    checkSessions(journal, state, unfinishedWorkstations, faults);
    if (state.trailRecorded)
        checkTrail(journal, state, faults);
    return faults;
}
