#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace fb {
class Database;
}

// The thirteen privilege flags of a user (columns of EMPLOYEES), in the users view's order.
const QStringList &privilegeFlags();

struct UserFlags {
    int kode = 0;
    QString nama;
    QMap<QString, QVariant> flags; // flag name -> stored value (null when never set)
};

// Whether two stored flag values are the same: null only equals null, any number only
// itself (a stored 2 is not a 0).
bool sameStoredFlag(const QVariant &a, const QVariant &b);

// A stored flag as the person reads it: "Ya", "Tidak", "-" for never set; a value other
// than 0 and 1 is shown as stored.
QString flagText(const QVariant &value);

// What copying the named flags from source to target changes, one line per flag that
// changes, in the dialog's words ("KASIR: Tidak menjadi Ya"), under a heading naming the
// target; empty when none changes.
QString rightsChangeSummary(const UserFlags &target, const UserFlags &source, const QStringList &flags);

// Every user but the one with the given key, ordered by name, with their flags.
QList<UserFlags> otherUsers(fb::Database &db, int exceptKode);
// One user's flags; throws when the user is gone.
UserFlags userFlags(fb::Database &db, int kode);

// Sets the named flags of the target user to the source user's values, in one
// transaction on a connection of the database: both users are read and written in it, and
// when either has been deleted meanwhile (by another workstation) nothing is changed and
// the error says which. The change takes effect at the target's next sign-in.
void copyRights(fb::Database &db, int sourceKode, int targetKode, const QStringList &flags);
