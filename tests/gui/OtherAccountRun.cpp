/*
 * Sets up and runs a copy of the program under another account, on the harness's display.
 * prepare() must succeed before start(): it copies the executable and the connection file into the
 * temporary folder, opens that folder to others, makes the account's own runtime and home folders
 * and records the account's group number, all of which start() relies on. start() launches the
 * copy through setpriv with an environment pointing at those folders. log() gathers the copy's
 * standard error, and the destructor kills a copy still running.
 */
#include "OtherAccountRun.h"

#include "GuiHarness.h"

#include <QDir>
#include <QFile>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

OtherAccountRun::OtherAccountRun(const GuiHarness &gui, const QString &account) : gui_(gui), account_(account) {}

OtherAccountRun::~OtherAccountRun()
{
    // Only a running copy is killed; the wait is bounded so a stuck child cannot hang the test's
    // end.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->kill();
        process_->waitForFinished(5000);
    }
}

bool OtherAccountRun::fail(const QString &what)
{
    error_ = what;
    return false;
}

bool OtherAccountRun::prepare(const QString &source, const QString &group, int mode)
{
    const passwd *account = ::getpwnam(account_.toLocal8Bit().constData());
    const struct group *fileGroup = ::getgrnam(group.toLocal8Bit().constData());
    // Both lookups return null for unknown names, and setup stops before anything is copied.
    if (!account || !fileGroup)
        return fail("no account " + account_ + " or group " + group);
    const QByteArray top = QFile::encodeName(dir_.path());
    const QString program = dir_.filePath("tarven");
    // The temporary folder is made 0755 so the other account can enter it and run the copy, which
    // is itself made executable by everyone.
    if (!dir_.isValid() || ::chmod(top.constData(), 0755) != 0 || !QFile::copy(GuiHarness::programBinary(), program)
        || ::chmod(QFile::encodeName(program).constData(), 0755) != 0)
        return fail("cannot copy the program into " + dir_.path());
    const QByteArray file = QFile::encodeName(connectionFile());
    // The connection file belongs to root and the given group with the given mode, so only the
    // account's group membership decides whether it can read it.
    if (!QFile::copy(source, connectionFile()) || ::chown(file.constData(), 0, fileGroup->gr_gid) != 0
        || ::chmod(file.constData(), mode_t(mode)) != 0)
        return fail("cannot place the connection file");
    // Folders of the account's own, as its desktop session would have them.
    for (const char *own : {"runtime", "home"}) {
        const QByteArray path = QFile::encodeName(dir_.filePath(own));
        if (!QDir().mkdir(dir_.filePath(own)) || ::chown(path.constData(), account->pw_uid, account->pw_gid) != 0
            || ::chmod(path.constData(), 0700) != 0)
            return fail(QString("cannot make the folder ") + own);
    }
    // Kept as a number for setpriv's --regid in start().
    accountGroup_ = QString::number(account->pw_gid);
    return true;
}

QProcess *OtherAccountRun::start()
{
    QProcessEnvironment env = gui_.environment();
    env.insert("XDG_RUNTIME_DIR", dir_.filePath("runtime"));
    env.insert("HOME", dir_.filePath("home"));
    env.insert("XDG_DATA_HOME", dir_.filePath("home/data"));
    process_ = std::make_unique<QProcess>();
    process_->setProcessEnvironment(env);
    process_->setProcessChannelMode(QProcess::ForwardedOutputChannel);
    // setpriv switches real and effective ids and, with --init-groups, gives the account its
    // supplementary groups, which decide access to the connection file.
    process_->start("setpriv", {"--reuid=" + account_, "--regid=" + accountGroup_, "--init-groups", "--",
                                dir_.filePath("tarven")});
    // On failure process_ is still kept, so the destructor can end a child that came up late.
    if (!process_->waitForStarted(10000))
        return nullptr;
    return process_.get();
}

QString OtherAccountRun::log()
{
    // Each read drains the buffer, so the text is added to log_ and every call returns all of it
    // so far.
    if (process_)
        log_ += QString::fromUtf8(process_->readAllStandardError());
    return log_;
}
