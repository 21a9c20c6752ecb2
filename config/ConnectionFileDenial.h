#pragma once

#include "ConnectionFileAccess.h"

#include <QString>

#include <optional>

// What is known about a connection file that the running account may not open for reading:
// enough to tell the account why, and its administrator what to change.
struct ConnectionFileDenial {
    QString path;
    QString account;              // the running account, by name
    QString owner;                // the file's owner and group, by name (the number when unnamed)
    QString group;
    unsigned mode = 0;            // the file's permission bits
    bool folderClosed = false;    // the folder cannot even be entered, so nothing else is known
    bool groupIsRoot = false;     // group 0: no account is ever added to it for this
    bool accountInGroup = false;  // the group database lists the account (or it is its own group)
    bool sessionHasGroup = false; // this process runs with the group
    QString sharedGroup;          // "tarven" when that system group exists, else ""
};

// The explanation in the program's language: which file, that this account may not read
// it, and what the administrator does about it.
QString unreadableConnectionFileMessage(const ConnectionFileDenial &denial);

// The facts about path when this process is refused reading it (EACCES); nullopt when it
// may read it, when there is no such file, or for any other error (the reader reports
// those in its own words).
std::optional<ConnectionFileDenial> connectionFileDenial(const QString &path);
