#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class Workstation;
class JournalWriter;

// The kinds of operation a workstation performs, as they are named in the journal and the
// printed table.
namespace kinds {
inline const QString signIn = "sign-in";
inline const QString sessionStart = "session-start";
inline const QString doctorsReload = "doctors-reload";
inline const QString doctorEdit = "doctor-edit";
inline const QString unitsReload = "units-reload";
inline const QString unitInsert = "unit-insert";
inline const QString unitDelete = "unit-delete";
inline const QString feeReload = "fee-reload";
inline const QString sessionEnd = "session-end";
// In the order of a session.
inline const QStringList all{signIn, sessionStart, doctorsReload, doctorEdit, unitsReload,
                             unitInsert, unitDelete, feeReload, sessionEnd};
} // namespace kinds

struct MixSettings {
    QString tokenPrefix;   // unique per workstation process, starts every token it writes
    QString user;          // this workstation's user and password (the same text)
    QStringList hotDoctors; // the doctors edits pick from; few, so workstations collide
    int roundsPerSession = 4;
    int editsPerRound = 3;
    int feeYear = 2023;
    unsigned seed = 1;
};

// Sessions of the mix until timeUp() says so: sign-in, session start, rounds of doctors
// reload and edits, clinic units reload with one insert and one delete, fee reload; and
// the session end, also when the time is up mid-session. Every operation goes to the
// journal; failures are journaled and the mix goes on.
void runMix(Workstation &ws, JournalWriter &journal, const MixSettings &settings,
            const std::function<bool()> &timeUp);
