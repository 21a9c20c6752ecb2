// A process that cancels reads at every moment of their lives, then ends as the program
// does. A cancel that meets the read's attachment while it is being torn down leaves the
// client library damaged; the damage shows when the process ends (a crash or a hang in the
// library's own shutdown), so the test runs this in a process of its own and checks that it
// ends cleanly.
//
// Arguments: <database> <user> <password> <reads>. Exit code 0 when every read ended and a
// last read after them all was applied.
#include "ReadTag.h"
#include "fb/BackgroundReader.h"
#include "fb/Query.h"
#include "fb/ReadThreads.h"
#include "fb/SessionContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

bool lastReadApplied(fb::BackgroundReader &reader, fb::Database &holder)
{
    QString applied;
    reader.request<QString>(
        holder, 1, [](fb::ReadContext &c) { return readTag(c, "last"); },
        [&applied](const QString &value) { applied = value; },
        [&applied](const fb::Error &e) { applied = e.message(); });
    QElapsedTimer waited;
    waited.start();
    while (applied.isEmpty() && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    if (applied != "last")
        std::fprintf(stderr, "last read: %s\n", qPrintable(applied));
    return applied == "last";
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return 2;
    fb::Database holder;
    holder.setDatabaseName(QString::fromLocal8Bit(argv[1]));
    holder.setUserName(QString::fromLocal8Bit(argv[2]));
    holder.setPassword(QString::fromLocal8Bit(argv[3]));
    const int reads = QByteArray(argv[4]).toInt();
    // As after a sign-in: the session's values are set, as they are for every read the
    // program makes.
    fb::setSessionContext({{"TARVEN_PEMAKAI", "race"}, {"TARVEN_WORKSTATION", "race-01"}});
    fb::BackgroundReader reader(nullptr);
    for (int i = 0; i < reads; ++i) {
        reader.request<QString>(
            holder, 1, [](fb::ReadContext &c) { return readTag(c, "race"); }, [](const QString &) {},
            [](const fb::Error &) {});
        // The cancel lands before the attach, during the read, or while the worker detaches:
        // a read of one row takes a few milliseconds here, so the moments sweep across it.
        std::this_thread::sleep_for(std::chrono::microseconds((i % 40) * 250));
        reader.cancel(1);
    }
    if (!fb::readthreads::cancelAll(30000)) {
        std::fprintf(stderr, "reads still running\n");
        return 1;
    }
    return lastReadApplied(reader, holder) ? 0 : 1;
}
