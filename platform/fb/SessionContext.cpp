#include "SessionContext.h"

#include "Client.h"
#include "Codec.h"
#include "Database.h"
#include "DatabaseImpl.h"
#include "Transaction.h"
#include "TransactionImpl.h"

#include <QList>
#include <QThread>
#include <mutex>

namespace fb {

namespace {

// Connections may be made on worker threads: the values and the list are shared.
std::mutex &contextMutex()
{
    static std::mutex mutex;
    return mutex;
}

QMap<QString, QString> &contextValues()
{
    static QMap<QString, QString> values;
    return values;
}

QList<Database *> &openScope()
{
    static QList<Database *> databases;
    return databases;
}

QString sqlLiteral(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// One block sets (or, for an empty value, clears) every name, so an attachment never carries
// half of them. The values are literals: the block has no parameters to bind them to.
QByteArray contextBlock(const QMap<QString, QString> &values)
{
    QString block = QStringLiteral("execute block as begin\n");
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        block += QStringLiteral("  rdb$set_context('USER_SESSION', %1, %2);\n")
                     .arg(sqlLiteral(it.key()), it.value().isEmpty() ? QStringLiteral("null") : sqlLiteral(it.value()));
    block += QStringLiteral("end");
    return toClientText(block);
}

// Counts the changes of the values; an attachment remembers the count it carries.
quint64 &contextGeneration()
{
    static quint64 generation = 0;
    return generation;
}

// An active transaction of a connection that may write, when it has one.
Firebird::ITransaction *activeWritingTransaction(Database &database)
{
    for (Transaction *transaction : database.impl().registry->transactions)
        if (transaction->isActive() && transaction->params().access == TransactionParams::Access::Write)
            return transaction->impl().handle;
    return nullptr;
}

} // namespace

void bringSessionContextUpToDate(Database &db, Firebird::ITransaction *transaction)
{
    QMap<QString, QString> values;
    quint64 generation = 0;
    {
        const std::lock_guard lock(contextMutex());
        values = contextValues();
        generation = contextGeneration();
    }
    Database::Impl &impl = db.impl();
    if (impl.contextGeneration == generation)
        return;
    client::Status status;
    impl.attachment->execute(status.get(), transaction, 0, contextBlock(values).constData(), 3, nullptr, nullptr,
                             nullptr, nullptr);
    impl.check(status);
    impl.contextGeneration = generation;
}

void setSessionContext(const QMap<QString, QString> &values)
{
    QList<Database *> open;
    {
        const std::lock_guard lock(contextMutex());
        contextValues().insert(values);
        ++contextGeneration();
        open = openScope();
    }
    for (Database *database : open) {
        // A connection of another thread is used only there; the sign-in comes before any.
        if (!database->isConnected() || database->thread() != QThread::currentThread())
            continue;
        Firebird::ITransaction *active = activeWritingTransaction(*database);
        if (!active)
            continue; // its next writing transaction takes the values first
        try {
            bringSessionContextUpToDate(*database, active);
        } catch (const Error &) {
            // An attachment that cannot take the values must not write unattributed changes:
            // closed, it takes them when it attaches again on its next use.
            database->close();
        }
    }
}

void enterSessionContextScope(Database *database)
{
    const std::lock_guard lock(contextMutex());
    openScope().append(database);
}

void leaveSessionContextScope(Database *database)
{
    const std::lock_guard lock(contextMutex());
    openScope().removeAll(database);
}

} // namespace fb
