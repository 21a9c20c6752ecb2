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

    static DatabaseState read(fb::Database &db);
};

// The database against what each workstation says it committed:
//   - every committed write is there, once (no committed change lost, none applied twice);
//   - nothing is there that no workstation wrote (or may have written: a write whose outcome
//     its workstation never learned, killed or cut off, may be there or not);
//   - a doctor's position is the last committed edit of that doctor;
//   - every session a workstation started has its end, unless its workstation did not finish.
// Returns one line per fault; empty when the check holds.
QStringList checkEnd(const std::vector<JournalEntry> &journal, const DatabaseState &state,
                     const QSet<QString> &unfinishedWorkstations);
