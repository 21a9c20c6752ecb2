// Opening the session history over 1,000,000 sessions (BENCH_HISTORY_SESSIONS to change)
// as the program does: the view is shown and reads, while a heartbeat timer on the window's
// thread records the longest time the event loop did not answer. Baselines from the same
// run: the longest gap of the same heartbeat with the loop idle, and the reads of the
// view's opening done as a plain program would, on the window's thread.
#include "BenchResult.h"
#include "BenchTiming.h"
#include "StallMeter.h"
#include "ShellFixture.h"

#include "DataHolder.h"
#include "Instances.h"
#include "kunciu.h"
#include "SessionHistoryReading.h"
#include "SessionLogShape.h"
#include "riwayatsesiu.h"
#include "zqu111.h"

#include "fb/Database.h"
#include "fb/Transaction.h"
#include "widgets/ReadRowsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int rounds = 5;
constexpr int users = 25;

int sessionCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_HISTORY_SESSIONS", &ok);
    return ok && n > 0 ? n : 1000000;
}

// Sessions spread over six years up to now, one in fifty without an end, in chunks of
// half a million so that no single isql run meets the test support's time limit.
QStringList fillScripts(int sessions)
{
    constexpr int chunk = 500000;
    const int minutes = 6 * 365 * 24 * 60;
    QStringList scripts;
    for (int from = 0; from < sessions; from += chunk) {
        scripts << QString("sql:set term ^; execute block as declare i integer = %1; declare t timestamp; begin "
                           "while (i < %2) do begin t = dateadd(-mod(i * 7919, %3) minute to current_timestamp); "
                           "insert into log_pemakai values ('B' || :i, 'pemakai' || mod(:i, %4), :t, "
                           "iif(mod(:i, 50) = 0, null, dateadd(90 minute to :t))); i = i + 1; end end^ "
                           "set term ;^ commit;")
                       .arg(from)
                       .arg(std::min(sessions, from + chunk))
                       .arg(minutes)
                       .arg(users);
    }
    return scripts;
}

struct Opening {
    double shownMs = 0;
    double stallMs = 0;
    int rows = 0;
};

Opening openHistory()
{
    Opening opening;
    QElapsedTimer shown;
    TForm1_riwayatSesi view(nullptr);
    view.resize(1000, 700);
    view.show();
    shown.start();
    // The first tick after the show: FormShow runs from the event loop, as the main window does.
    QTimer::singleShot(0, &view, [&view] { view.FormShow(); });
    bool started = false;
    QTimer::singleShot(0, &view, [&started] { started = true; });
    opening.stallMs = longestStallMs([&] { return started && !view.isReading(); });
    opening.shownMs = double(shown.nsecsElapsed()) / 1e6;
    opening.rows = view.sessions().rowCount();
    return opening;
}

// What the view reads at its opening, on the window's thread of a plain program: attach,
// check the log, read its users and the rows, detach.
double plainRead(const SessionHistoryReading &reading, int &rows)
{
    return timeMs([&] {
        fb::Database db;
        ApplyConnectionSettings(db, *Form1_kunci);
        db.open();
        fb::Transaction transaction(db, fb::TransactionParams{});
        if (!sessionLogShapeProblem(db, transaction).isEmpty())
            throw std::runtime_error("the session log is not usable");
        readSessionUsers(db, transaction);
        rows = int(reading.read(db, transaction).sessions.size());
        transaction.rollback();
        db.close();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        const int sessions = sessionCount();
        QElapsedTimer fillTime;
        fillTime.start();
        ShellFixture shell(fillScripts(sessions));
        std::printf("filled %d sessions over six years in %.1f s\n", sessions, fillTime.elapsed() / 1000.0);
        Form111->storageUmum.setValue("log_pemakai", "B0");

        std::vector<double> shownMs, stallMs, plainMs, idleMs;
        int viewRows = 0, plainRows = 0;
        openHistory(); // warm the server's cache for both
        for (int r = 0; r < rounds; ++r) {
            const Opening opening = openHistory();
            shownMs.push_back(opening.shownMs);
            stallMs.push_back(opening.stallMs);
            viewRows = opening.rows;
            QElapsedTimer idle;
            idle.start();
            idleMs.push_back(longestStallMs([&] { return idle.elapsed() >= opening.shownMs; }));
        }
        const QDate today = QDate::currentDate();
        const SessionHistoryReading reading({{}, today.addDays(-30), today, "B0"});
        for (int r = 0; r < rounds; ++r)
            plainMs.push_back(plainRead(reading, plainRows));
        if (viewRows != plainRows || viewRows == 0) {
            std::fprintf(stderr, "unexpected result: view %d rows, plain %d rows\n", viewRows, plainRows);
            return 1;
        }
        const double stall = *std::max_element(stallMs.begin(), stallMs.end());
        const double idle = *std::max_element(idleMs.begin(), idleMs.end());
        std::printf("opening the session history over %d sessions (last 30 days: %d rows), rounds: %d\n", sessions,
                    viewRows, rounds);
        std::printf("longest event-loop stall while opening: %.1f ms (idle loop %.1f ms; goal 100 ms)\n", stall, idle);
        std::printf("rows shown, median:                     %.1f ms (the same reads on the window's thread %.1f ms)\n",
                    median(shownMs), median(plainMs));
        printResult("session history: longest window stall while opening", stall, idle, "ms");
        printResult("session history: open to rows shown (median)", median(shownMs), median(plainMs), "ms");
        return stall <= 100 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_history: %s\n", e.what());
        return 1;
    }
}
