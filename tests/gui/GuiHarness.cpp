#include "GuiHarness.h"

#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <stdexcept>

namespace {

QString runChecked(const QString &program, const QStringList &args, const QProcessEnvironment &env, int timeoutMs,
                   const QByteArray &input = {})
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(QString("%1 %2 failed: %3")
                                     .arg(program, args.join(' '), QString::fromLocal8Bit(p.readAllStandardError()))
                                     .toStdString());
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace

GuiHarness::GuiHarness(const TestDatabase &db)
{
    // -displayfd makes Xvfb choose a free display and tell us its number. -noreset: an X
    // server resets itself whenever its last client leaves (a program killed between two
    // steps, the last xdotool ended), and a program that connects during that reset is
    // refused ("could not connect to display") and never shows.
    xvfb_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
    if (!xvfb_.waitForReadyRead(20000))
        throw std::runtime_error("Xvfb did not start");
    display_ = ":" + QString::fromLatin1(xvfb_.readLine()).trimmed();

    QDir(dir_.path()).mkpath("bin");
    QDir(dir_.path()).mkpath("runtime");
    QDir(dir_.path()).mkpath("data");
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    binDir_ = dir_.path() + "/bin";
    writeConnectionFile(db, TestDatabase::host());
}

void GuiHarness::writeConnectionFile(const TestDatabase &db, const QString &host) const
{
    runChecked(TARVEN_CONNFILE_BINARY,
               {"--host", host, "--database", db.path(), "--user", TestDatabase::user(),
                "--password-stdin", "--institution", "Apotek Uji Coba", "--address",
                "Jl. Percobaan No. 1, Bandung", "--output-dir", binDir_},
               QProcessEnvironment::systemEnvironment(), 20000, TestDatabase::password().toUtf8() + "\n");
}

QString GuiHarness::dataDir() const { return dir_.path() + "/data"; }

GuiHarness::~GuiHarness()
{
    for (auto &p : programs_) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
    if (windowManager_) {
        windowManager_->terminate();
        windowManager_->waitForFinished(5000);
    }
    xvfb_.terminate();
    xvfb_.waitForFinished(5000);
}

QString GuiHarness::executablePath() const { return binDir_ + "/tarven"; }
QString GuiHarness::programBinary() { return TARVEN_BINARY; }
QString GuiHarness::runtimeDir() const { return dir_.path() + "/runtime"; }

QString GuiHarness::artifactsDir()
{
    const QString path = QString(TARVEN_BINARY_DIR) + "/artifacts";
    QDir().mkpath(path);
    return path;
}

QProcessEnvironment GuiHarness::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("XDG_RUNTIME_DIR", runtimeDir());
    env.insert("XDG_DATA_HOME", dir_.path() + "/data");
    env.insert("HOME", dir_.path());
    // Dates and numbers as the program's users see them; the screenshots show this locale.
    env.insert("LANG", "id_ID.UTF-8");
    env.remove("LC_ALL");
    for (const QString &name : extraEnvironment_.keys())
        env.insert(name, extraEnvironment_.value(name));
    return env;
}

QProcess *GuiHarness::startProgram(const QString &fileName, bool captureLog)
{
    const QString target = binDir_ + "/" + fileName;
    if (!QFile::exists(target) && !QFile::copy(TARVEN_BINARY, target))
        throw std::runtime_error("cannot copy the executable");
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment());
    // A test that reads the program's log keeps its standard error for itself.
    process->setProcessChannelMode(captureLog ? QProcess::ForwardedOutputChannel : QProcess::ForwardedChannels);
    process->start(target, {});
    if (!process->waitForStarted(10000))
        throw std::runtime_error("the program did not start");
    programs_.push_back(std::move(process));
    return programs_.back().get();
}

QString GuiHarness::xdotool(const QStringList &args, int timeoutMs) const
{
    return runChecked("xdotool", args, environment(), timeoutMs);
}

QStringList GuiHarness::visibleWindows(const QString &namePattern) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start("xdotool", {"search", "--onlyvisible", "--name", namePattern});
    p.waitForFinished(5000);
    return QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList GuiHarness::stackingOrder() const
{
    if (windowManager_) { // its frames hide the programs' windows from the root's own list
        QStringList bottomFirst = windowIdsIn(xprop({"-root", "_NET_CLIENT_LIST_STACKING"}));
        std::reverse(bottomFirst.begin(), bottomFirst.end());
        return bottomFirst;
    }
    // xwininfo lists the root's children top-most first, in hexadecimal.
    const QString listing = runChecked("xwininfo", {"-root", "-children"}, environment(), 10000);
    static const QRegularExpression child(QStringLiteral("^\\s+0x([0-9a-f]+) "), QRegularExpression::MultilineOption);
    QStringList ids;
    for (auto match = child.globalMatch(listing); match.hasNext();)
        ids << QString::number(match.next().captured(1).toULongLong(nullptr, 16));
    return ids;
}

bool GuiHarness::startWindowManager()
{
    windowManager_ = std::make_unique<QProcess>();
    windowManager_->setProcessEnvironment(environment());
    windowManager_->start("openbox", {});
    if (!windowManager_->waitForStarted(10000))
        return false;
    return waitUntil([this] { return !windowIdsIn(xprop({"-root", "_NET_SUPPORTING_WM_CHECK"})).isEmpty(); });
}

QString GuiHarness::activeWindow() const
{
    const QStringList ids = windowIdsIn(xprop({"-root", "_NET_ACTIVE_WINDOW"}));
    return ids.isEmpty() ? QString() : ids.first();
}

QString GuiHarness::xprop(const QStringList &args) const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start("xprop", args);
    p.waitForFinished(10000);
    return QString::fromLatin1(p.readAllStandardOutput());
}

QStringList GuiHarness::windowIdsIn(const QString &xpropOutput)
{
    static const QRegularExpression id(QStringLiteral("0x([0-9a-f]+)"));
    QStringList ids;
    for (auto match = id.globalMatch(xpropOutput); match.hasNext();) {
        const qulonglong value = match.next().captured(1).toULongLong(nullptr, 16);
        if (value != 0)
            ids << QString::number(value);
    }
    return ids;
}

QString GuiHarness::waitForWindow(const QString &namePattern, int timeoutMs, int pollMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QStringList ids = visibleWindows(namePattern);
        if (!ids.isEmpty())
            return ids.last().trimmed();
        QThread::msleep(pollMs);
    }
    return {};
}

bool GuiHarness::windowExists(const QString &namePattern) const { return !waitForWindow(namePattern, 1).isEmpty(); }

void GuiHarness::typeText(const QString &windowId, const QString &text, int keyDelayMs) const
{
    xdotool({"windowfocus", "--sync", windowId});
    xdotool({"type", "--delay", QString::number(keyDelayMs), text}, 20000 + keyDelayMs * int(text.size()));
}

void GuiHarness::key(const QString &windowId, const QString &keys) const
{
    xdotool({"windowfocus", "--sync", windowId});
    xdotool({"key", "--delay", "60", keys});
}

void GuiHarness::screenshot(const QString &fileName) const
{
    runChecked("import", {"-display", display_, "-window", "root", artifactsDir() + "/" + fileName}, environment(),
               30000);
}

QString GuiHarness::signIn(const QString &user, const QString &password, const QString &moveKey) const
{
    const QString login = waitForWindow("gembok");
    if (login.isEmpty())
        return {};
    typeText(login, user);
    key(login, moveKey);
    typeText(login, password);
    key(login, "Return");
    return waitForWindow("Velmora @ Trivane");
}

int GuiHarness::programWindowCount() const
{
    QProcess p;
    p.setProcessEnvironment(environment());
    p.start("xdotool", {"search", "--onlyvisible", "--classname", "tarven"});
    p.waitForFinished(10000);
    return int(QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size());
}

bool GuiHarness::openMenu(const QString &window, const QString &keys, int timeoutMs) const
{
    const int before = programWindowCount();
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        key(window, keys);
        // A menu opens within moments of its key; one that has not after a few seconds
        // never saw the key, and pressing again cannot close it.
        if (waitUntil([&] { return programWindowCount() > before; }, int(std::min<qint64>(5000, deadline.remainingTime()))))
            return true;
    }
    return false;
}

bool GuiHarness::quitThroughMenu(const QString &window) const
{
    if (!openMenu(window, "alt+f"))
        return false;
    key(window, "q");
    return true;
}

bool GuiHarness::quitAndWait(const QString &window, QProcess *program, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        quitThroughMenu(window);
        if (program->waitForFinished(2000))
            return true;
    }
    return false;
}

int GuiHarness::programAttachments(const TestDatabase &db) const
{
    return db.scalar("select count(*) from mon$attachments where mon$remote_process starting with '" + binDir_ + "/'")
        .toInt();
}

void GuiHarness::clickOnScreen(const QRect &screenRect, const QString &button) const
{
    xdotool({"mousemove", "--sync", QString::number(screenRect.center().x()), QString::number(screenRect.center().y())});
    xdotool({"click", button});
}

void GuiHarness::doubleClickOnScreen(const QRect &screenRect) const
{
    xdotool({"mousemove", "--sync", QString::number(screenRect.center().x()), QString::number(screenRect.center().y())});
    xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
}

QString GuiHarness::programStatements(const TestDatabase &db) const
{
    // The text is cast in the fetch itself: read as a blob afterwards, it can be gone with
    // its statement by the time isql asks for it, and isql then fails the whole query.
    return db.isql("set heading off;\nselect cast(substring(s.mon$sql_text from 1 for 8000) as varchar(8000)) "
                   "from mon$statements s join mon$attachments a "
                   "on a.mon$attachment_id = s.mon$attachment_id where a.mon$remote_process starting with '"
                   + binDir_ + "/';");
}

void GuiHarness::sendToPipe(const QByteArray &message) const
{
    runChecked(PIPE_SEND_BINARY, {runtimeDir() + "/pipeZQ", QString::fromLatin1(message.toHex())}, environment(),
               10000);
}

bool waitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        // Between two checks the test's own event loop runs, so that what arrives for the
        // test (the accessibility bus's reports, a process's output) is delivered.
        QEventLoop gap;
        QTimer::singleShot(100, &gap, &QEventLoop::quit);
        gap.exec();
    }
    return condition();
}
