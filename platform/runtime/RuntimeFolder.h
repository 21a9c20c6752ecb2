#pragma once

#include <QString>

// The folder that holds the command pipe, the single-instance lock and the notice socket.
// Whoever can write into it can put a socket of their own in place of ours, and whoever
// can enter it can reach ours, so it must be a real folder of this account that no other
// account may use (mode 0700).
namespace runtimefolder {

// $XDG_RUNTIME_DIR when it is set (so a folder that is too open is refused rather than
// quietly replaced by another), otherwise Qt's runtime location.
QString path();

// What is wrong with a folder as the runtime folder, in a sentence for the user; "" when
// nothing is.
QString problemWith(const QString &folder);

// path(), checked: throws std::runtime_error with problemWith()'s sentence.
QString checkedPath();

} // namespace runtimefolder
