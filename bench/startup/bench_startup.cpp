// Start-up time of the real program, from process start to the home view (sign-in typing
// excluded), against a minimal Qt program that connects once to the same database. The
// baseline asks for a user id and password in a dialog of its own first, so both are
// driven the same way: the same keys sent, the same two windows waited for (sending a key
// and finding a window each take milliseconds of their own). The minimal window without a
// sign-in is timed too, for comparison. All run on the same Xvfb display in interleaved
// rounds; medians and ratios are printed.
#include "BenchTiming.h"
#include "BenchResult.h"
#include "GuiHarness.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int Rounds = 11;
const int PollMs = 10;

void stop(QProcess *p)
{
    p->kill();
    p->waitForFinished(5000);
}

struct Timing {
    double toDialog = 0; // process start to the sign-in dialog
    double toHome = 0;   // Enter in the password field to the main window
    double total() const { return toDialog + toHome; }
};

// Process start to the sign-in dialog, then user id and password typed (not timed), then
// Enter to the main window.
Timing signInTiming(GuiHarness &gui, QProcess *process, const QString &dialogTitle, const QString &mainTitle)
{
    QElapsedTimer clock;
    clock.start();
    Timing timing;
    const QString login = gui.waitForWindow(dialogTitle, 30000, PollMs);
    timing.toDialog = clock.elapsed();
    gui.typeText(login, "admin");
    gui.key(login, "Return");
    gui.typeText(login, "admin");
    gui.xdotool({"windowfocus", "--sync", login});
    clock.restart();
    gui.xdotool({"key", "Return"});
    gui.waitForWindow(mainTitle, 30000, PollMs);
    timing.toHome = clock.elapsed();
    stop(process);
    return timing;
}

Timing programTiming(GuiHarness &gui)
{
    QElapsedTimer clock;
    clock.start();
    QProcess *p = gui.startProgram();
    const double started = clock.elapsed();
    Timing timing = signInTiming(gui, p, "gembok", "Velmora @ Trivane");
    timing.toDialog += started;
    return timing;
}

double minimalStart(GuiHarness &gui, const TestDatabase &db, QProcess &p, const QStringList &extra)
{
    QElapsedTimer clock;
    clock.start();
    p.setProcessEnvironment(gui.environment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(MINIMAL_WINDOW_BINARY, QStringList{db.connectionString(), TestDatabase::user(), TestDatabase::password()} + extra);
    return clock.elapsed();
}

Timing minimalWithSignInTiming(GuiHarness &gui, const TestDatabase &db)
{
    QProcess p;
    const double started = minimalStart(gui, db, p, {"--sign-in"});
    Timing timing = signInTiming(gui, &p, "Minimal gembok", "Minimal baseline");
    timing.toDialog += started;
    return timing;
}

double minimalWindowMs(GuiHarness &gui, const TestDatabase &db)
{
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    minimalStart(gui, db, p, {});
    gui.waitForWindow("Minimal baseline", 30000, PollMs);
    const double ms = clock.elapsed();
    stop(&p);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TestDatabase db({TestDatabase::sourceDir() + "/db/demo-data.sql"});
    GuiHarness gui(db);
    std::vector<double> program, programToDialog, programToHome, signInBaseline, baselineToDialog, baselineToHome,
        minimal;
    for (int round = 0; round < Rounds; ++round) {
        minimal.push_back(minimalWindowMs(gui, db));
        const Timing b = minimalWithSignInTiming(gui, db);
        signInBaseline.push_back(b.total());
        baselineToDialog.push_back(b.toDialog);
        baselineToHome.push_back(b.toHome);
        const Timing t = programTiming(gui);
        program.push_back(t.total());
        programToDialog.push_back(t.toDialog);
        programToHome.push_back(t.toHome);
    }
    const double p = median(program), s = median(signInBaseline), m = median(minimal);
    std::printf("medians of %d interleaved rounds; typing excluded, the keys' own sending included\n", Rounds);
    std::printf("program:                         %4.0f ms (start to sign-in dialog %.0f, Enter to home view %.0f)\n",
                p, median(programToDialog), median(programToHome));
    std::printf("minimal program with a sign-in:  %4.0f ms (start to sign-in dialog %.0f, Enter to its window %.0f)\n",
                s, median(baselineToDialog), median(baselineToHome));
    std::printf("minimal window, no sign-in:      %4.0f ms (one window waited for, no key sent)\n", m);
    std::printf("ratio program / minimal program with a sign-in: %.2f\n", p / s);
    std::printf("ratio program / minimal window without one:     %.2f\n", p / m);
    printResult("start-up to home view vs minimal program, same sign-in", p, s, "ms");
    return 0;
}
