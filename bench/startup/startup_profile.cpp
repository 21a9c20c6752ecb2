// Where start-up time goes: the program's own start-up steps, in the order the program
// takes them, each timed on its own in a fresh process (so first-time costs such as the
// platform plugin, fonts and the first attachment count where they fall). The sign-in
// dialog is answered as soon as it shows, so the attach the dialog begins for the time the
// user types is waited for here in full. Prints one line per step and the sum; run it
// beside bench_startup, whose total also holds process start and library loading.
#include "About.h"
#include "DatabaseLoginDialog.h"
#include "Instances.h"
#include "Resources.h"
#include "ShellFixture.h"
#include "dmMaster.h"
#include "dmlaporan.h"
#include "frxu.h"
#include "kunciu.h"
#include "pembuka.h"
#include "ubahpasswdu.h"
#include "zqULogin.h"
#include "zqu.h"
#include "zqu111.h"

#include "guard/SignalRoute.h"
#include "instance/SingleInstance.h"
#include "runtime/RuntimeFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <vector>

namespace {

class StepClock {
public:
    StepClock() { clock_.start(); }
    void step(const char *what)
    {
        const double now = double(clock_.nsecsElapsed()) / 1e6;
        steps_.push_back({what, now - last_});
        last_ = now;
    }
    void print() const
    {
        for (const auto &[what, ms] : steps_)
            std::printf("  %-62s %8.1f ms\n", what, ms);
        std::printf("  %-62s %8.1f ms\n", "sum, from the application object to the home view", last_);
    }

private:
    QElapsedTimer clock_;
    double last_ = 0;
    std::vector<std::pair<const char *, double>> steps_;
};

// Answers the sign-in dialog the moment it is shown; tells when that was and when the
// dialog (with its connection) was gone again.
class SignInAnswer : public QObject {
public:
    SignInAnswer(StepClock &clock) : clock_(clock)
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto *login = qobject_cast<TFormLogin *>(QApplication::activeModalWidget());
            if (!login || !login->isVisible())
                return;
            poll_.stop();
            clock_.step("sign-in dialog made and shown (its fonts, first paint)");
            connect(login, &QObject::destroyed, this, [this] { clock_.step("credential check: the attach begun with the dialog, the query"); });
            login->Edit1->setText("admin");
            login->Edit2->setText("admin");
            login->BitBtn1->click();
        });
        poll_.start(0);
    }

private:
    StepClock &clock_;
    QTimer poll_;
};

} // namespace

int main(int argc, char **argv)
{
    // The database and the connection file first, outside the measured part.
    QTemporaryDir exeDir, runtimeDir, dataDir;
    QFile::setPermissions(runtimeDir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataDir.path().toLocal8Bit());
    TestDatabase db({TestDatabase::sourceDir() + "/db/demo-data.sql"});
    writeConnectionFile(exeDir.path(), db.path());

    StepClock clock;
    QApplication app(argc, argv);
    clock.step("application object (platform plugin)");
    guard::SignalRoute signalRoute;
    const bool runtimeFolderFine = runtimefolder::problemWith(runtimefolder::path()).isEmpty();
    instance::SingleInstance singleInstance(instance::SingleInstance::keyForExecutable());
    const bool first = singleInstance.claim();
    initResources();
    DatabaseLoginDialog loginPrompt;
    fb::Database::setDefaultLoginPrompt(&loginPrompt);
    clock.step("signal route, runtime folder, single-instance guard, resources");
    if (!runtimeFolderFine || !first)
        return 1;

    Form1_zq = new TForm1_zq;
    clock.step("main window (menus, actions, pipe server)");
    Form1_kunci = new TForm1_kunci(exeDir.path());
    Form1_kunci->FormCreate();
    clock.step("connection file read and deciphered");
    Form111 = new TForm111(*Form1_kunci, exeDir.path());
    Form111->FormCreate();
    clock.step("session values, session store, installation identity");
    Form1_ubahPasswd = new TForm1_ubahPasswd;
    clock.step("change-password dialog");
    AboutBox = new TAboutBox;
    clock.step("About box");
    Form1_frx = new TForm1_frx;
    clock.step("report holder (statement layout)");
    dataMaster = new TdataMaster;
    dataLaporan = new TdataLaporan;
    clock.step("master and report data modules");
    Form1_zq->setViewFactory(0, [](QWidget *owner) { return new TForm1_pembuka(owner); });

    SignInAnswer answer(clock);
    if (!Form1_zq->FormShow())
        return 1;
    clock.step("pipe, session-start log on the sign-in's attachment, 0");
    Form1_zq->showMaximized();
    while (!Form1_zq->isHomeViewShown())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    clock.step("command 0 through the pipe, home view made, window shown");

    std::printf("start-up steps (platform %s):\n", qPrintable(QGuiApplication::platformName()));
    clock.print();
    QElapsedTimer alone;
    alone.start();
    Form1_zq->LogSessionStart();
    std::printf("  (a session-start log that attaches itself, attach to detach: %.1f ms)\n", alone.nsecsElapsed() / 1e6);

    delete dataLaporan;
    delete dataMaster;
    delete Form1_frx;
    delete AboutBox;
    delete Form1_ubahPasswd;
    delete Form111;
    delete Form1_kunci;
    delete Form1_zq;
    return 0;
}
