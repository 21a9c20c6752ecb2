#pragma once

#include <QString>

namespace files {

// Why a file may not be written at the path the person chose; empty when it may. Only a
// regular file (or a name not taken yet) in an existing folder outside the kernel's and
// the devices' folders is written: a directory, a FIFO, a device or anything under /proc,
// /sys or /dev is refused before anything is opened (opening a FIFO waits for a reader
// for good). A name holding a double quote is refused too: the save dialog reads quotes
// as the bounds of several names, so such a name is never the one file that was meant.
// The reason is in Indonesian, for the person at the screen.
QString saveTargetRefusal(const QString &path);

} // namespace files
