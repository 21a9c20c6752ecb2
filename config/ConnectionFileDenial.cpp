/*
 * connectionFileDenial tries to open the file and, only when the open fails with EACCES, gathers
 * the file's owner, group and mode, and whether the running account is listed in that group and
 * runs with it. unreadableConnectionFileMessage turns that record into Indonesian text in a fixed
 * order: an opening line, then reason, which states the first failing condition among group read,
 * listing and session, then whatToDo, which gives the administrator's steps. A record with
 * folderClosed set gets only the opening and a folder step, since nothing about the file itself
 * could be learned.
 */
#include "ConnectionFileDenial.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QString octal(unsigned mode) { return QString::number(mode, 8).rightJustified(4, QLatin1Char('0')); }

QString folderOf(const ConnectionFileDenial &denial) { return QFileInfo(denial.path).absolutePath(); }

// The group an administrator makes the file readable by: the file's own when the account
// is already in it, else the package's shared group, else one the administrator chooses.
QString groupToShareWith(const ConnectionFileDenial &denial)
{
    if (denial.accountInGroup && !denial.groupIsRoot)
        return denial.group;
    // Falls to the package's group when it exists, then to a placeholder the administrator fills
    // in.
    if (!denial.sharedGroup.isEmpty())
        return denial.sharedGroup;
    return QStringLiteral("<grup>");
}

QString reason(const ConnectionFileDenial &d)
{
    const QString file = QStringLiteral("Berkas itu milik %1:%2 dengan mode %3").arg(d.owner, d.group, octal(d.mode));
    // The checks go from the file outward and the first failure wins: with no group read, only the
    // owner reads (mode 0600), or only root when owner read is off too (mode 0200).
    if (!(d.mode & S_IRGRP))
        return file
            + ((d.mode & S_IRUSR) ? QStringLiteral(": hanya pemiliknya yang boleh membacanya.")
                                  : QStringLiteral(": hanya root yang boleh membacanya."));
    if (!d.accountInGroup)
        return file
            + QStringLiteral(": selain pemiliknya hanya anggota grup %1 yang boleh membacanya, dan akun %2 bukan "
                             "anggota grup itu.")
                  .arg(d.group, d.account);
    // Listed in the group but not running with it: membership is only taken up at a new sign-in.
    if (!d.sessionHasGroup)
        return file
            + QStringLiteral(". Akun %1 sudah anggota grup %2, tetapi sesi ini dimulai sebelum akun itu ditambahkan "
                             "ke grup.")
                  .arg(d.account, d.group);
    // Group read is set and the account is both listed and running with the group, yet the open
    // still failed, so only the owner, group and mode are stated.
    return file + QLatin1Char('.');
}

QString signInAgain(const QString &account)
{
    return QStringLiteral("akun %1 keluar dari desktop lalu masuk lagi").arg(account);
}

QString whatToDo(const ConnectionFileDenial &d)
{
    const bool groupMayRead = d.mode & S_IRGRP;
    // The one case where the file stays as it is: signing in again brings the membership into the
    // session.
    if (groupMayRead && d.accountInGroup && !d.sessionHasGroup)
        return QStringLiteral("Yang dilakukan: %1, agar keanggotaan grup %2 berlaku. Berkas itu tidak perlu diubah.")
            .arg(signInAgain(d.account), d.group);
    QStringList steps;
    // Adding an account to root's group is never offered; such a file goes to the rewrite branch
    // instead.
    const bool addToFileGroup = groupMayRead && !d.accountInGroup && !d.groupIsRoot;
    if (addToFileGroup) {
        steps << QStringLiteral("tambahkan akun itu ke grup berkas: adduser %1 %2, lalu %3;")
                     .arg(d.account, d.group, signInAgain(d.account));
        // The other way: the file for a group the account is in already.
        steps << QStringLiteral("atau tulis berkas itu lagi untuk grup lain yang beranggotakan akun %1: "
                                "tarven-connfile --group <grup> --output-dir %2 … (pilihan lain seperti semula).")
                     .arg(d.account, folderOf(d));
    } else {
        const QString group = groupToShareWith(d);
        QString rewrite = QStringLiteral("tulis berkas itu lagi agar boleh dibaca grup %1: tarven-connfile --group %1 "
                                         "--output-dir %2 … (pilihan lain seperti semula)")
                              .arg(group, folderOf(d));
        // adduser is left out only when the account is already in the chosen group, e.g. mode 0600
        // with the account listed in the file's own non-root group.
        if (!(d.accountInGroup && group == d.group))
            rewrite += QStringLiteral(", lalu adduser %1 %2 dan %3").arg(d.account, group, signInAgain(d.account));
        steps << rewrite + QLatin1Char('.');
    }
    return QStringLiteral("Yang dilakukan administrator:\n- ") + steps.join(QStringLiteral("\n- "));
}

QString userName(uid_t uid)
{
    const passwd *entry = ::getpwuid(uid);
    return entry ? QString::fromLocal8Bit(entry->pw_name) : QString::number(uid);
}

QString groupName(gid_t gid)
{
    const group *entry = ::getgrgid(gid);
    return entry ? QString::fromLocal8Bit(entry->gr_name) : QString::number(gid);
}

// Whether the group database lists the account in the group (its own group counts).
bool accountListedIn(gid_t gid)
{
    // Without a passwd entry there is no name for getgrouplist, so only the effective group is
    // compared.
    const passwd *entry = ::getpwuid(::geteuid());
    if (!entry)
        return ::getegid() == gid;
    const gid_t primary = entry->pw_gid;
    if (primary == gid)
        return true;
    const QByteArray name(entry->pw_name);
    std::vector<gid_t> groups(64);
    int count = int(groups.size());
    // The first try uses 64 slots; when that is too few, getgrouplist sets count to the number
    // needed and the list is fetched again at that size.
    if (::getgrouplist(name.constData(), primary, groups.data(), &count) < 0) {
        groups.resize(size_t(count));
        if (::getgrouplist(name.constData(), primary, groups.data(), &count) < 0)
            return false;
    }
    groups.resize(size_t(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// Whether this process runs with the group (membership is taken at sign-in to the desktop).
bool sessionHas(gid_t gid)
{
    // The effective group is checked separately because the getgroups list need not include it.
    if (::getegid() == gid)
        return true;
    // Called with a count of zero, getgroups returns how many supplementary groups there are
    // without filling any.
    const int count = ::getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = ::getgroups(count, groups.data());
    // Only the first got entries are searched; a list that grew between the calls makes getgroups
    // fail and gives false.
    return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

} // namespace

QString unreadableConnectionFileMessage(const ConnectionFileDenial &denial)
{
    const QString opening =
        QStringLiteral("Berkas koneksi %1 tidak boleh dibaca oleh akun %2").arg(denial.path, denial.account);
    // With folderClosed set, owner, group and mode are unknown, so only the folder's mode is
    // addressed.
    if (denial.folderClosed)
        return opening
            + QStringLiteral(": foldernya %1 tidak boleh dimasuki akun itu.\nYang dilakukan administrator: chmod 755 %1 "
                             "(berkas koneksi di dalamnya tetap terlindung oleh modenya sendiri).")
                  .arg(folderOf(denial));
    return opening + QStringLiteral(".\n") + reason(denial) + QLatin1Char('\n') + whatToDo(denial);
}

std::optional<ConnectionFileDenial> connectionFileDenial(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // O_NONBLOCK: a FIFO in the file's place must not stop the start here.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // A successful open means no denial; the descriptor is closed at once.
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    // A missing file or any other error is left to the reader to report.
    if (errno != EACCES)
        return std::nullopt;
    ConnectionFileDenial denial;
    denial.path = path;
    denial.account = userName(::geteuid());
    struct stat status {};
    // stat needs search permission on the folders but not read permission on the file, so EACCES
    // here points to a folder on the path.
    if (::stat(native.constData(), &status) != 0) {
        if (errno != EACCES)
            return std::nullopt; // gone meanwhile
        denial.folderClosed = true; // a folder on the way may not be entered
        return denial;
    }
    denial.owner = userName(status.st_uid);
    denial.group = groupName(status.st_gid);
    denial.mode = status.st_mode & 07777;
    denial.groupIsRoot = status.st_gid == 0;
    denial.accountInGroup = accountListedIn(status.st_gid);
    denial.sessionHasGroup = sessionHas(status.st_gid);
    // sharedGroup stays empty when that group does not exist, which sends groupToShareWith to its
    // placeholder.
    if (::getgrnam(connectionFileGroup))
        denial.sharedGroup = QString::fromLatin1(connectionFileGroup);
    return denial;
}
