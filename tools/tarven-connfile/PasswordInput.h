#pragma once

#include <QString>

// The password given on standard input.

// No password is longer: a longer line is refused at once (a file or a stream piped in by
// mistake), and so is a longer value of --password-env.
constexpr int maxPasswordBytes = 4096;
void checkPasswordLength(const QString &password); // throws std::runtime_error

// Call first thing in main, before anything opens a file: when the tool was started with
// standard input closed, the next file opened would take descriptor 0 and be read as the
// password. This remembers that it was closed and fills the slot with /dev/null.
void guardClosedStandardInput();

// From a terminal: asked for twice without echo, refused when the two differ. Otherwise the
// first line of standard input, with or without its line end; an empty line is an empty
// password. Throws std::runtime_error when standard input is closed or holds nothing at
// all, so that a lost pipe never passes for a password, and above maxPasswordBytes.
QString passwordFromStandardInput();
