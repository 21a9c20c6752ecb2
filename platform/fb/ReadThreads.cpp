/*
 * Keeps two process-wide thread pools, one for reads and one for short housekeeping, together with
 * weak references to the started read jobs. cancelAll uses those references to reach every job
 * still owned somewhere. The first use also ties cancelAll to the application's aboutToQuit.
 */
#include "ReadThreads.h"

#include "ReadJob.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThreadPool>
#include <mutex>
#include <vector>

namespace fb::readthreads {

namespace {

struct Threads {
    // Never destroyed: a read that outlives the wait at the end must not make the exit
    // wait for it in a destructor.
    QThreadPool *pool = nullptr;
    QThreadPool *aside = nullptr;
    std::mutex mutex;
    std::vector<std::weak_ptr<ReadJob>> jobs;
};

Threads &threads()
{
    // The static local is initialised once, even when threads race to use it first. If the first
    // call comes before a QCoreApplication exists, the quit hook is never connected.
    static Threads *t = [] {
        auto *made = new Threads;
        made->pool = new QThreadPool;
        made->pool->setMaxThreadCount(maxThreads);
        made->pool->setExpiryTimeout(30000);
        made->aside = new QThreadPool;
        made->aside->setMaxThreadCount(maxAsideThreads);
        made->aside->setExpiryTimeout(30000);
        if (auto *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { cancelAll(waitAtEndMs); });
        return made;
    }();
    return *t;
}

void remember(Threads &t, const std::shared_ptr<ReadJob> &job)
{
    std::lock_guard lock(t.mutex);
    // Expired entries are dropped at every start, so the list holds only jobs still owned
    // somewhere.
    std::erase_if(t.jobs, [](const std::weak_ptr<ReadJob> &j) { return j.expired(); });
    t.jobs.push_back(job);
}

} // namespace

void start(const std::shared_ptr<ReadJob> &job)
{
    Threads &t = threads();
    remember(t, job);
    t.pool->start([job] { job->run(); });
}

void runAside(std::function<void()> task)
{
    threads().aside->start(std::move(task));
}

bool cancelAll(int waitMs)
{
    Threads &t = threads();
    std::vector<std::shared_ptr<ReadJob>> live;
    {
        std::lock_guard lock(t.mutex);
        for (const auto &j : t.jobs)
            if (auto job = j.lock())
                live.push_back(job);
        t.jobs.clear();
    }
    for (const auto &job : live)
        job->cancel();
    // One deadline covers both waits: with 3000 ms allowed and reads taking 1000 ms, the
    // housekeeping pool gets the remaining 2000.
    QDeadlineTimer deadline(waitMs);
    // Kept in a variable so that the housekeeping pool is waited on even when the reads did not
    // end in time.
    const bool readsDone = t.pool->waitForDone(int(deadline.remainingTime()));
    return t.aside->waitForDone(int(deadline.remainingTime())) && readsDone;
}

} // namespace fb::readthreads
