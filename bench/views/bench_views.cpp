// The doctors view over 100,000 rows: opening it (its reload over a fresh connection, grid
// included) against a plain fetch of the same rows through the client library, and one
// keystroke in its search box against a plain loop over the same strings. Both pairs run
// interleaved in the same process; prints the medians and their ratios.
#include "BenchTiming.h"
#include "BenchResult.h"
#include "PlainFetch.h"
#include "ShellFixture.h"

#include "Instances.h"
#include "dmMaster.h"
#include "dokteru.h"

#include "fb/DataSet.h"
#include "widgets/DBGrid.h"
#include "widgets/DataSetTableModel.h"

#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <unistd.h>
#include <vector>

namespace {

constexpr int rowCount = 100000;
constexpr int rounds = 7;
// The reload is within a few milliseconds of the plain fetch, the machine's noise between
// rounds is as large: more rounds than the keystrokes need.
constexpr int openRounds = 15;

double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The rows' searchable text as the grid shows it, case-folded once.
std::vector<QString> searchStrings(const fb::DataSet &ds)
{
    std::vector<QString> strings;
    strings.reserve(size_t(ds.rowCount()));
    for (int row = 0; row < ds.rowCount(); ++row) {
        QString s;
        for (int f = 0; f < ds.fields().size(); ++f)
            s += ds.value(row, f).toString() + QChar(0x1F);
        strings.push_back(s.toCaseFolded());
    }
    return strings;
}

// Resident memory of this process, from the kernel's own count.
double residentMb()
{
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The first load of the view, before anything else ran: how much resident memory the rows
// take (and their search texts, once prepared) against their size as the server sends
// them (the text bytes with their two length bytes, and the null flags) and against the
// output messages the client library fills (one fixed-size message per row, as the rows
// were once kept). Goals: the rows at most 2x the wire, their search texts at most 1x more.
void benchMemory(TForm1_dokter &view, const ShellFixture &fixture)
{
    const double before = residentMb();
    view.FormShow();
    QApplication::processEvents();
    const double loaded = residentMb();
    widgets::DataSetTableModel *model = view.grid1->model();
    while (!model->searchTextsPrepared())
        QApplication::processEvents();
    const double prepared = residentMb();
    const double wireMb = fixture.db.scalar("select sum(octet_length(nama) + octet_length(coalesce(nip, '')) + "
                                            "octet_length(coalesce(jabatan, '')) + 3 * 4) from dokter")
                              .toDouble()
                          / (1024.0 * 1024.0);
    const double messageMb = double(rowCount) * (50 + 30 + 40 + 3 * 4) / (1024.0 * 1024.0);
    std::printf("memory, %d rows: on the wire %.1f MB (client messages %.1f MB); resident growth after the "
                "reload %.1f MB (%.2f x the wire), after the search texts %.1f MB (%.2f x)\n",
                rowCount, wireMb, messageMb, loaded - before, (loaded - before) / wireMb, prepared - before,
                (prepared - before) / wireMb);
    printResult("doctors view memory, 100,000 rows, vs their size on the wire", loaded - before, wireMb, "MB");
    printResult("doctors view search texts, 100,000 rows, vs the rows on the wire", prepared - loaded, wireMb, "MB");
}

bool benchOpen(TForm1_dokter &view, PlainFetch &plain)
{
    plain.run(); // warm the server's cache for both
    std::vector<double> plainMs, viewMs, reconnectMs, openMs, paintMs;
    for (int r = 0; r < openRounds; ++r) {
        QElapsedTimer t;
        t.start();
        const int n = plain.run();
        plainMs.push_back(elapsedMs(t));
        t.restart();
        view.FormShow(); // closes dataMaster.db1, reconnects, reads every row, fills the grid
        openMs.push_back(elapsedMs(t));
        QApplication::processEvents();
        viewMs.push_back(elapsedMs(t));
        paintMs.push_back(viewMs.back() - openMs.back());
        if (n != rowCount || view.grid1->model()->rowCount() != rowCount) {
            std::fprintf(stderr, "row counts differ: %d / %d\n", n, view.grid1->model()->rowCount());
            return false;
        }
        // What the reload pays for attaching afresh, which the plain fetch (attached once)
        // does not: a close and an attach of the same connection, on their own.
        t.restart();
        dataMaster->db1.close();
        dataMaster->db1.open();
        reconnectMs.push_back(elapsedMs(t));
    }
    view.FormShow(); // the rows again, for the search below
    QApplication::processEvents();
    const double p = median(plainMs), o = median(viewMs);
    std::printf("open, median of %d: plain fetch %.1f ms, doctors view reload %.1f ms, ratio %.2f (limit 1.5)\n",
                openRounds, p, o, o / p);
    printResult("doctors view reload, 100,000 rows, vs plain fetch", o, p, "ms");
    std::printf("reload parts (medians): reload up to the grid's reset %.1f ms, painting and idle work %.1f ms; "
                "a reconnect alone %.1f ms\n",
                median(openMs), median(paintMs), median(reconnectMs));
    return true;
}

bool benchSearch(TForm1_dokter &view)
{
    QLineEdit *box = view.grid1->searchBox();
    widgets::DataSetTableModel *model = view.grid1->model();
    box->setText("a"); // the first search decodes and caches every row's text
    box->clear();
    const std::vector<QString> strings = searchStrings(view.dataSet());
    const QStringList keystrokes{"u", "um", "umu", "nomor 9", "poli 1", "zz"};
    std::vector<double> viewMs, loopMs;
    volatile int sink = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const QString &text : keystrokes) {
            box->clear(); // each keystroke below scans every row
            QElapsedTimer t;
            t.start();
            box->setText(text);
            viewMs.push_back(elapsedMs(t));
            const int shown = model->rowCount();
            t.restart();
            const QString needle = text.toCaseFolded();
            int found = 0;
            for (const QString &s : strings)
                found += s.contains(needle) ? 1 : 0;
            loopMs.push_back(elapsedMs(t));
            sink = sink + found;
            if (found != shown) {
                std::fprintf(stderr, "search \"%s\": view %d, loop %d\n", qPrintable(text), shown, found);
                return false;
            }
        }
    }
    const double v = median(viewMs), l = median(loopMs);
    std::printf("one keystroke, median of %zu: doctors view search %.3f ms, plain loop %.3f ms, ratio %.2f (limit 3)\n",
                viewMs.size(), v, l, v / l);
    printResult("doctors view search keystroke vs plain loop", v, l, "ms");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        ShellFixture fixture({doctorFillScript(rowCount)});
        PlainFetch plain(fixture.db, "select * from dokter");
        TForm1_dokter view(nullptr);
        view.resize(1000, 700);
        view.show();
        std::printf("rows: %d\n", rowCount);
        benchMemory(view, fixture);
        const bool ok = benchOpen(view, plain) && benchSearch(view);
        return ok ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_views: %s\n", e.what());
        return 1;
    }
}
