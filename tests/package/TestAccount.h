#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <sys/types.h>

// An ordinary account made for a test (useradd), as a pharmacy's member of staff has one:
// its own home folder and its own 0700 runtime folder, in the supplementary groups given.
// The account and its folders are removed when the object goes. Needs root.
class TestAccount {
public:
    TestAccount(const QString &name, const QStringList &groups);
    ~TestAccount();
    TestAccount(const TestAccount &) = delete;
    TestAccount &operator=(const TestAccount &) = delete;

    // Empty when the account is ready; else why it is not.
    const QString &error() const { return error_; }
    const QString &name() const { return name_; }
    QString home() const { return base_.filePath(name_); }
    QString runtimeDir() const { return base_.filePath(name_ + "-runtime"); }

    // The desktop session's environment (display, language) as this account's own: its
    // home, runtime folder, name and an ordinary PATH; nothing of the caller's folders.
    QProcessEnvironment environment(const QProcessEnvironment &session) const;
    // Starts program as this account (its user and group ids and the groups /etc/group
    // gives it, as a login would), in its home folder.
    void start(QProcess &process, const QString &program, const QProcessEnvironment &session) const;
    // The PATH its programs are found on.
    static QStringList path();

private:
    bool makeFolder(const QString &path);

    QString name_;
    QTemporaryDir base_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    bool created_ = false;
    QString error_;
};
