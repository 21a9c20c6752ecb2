/*
 * Makes and removes a throwaway local account for the tests by running useradd and userdel, and
 * starts programs as that account through setpriv. The constructor first removes an account of the
 * same name, but only when its comment field marks it as one this test made. It then creates the
 * account, whose home and runtime folders lie inside the object's temporary base folder, and
 * records any failure in error_. The destructor removes the account only when this object created
 * it.
 */
#include "TestAccount.h"

#include <QFile>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks the accounts this test makes, so that one left by a killed run may be removed and
// no one else's account ever is.
const QString Comment = "TARVEN package test";

QString runRoot(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // A failure returns a message with the command, its arguments and its merged output. Success
    // returns an empty string, which the constructor reads as "no error".
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return program + " " + args.join(' ') + ": " + QString::fromLocal8Bit(p.readAll());
    return {};
}

} // namespace

TestAccount::TestAccount(const QString &name, const QStringList &groups) : name_(name)
{
    if (const passwd *old = getpwnam(qPrintable(name))) {
        // The comment field is how an account is recognised as the test's own; any other account
        // of that name is left alone, and the object stays unready.
        if (QString::fromLocal8Bit(old->pw_gecos) != Comment) {
            error_ = "an account " + name + " that this test did not make exists";
            return;
        }
        runRoot("userdel", {name});
    }
    // Others may pass through the base folder to the account's own folders, no more.
    QFile::setPermissions(base_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup
                                            | QFile::ExeOther);
    // --no-create-home is passed because makeFolder creates the folders below, with mode 0700 and
    // owned by the new ids.
    QStringList args{"--no-create-home", "--home-dir", home(), "--shell", "/bin/sh", "--comment", Comment};
    if (!groups.isEmpty())
        args += {"--groups", groups.join(',')};
    error_ = runRoot("useradd", args + QStringList{name});
    if (!error_.isEmpty())
        return;
    // This is set before the lookup, so the destructor removes the account even if a later step
    // fails.
    created_ = true;
    const passwd *entry = getpwnam(qPrintable(name));
    if (!entry) {
        error_ = "useradd made no account " + name;
        return;
    }
    uid_ = entry->pw_uid;
    gid_ = entry->pw_gid;
    if (!makeFolder(home()) || !makeFolder(runtimeDir()))
        error_ = "cannot make the folders of " + name;
}

bool TestAccount::makeFolder(const QString &path)
{
    const QByteArray local = QFile::encodeName(path);
    // Both steps must succeed. A folder that already exists makes mkdir fail, so it counts as a
    // failure.
    return mkdir(local.constData(), 0700) == 0 && chown(local.constData(), uid_, gid_) == 0;
}

TestAccount::~TestAccount()
{
    if (created_)
        runRoot("userdel", {name_});
}

QStringList TestAccount::path() { return {"/usr/local/bin", "/usr/bin", "/bin"}; }

QProcessEnvironment TestAccount::environment(const QProcessEnvironment &session) const
{
    QProcessEnvironment env;
    // Only these three variables come from the session; everything else the account's programs see
    // is set below.
    for (const char *kept : {"DISPLAY", "QT_QPA_PLATFORM", "LANG"}) {
        if (session.contains(kept))
            env.insert(kept, session.value(kept));
    }
    env.insert("HOME", home());
    env.insert("USER", name_);
    env.insert("LOGNAME", name_);
    env.insert("XDG_RUNTIME_DIR", runtimeDir());
    env.insert("PATH", path().join(':'));
    return env;
}

void TestAccount::start(QProcess &process, const QString &program, const QProcessEnvironment &session) const
{
    process.setProcessEnvironment(environment(session));
    process.setWorkingDirectory(home());
    // --init-groups takes the supplementary groups for the new user from the group database, so
    // the groups given to useradd apply to the program.
    process.start("setpriv", {"--reuid=" + QString::number(uid_), "--regid=" + QString::number(gid_),
                              "--init-groups", "--", program});
}
