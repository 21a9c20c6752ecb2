#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <sys/types.h>

namespace files {

// A save that did not complete. The message is one Indonesian sentence naming the file and
// the reason, saying that the old file (if any) is unchanged, and the system's own text on
// the line below; it is meant to be shown to the person as it is.
class SafeWriteError : public std::runtime_error {
public:
    SafeWriteError(const QString &message, int systemError);
    QString message() const { return QString::fromUtf8(what()); }
    int systemError() const { return errno_; } // errno of the step that failed

private:
    int errno_;
};

// Writes a whole file so that it either completes or leaves what was there untouched: the
// bytes go to a temporary file in the target's folder, which is flushed, synced to the disk,
// checked for its size and only then renamed over the target. Any failure removes the
// temporary file and throws SafeWriteError; the target is never opened, truncated or left
// empty. Whatever stands at the target's name is replaced, never written through: a symbolic
// link becomes the file itself, and so does another account's file (when root writes).
class SafeFileWriter {
public:
    explicit SafeFileWriter(QString targetPath);

    // The new file's permission bits. Unset: those of the regular file of ours it replaces,
    // else 0666 less the process's umask, as an ordinary open would give.
    SafeFileWriter &withMode(mode_t mode);
    // The new file's group (the owner is always the writer).
    SafeFileWriter &withGroup(gid_t group);

    void write(const QByteArray &contents) const; // throws SafeWriteError

private:
    QString target_;
    std::optional<mode_t> mode_;
    std::optional<gid_t> group_;
};

// The common case: default mode and group.
void writeFileSafely(const QString &targetPath, const QByteArray &contents);

// The Indonesian sentence for a failed save of path with errno (exposed for the messages of
// callers that fail before the writer runs, e.g. when a file cannot be read back).
QString saveFailureMessage(const QString &path, int systemError, bool targetExisted);

} // namespace files
