#pragma once

#include <QString>
#include <QtGlobal>

// Asks a top-level window of another program whether its event loop turns, as window
// managers do to find a hung program: a _NET_WM_PING message goes to the window, and Qt's
// X11 support answers it from the window's thread, by sending the message back to the
// root window. A program whose window thread is stuck in a read answers only when the
// read ends.
//
// Whether the window on the display (its id as xdotool prints it) answered within
// deadlineMs. Needs no window manager; false also when the display cannot be reached.
bool pingAnswered(const QString &display, quint32 window, int deadlineMs);

// Whether the window's event loop gets past every event the window received before this
// call: two pings answered in a row, each within deadlineMs. One is not enough, since Qt
// answers a ping as soon as it reads it, ahead of input read in the same pass (a key that
// starts a read on the window's thread); the second ping is read only after that input was
// handled.
bool eventLoopTurns(const QString &display, quint32 window, int deadlineMs);
