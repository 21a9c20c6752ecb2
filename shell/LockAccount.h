#pragma once

#include "LockScreen.h"

#include <QString>

// The database's side of the screen lock: the password checked as the sign-in checks it, and
// the lock and its opening noted in the change trail.

// Right or wrong by the sign-in's own query; NotChecked (with the reason, the server's text
// below) when the database could not answer: the lock never opens without a check.
LockScreen::Check checkLockPassword(const QString &userName, const QString &password);

// Notes "KUNCI" or "BUKA" for the user in the change trail (procedure jejak_peristiwa). A
// database without the procedure, or one that does not answer, costs only the note: said on
// standard error (the missing procedure once), and the work goes on.
void recordLockEvent(const QString &action, const QString &userName);
