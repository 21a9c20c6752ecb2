#pragma once

#include <QString>

class TForm1_zq;

// The sign-in loop: at most three credential checks, each in a new dialog; a cancel ends
// at once. On success the user's name is stored as the session value "pegawai" and the two
// privileges on the main window. Returns whether a user signed in; database errors are
// thrown to the caller after the dialog has gone.
// A password with a character windows-1252 cannot hold is refused with this message (it
// counts as a failed attempt).
bool signIn(TForm1_zq &mainWindow);

QString passwordOutsideCodePageMessage();

// From now on every connection of this process says who changes what, and from which
// workstation (the host name), to the change trail's triggers.
void attributeChangesTo(const QString &userName);
