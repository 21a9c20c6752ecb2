#pragma once

#include "Journal.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <vector>

namespace fb {
class Database;
}

// What the database holds at the end, as far as the check needs it.
struct DatabaseState {
    struct Edit {
        QString nama, jabatan;
    };
    std::vector<Edit> edits;            // every update of a doctor, in the order they were applied
    QHash<QString, QString> jabatanOf;  // doctor -> position now
    QStringList units;                  // every clinic unit's name, duplicates kept
    struct Session {
        QString code, user;
        bool ended = false;
    };
    std::vector<Session> sessions;
    // What the change trail must mirror, one item per change: every doctor's position set and
    // every clinic unit inserted or deleted as the benchmark's own triggers saw it (what is
    // "edit", "insert" or "delete", token the value written, user the module's user from the
    // attachment's context, empty without), and the trail's own entries for the same columns.
    struct Change {
        QString what, token, user;
        QString key() const { return what + ' ' + token + " by " + (user.isEmpty() ? "nobody" : user); }
    };
    std::vector<Change> changes;
    std::vector<Change> trail;
    bool trailRecorded = true; // false: the database has no trail triggers (measuring their cost)

    static DatabaseState read(fb::Database &db);
};

// The database against what each workstation says it committed:
//   - every committed write is there, once (no committed change lost, none applied twice);
//   - nothing is there that no workstation wrote (or may have written: a write whose outcome
//     its workstation never learned, killed or cut off, may be there or not);
//   - a doctor's position is the last committed edit of that doctor;
//   - every session a workstation started has its end, unless its workstation did not finish;
//   - every change has its trail entry, the module's workstations' with their user, the plain
//     client's with its process instead, and every trail entry its change (a database
//     without the trail's triggers has neither).
// Returns one line per fault; empty when the check holds.
QStringList checkEnd(const std::vector<JournalEntry> &journal, const DatabaseState &state,
                     const QSet<QString> &unfinishedWorkstations);
