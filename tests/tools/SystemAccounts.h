#pragma once

#include <QString>
#include <sys/types.h>

// System groups and accounts for tests that run as root.

// A system group that exists while this object does: made with groupadd when missing and
// then removed again; one that was already there is left alone.
class TemporaryGroup {
public:
    explicit TemporaryGroup(const QString &name);
    ~TemporaryGroup();
    TemporaryGroup(const TemporaryGroup &) = delete;
    TemporaryGroup &operator=(const TemporaryGroup &) = delete;

private:
    QString name_;
    bool made_ = false;
};

gid_t groupId(const QString &name);
QString groupName(gid_t gid);

// An existing account, to run a child process as.
struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
    static Account named(const QString &name);
    // In a freshly forked child only: drops root for this account, or ends the child.
    void become() const;
};
