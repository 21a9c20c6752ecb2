#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

// A tiny tmpfs mounted for one test: a disk that can be filled to the last byte, or one that
// is read-only. Mounting needs root (CI and the test machine run the suite as root); elsewhere
// the test using it is skipped. Unmounted (lazily, so an open file cannot keep it) when done.
class SmallDisk {
public:
    enum Access { Writable, ReadOnly };

    explicit SmallDisk(Access access = Writable, const char *size = "64k")
    {
        if (!holder_.isValid())
            return;
        const QByteArray options = QByteArray("size=") + size + ",mode=0755";
        mounted_ = ::mount("tmpfs", QFile::encodeName(holder_.path()).constData(), "tmpfs",
                           access == ReadOnly ? MS_RDONLY : 0, options.constData())
                   == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(holder_.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return mounted_; }
    QString path() const { return holder_.path(); }
    QString filePath(const QString &name) const { return QDir(holder_.path()).filePath(name); }

    // Takes every free block with a filler file, so the next write fails with ENOSPC.
    bool fill() const
    {
        const int fd = ::open(QFile::encodeName(filePath(QStringLiteral(".filler"))).constData(),
                              O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'f');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        const bool full = errno == ENOSPC;
        // Single bytes too, so no partly used block is left.
        while (::write(fd, "f", 1) > 0) {
        }
        ::close(fd);
        return full;
    }

    // The entries of the disk besides the filler: what a failed save left behind.
    QStringList entries() const
    {
        return QDir(holder_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
            .filter(QRegularExpression(QStringLiteral("^(?!\\.filler$)")));
    }

private:
    QTemporaryDir holder_;
    bool mounted_ = false;
};

#define SKIP_UNLESS_MOUNTED(disk)                                                                  \
    do {                                                                                           \
        if (!(disk).mounted())                                                                     \
            QSKIP("mounting a small tmpfs needs root");                                            \
    } while (false)
