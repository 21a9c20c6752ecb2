#pragma once

#include <QString>

// The connection file holds the database password (enciphered with a key every copy of the
// program knows), so other accounts must not read it, nor anyone but its owner change it.
// Returns what is wrong with the file's mode, for the log; "" when nothing is (group read
// is allowed, for a workstation shared by the accounts of one group) or the file is missing.
QString connectionFileExposure(const QString &path);

// The system group the package makes so that the pharmacy's accounts may read the file:
// the installer tool gives root's file to it, and the program names it when an account
// may not read the file.
inline constexpr char connectionFileGroup[] = "tarven";
