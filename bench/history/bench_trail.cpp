// Opening the change trail view over 10,000,000 entries (BENCH_TRAIL_ENTRIES to change) as
// the program does: the view is shown and reads, while a heartbeat timer on the window's
// thread records the longest time the event loop did not answer, and the time to its first
// rows shown is taken. Baselines from the same run: the longest gap of the same heartbeat
// with the loop idle, and the reads of the view's opening done as a plain program would, on
// the window's thread.
#include "BenchResult.h"
#include "BenchTiming.h"
#include "StallMeter.h"
#include "ShellFixture.h"

#include "DataHolder.h"
#include "Instances.h"
#include "TrailReading.h"
#include "TrailShape.h"
#include "jejakperubahanu.h"
#include "kunciu.h"

#include "fb/Database.h"
#include "fb/Transaction.h"
#include "widgets/ReadRowsModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int rounds = 5;

int entryCount()
{
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("BENCH_TRAIL_ENTRIES", &ok);
    return ok && n > 0 ? n : 10000000;
}

// Entries spread over six years up to now, as the triggers write them (a few users, every
// recorded table, a user's entries keyed by number), written straight into the table in
// chunks of half a million, each committed by its own isql run, so that no run meets the
// test support's time limit; the time index is built once at the end.
QStringList fillScripts(int entries)
{
    constexpr int chunk = 500000;
    const int minutes = 6 * 365 * 24 * 60;
    QStringList scripts{"sql:insert into employees (kode, nama, passwd, setting) values (1, 'admin', 'a', 1);\n"
                        "insert into employees (kode, nama, passwd, setting) values (2, 'kasir', 'k', 0);\n"
                        "commit;\ndelete from jejak_perubahan;\ncommit;\n",
                        "sql:alter index idx_jejak_waktu inactive; commit;"};
    for (int from = 0; from < entries; from += chunk) {
        scripts << QString("sql:set term ^; execute block as declare i integer = %1; begin "
                           "while (i < %2) do begin insert into jejak_perubahan values (:i + 100, "
                           "dateadd(-mod(:i * 7919, %3) minute to current_timestamp), 'pemakai' || mod(:i, 25), "
                           "'apotek-' || mod(:i, 9), decode(mod(:i, 4), 0, 'EMPLOYEES', 1, 'DOKTER', 2, 'M_POLI', "
                           "'PUSKESMAS'), mod(:i, 300), 'UBAH', 'NAMA', 'lama ' || :i, 'baru ' || :i, "
                           "'10.0.0.' || mod(:i, 200) || '/5000'); i = i + 1; end end^ set term ;^ commit;")
                       .arg(from)
                       .arg(std::min(entries, from + chunk))
                       .arg(minutes);
    }
    scripts << "sql:alter index idx_jejak_waktu active; commit;";
    return scripts;
}

struct Opening {
    double shownMs = 0;
    double stallMs = 0;
    int rows = 0;
};

Opening openTrail()
{
    Opening opening;
    QElapsedTimer shown;
    TForm1_jejakPerubahan view(nullptr);
    view.resize(692, 491);
    view.show();
    shown.start();
    // The first tick after the show: FormShow runs from the event loop, as the main window does.
    QTimer::singleShot(0, &view, [&view] { view.FormShow(); });
    bool started = false;
    QTimer::singleShot(0, &view, [&started] { started = true; });
    opening.stallMs = longestStallMs([&] { return started && !view.isReading() && view.entries().rowCount() > 0; });
    opening.shownMs = double(shown.nsecsElapsed()) / 1e6;
    opening.rows = view.entries().rowCount();
    return opening;
}

// What the view reads at its opening, on the window's thread of a plain program: attach,
// check the table, read the users and the rows, detach.
double plainRead(const TrailReading &reading, int &rows)
{
    return timeMs([&] {
        fb::Database db;
        ApplyConnectionSettings(db, *Form1_kunci);
        db.open();
        fb::Transaction transaction(db, fb::TransactionParams{});
        if (!trailTableProblem(db, transaction).isEmpty())
            throw std::runtime_error("the trail is not usable");
        rows = int(reading.read(db, transaction).size());
        transaction.rollback();
        db.close();
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    try {
        const int entries = entryCount();
        QElapsedTimer fillTime;
        fillTime.start();
        ShellFixture shell(fillScripts(entries));
        std::printf("filled %d trail entries over six years in %.1f s\n", entries, fillTime.elapsed() / 1000.0);

        std::vector<double> shownMs, stallMs, plainMs, idleMs;
        int viewRows = 0, plainRows = 0;
        openTrail(); // warm the server's cache for both
        for (int r = 0; r < rounds; ++r) {
            const Opening opening = openTrail();
            shownMs.push_back(opening.shownMs);
            stallMs.push_back(opening.stallMs);
            viewRows = opening.rows;
            QElapsedTimer idle;
            idle.start();
            idleMs.push_back(longestStallMs([&] { return idle.elapsed() >= opening.shownMs; }));
        }
        const QDate today = QDate::currentDate();
        const TrailReading reading({{}, {}, {}, today.addDays(-30), today});
        for (int r = 0; r < rounds; ++r)
            plainMs.push_back(plainRead(reading, plainRows));
        if (viewRows != plainRows || viewRows == 0) {
            std::fprintf(stderr, "unexpected result: view %d rows, plain %d rows\n", viewRows, plainRows);
            return 1;
        }
        const double stall = *std::max_element(stallMs.begin(), stallMs.end());
        const double idle = *std::max_element(idleMs.begin(), idleMs.end());
        const double firstRows = *std::max_element(shownMs.begin(), shownMs.end());
        std::printf("opening the change trail over %d entries (last 30 days, newest %d rows), rounds: %d\n", entries,
                    viewRows, rounds);
        std::printf("longest event-loop stall while opening: %.1f ms (idle loop %.1f ms; goal 100 ms)\n", stall, idle);
        std::printf("first rows shown: median %.1f ms, slowest %.1f ms (goal 1000 ms; the same reads on the "
                    "window's thread %.1f ms)\n",
                    median(shownMs), firstRows, median(plainMs));
        printResult("change trail: longest window stall while opening", stall, idle, "ms");
        printResult("change trail: open to first rows shown (median)", median(shownMs), median(plainMs), "ms");
        return stall <= 100 && firstRows <= 1000 ? 0 : 2;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_trail: %s\n", e.what());
        return 1;
    }
}
