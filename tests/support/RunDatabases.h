#pragma once

#include <QMutex>
#include <QStringList>

// The test databases of this process that have not been dropped yet. Whatever is left when
// the process ends (normally, or through an exception nobody caught) is dropped then.
class RunDatabases {
public:
    void add(const QString &connectionString);
    void remove(const QString &connectionString);
    // Drops every database still listed; those the server refuses stay listed.
    void dropRemaining();

private:
    QMutex mutex_;
    QStringList connectionStrings_;
};

// The process's list; the first call arranges for it to be emptied at the end.
RunDatabases &runDatabases();

// Ends the attachments left on the database (a program the test killed may still hold
// one), then drops it; whether it is gone. Safe to call while the process ends: no event
// loop and no Qt object is needed.
bool dropTestDatabase(const QString &connectionString);
