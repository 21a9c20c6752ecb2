#pragma once

#include <QString>

// The password given on standard input.

// Call first thing in main, before anything opens a file: when the tool was started with
// standard input closed, the next file opened would take descriptor 0 and be read as the
// password. This remembers that it was closed and fills the slot with /dev/null.
void guardClosedStandardInput();

// From a terminal: asked for twice without echo, refused when the two differ. Otherwise the
// first line of standard input, with or without its line end; an empty line is an empty
// password. Throws std::runtime_error when standard input is closed or holds nothing at
// all, so that a lost pipe never passes for a password.
QString passwordFromStandardInput();
