#include "RunDatabases.h"

#include "TestDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

std::terminate_handler previousTerminate = nullptr;

[[noreturn]] void dropThenTerminate()
{
    runDatabases().dropRemaining();
    if (previousTerminate)
        previousTerminate();
    std::abort();
}

void dropAtExit() { runDatabases().dropRemaining(); }

// Single quotes for the shell; the names and credentials here hold none.
QByteArray quoted(const QString &text) { return "'" + text.toLocal8Bit() + "'"; }

} // namespace

RunDatabases &runDatabases()
{
    static RunDatabases *list = [] {
        auto *created = new RunDatabases; // never destroyed: the handlers below use it to the end
        std::atexit(dropAtExit);
        previousTerminate = std::set_terminate(dropThenTerminate);
        return created;
    }();
    return *list;
}

void RunDatabases::add(const QString &connectionString)
{
    QMutexLocker lock(&mutex_);
    connectionStrings_ << connectionString;
}

void RunDatabases::remove(const QString &connectionString)
{
    QMutexLocker lock(&mutex_);
    connectionStrings_.removeAll(connectionString);
}

void RunDatabases::dropRemaining()
{
    QStringList remaining;
    {
        QMutexLocker lock(&mutex_);
        remaining.swap(connectionStrings_);
    }
    for (const QString &connectionString : remaining) {
        if (!dropTestDatabase(connectionString))
            fprintf(stderr, "test database %s could not be dropped\n", qPrintable(connectionString));
    }
}

bool dropTestDatabase(const QString &connectionString)
{
    // Run through the shell rather than QProcess: this also runs after main() has returned
    // and from the terminate handler, when the Qt application is gone.
    const QByteArray command = "isql-fb -q -b -user " + quoted(TestDatabase::user()) + " -password "
                               + quoted(TestDatabase::password()) + " " + quoted(connectionString)
                               + " >/dev/null 2>&1";
    FILE *isql = popen(command.constData(), "w");
    if (!isql)
        return false;
    // Deleting an attachment's monitoring row ends that attachment; the owner may end its own.
    fputs("delete from mon$attachments where mon$attachment_id <> current_connection;\ncommit;\ndrop database;\n",
          isql);
    const int status = pclose(isql);
    return status == 0;
}
