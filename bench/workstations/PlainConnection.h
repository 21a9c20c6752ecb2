#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVector>
#include <firebird/Interface.h>
#include <map>

// The baseline's database access: the client library's own interface and nothing else. One
// attachment with its statements prepared once per attachment (as a careful hand-written
// client keeps them), transactions from a raw parameter block, rows fetched into one
// buffer. Failures throw WorkstationError, telling lock and update conflicts apart.
class PlainConnection {
public:
    PlainConnection(const QByteArray &database, const QByteArray &user, const QByteArray &password);
    ~PlainConnection();
    PlainConnection(const PlainConnection &) = delete;
    PlainConnection &operator=(const PlainConnection &) = delete;

    enum class Mode { ReadCommittedRead, SnapshotWrite, ReadCommittedWrite };

    void attach();
    // Rolls back what is active and detaches; also after the server went away.
    void detach();
    bool attached() const { return attachment_ != nullptr; }

    void start(Mode mode);
    void commit();
    // Runs one statement in the started transaction; parameters are integers or texts.
    // Fetches every row when it has output; returns the rows fetched (or the rows affected)
    // and the first column of the first row into firstValue.
    int run(const char *sql, const QVector<QVariant> &params, QString *firstValue = nullptr);

private:
    Firebird::IStatement *prepared(const char *sql);
    [[noreturn]] void fail();
    void forget();

    QByteArray database_, user_, password_;
    Firebird::IMaster *master_;
    Firebird::IStatus *status_;
    Firebird::CheckStatusWrapper st_;
    Firebird::IProvider *provider_;
    Firebird::IAttachment *attachment_ = nullptr;
    Firebird::ITransaction *transaction_ = nullptr;
    std::map<const char *, Firebird::IStatement *> statements_;
};
