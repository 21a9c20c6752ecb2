#pragma once

#include "Registry.h"
#include "RowSet.h"
#include "SqlParameters.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

namespace Firebird { class IStatement; }

namespace fb {

class Database;
class Transaction;

// One SQL text on one connection: rewritten to positional markers, prepared once per
// attachment, bound by parameter name, executed, its rows fetched into buffers sized from
// the statement's metadata. Used by Query and DataSet.
class Statement {
public:
    explicit Statement(Database &db);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void setSql(const QString &sql);
    // A text already in positional form, with the names its markers bind (as toPositional
    // gives them): for a text whose body names variables of its own, such as an execute block.
    void setPositionalSql(const QString &sql, const QStringList &names);
    const QString &sql() const { return sql_; }
    bool isEmpty() const { return sql_.trimmed().isEmpty(); }
    // Upper-cased names of the markers, in order.
    const QStringList &parameterNames() const { return positional_.names; }
    // Throws naming the first of `names` (upper case) that the text does not have.
    void requireKnownNames(const QStringList &names) const;

    struct Result {
        RowSet rows;
        int affected = 0;
        bool hasOutput = false;
    };
    // Connects on use and starts the transaction when needed. A parameter nobody set
    // (absent from params, keys upper case) binds NULL. countRows: ask the server afterwards
    // how many rows the statement changed (a round trip of its own).
    Result run(Transaction &transaction, const QHash<QString, QVariant> &params, bool trimChar,
               bool countRows = true);

    // This update as an execute block that returns the count of changed rows with its
    // execution (see CountingUpdate.h); nothing when a parameter's type cannot be declared.
    // Prepares the update on the transaction's connection. Throws Error.
    std::optional<QString> countingUpdate(Transaction &transaction);
    // Prepares the text on the transaction's connection (done by run anyway). Throws Error.
    void ready(Transaction &transaction);

    // Forgets the prepared statement; frees it on the server when the connection is alive.
    void discard(bool serverAlive);

private:
    void prepare(Transaction &transaction);

    Database &db_;
    QString sql_;
    PositionalSql positional_;
    Firebird::IStatement *handle_ = nullptr;
    quint64 generation_ = 0;
    Registration<Statement> registration_;
};

} // namespace fb
