#pragma once

#include <QString>
#include <QStringList>

// The administrator's security settings of the installation, in the [keamanan] section of
// tarven-institusi.ini beside the executable:
//   kunci_menit     minutes without keyboard or mouse input before the screen locks; decimals
//                   are allowed (0.5 is half a minute); 0 turns the lock off. Default 10.
//   enkripsi_wajib  1 (default): the link to the database server must be encrypted, and a
//                   server that cannot encrypt is refused; 0: encrypted when the server is
//                   willing, else plain (for a server that cannot encrypt).
// A value that cannot be used gives the default and a note for standard error.
struct SecuritySettings {
    static constexpr double defaultLockMinutes = 10;
    // Longer than a working day is no lock at all; shorter than a second would lock the
    // screen between two keystrokes.
    static constexpr double longestLockMinutes = 24 * 60;
    static constexpr double shortestLockMinutes = 1.0 / 60;

    double lockMinutes = defaultLockMinutes; // 0: no lock
    bool wireEncryptionRequired = true;
    // What standard error is told at start: values not used, and a relaxed encryption.
    QStringList notes;

    static SecuritySettings read(const QString &folder);
    static SecuritySettings fromValues(const QString &lockMinutes, bool lockMinutesSet,
                                       const QString &wireEncryption, bool wireEncryptionSet);
};
