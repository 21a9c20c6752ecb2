/*
 * Wraps groupadd, groupdel and the system group and password databases for tests. TemporaryGroup
 * makes a group only when getgrnam finds none and removes only a group it made itself. Account
 * looks up an account's ids and switches a child process to them.
 */
#include "SystemAccounts.h"

#include <QFile>
#include <QProcess>
#include <grp.h>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace {

void runChecked(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error((program + " failed: ").toStdString() + process.readAll().toStdString());
}

} // namespace

TemporaryGroup::TemporaryGroup(const QString &name) : name_(name)
{
    if (::getgrnam(QFile::encodeName(name).constData()))
        return;
    runChecked("groupadd", {"--system", name});
    made_ = true;
}

TemporaryGroup::~TemporaryGroup()
{
    if (!made_)
        return;
    // Errors from groupdel are logged, not thrown, because an exception leaving a destructor would
    // end the program.
    try {
        runChecked("groupdel", {name_});
    } catch (const std::exception &error) {
        qWarning("%s", error.what());
    }
}

gid_t groupId(const QString &name)
{
    const struct group *entry = ::getgrnam(QFile::encodeName(name).constData());
    if (!entry)
        throw std::runtime_error("no group " + name.toStdString());
    return entry->gr_gid;
}

QString groupName(gid_t gid)
{
    const struct group *entry = ::getgrgid(gid);
    if (!entry)
        throw std::runtime_error("no group with id " + std::to_string(gid));
    return QString::fromLocal8Bit(entry->gr_name);
}

Account Account::named(const QString &name)
{
    const struct passwd *entry = ::getpwnam(QFile::encodeName(name).constData());
    if (!entry)
        throw std::runtime_error("no account " + name.toStdString());
    return {entry->pw_uid, entry->pw_gid};
}

void Account::become() const
{
    // Supplementary groups are cleared first and setgid comes before setuid, because once the user
    // id is no longer root the group can no longer be changed. Any failure ends the child with 127
    // rather than letting it go on as root.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
        ::_exit(127);
}
