#include "SessionContext.h"

#include "Client.h"
#include "Codec.h"
#include "Database.h"
#include "DatabaseImpl.h"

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

void runInOwnTransaction(Firebird::IAttachment *attachment, const QByteArray &sql)
{
    client::Status status;
    Firebird::ITransaction *transaction = attachment->startTransaction(status.get(), 0, nullptr);
    if (status.failed())
        throw status.toError();
    attachment->execute(status.get(), transaction, 0, sql.constData(), 3, nullptr, nullptr, nullptr, nullptr);
    if (!status.failed())
        transaction->commit(status.get()); // releases the transaction when it succeeds
    if (!status.failed())
        return;
    const Error error = status.toError();
    client::Status rollbackStatus;
    transaction->rollback(rollbackStatus.get());
    if (rollbackStatus.failed())
        client::releaseRef(transaction); // the connection is gone, and the transaction with it
    throw error;
}

} // namespace

void applySessionContext(Firebird::IAttachment *attachment)
{
    QMap<QString, QString> values;
    {
        const std::lock_guard lock(contextMutex());
        values = contextValues();
    }
    if (!values.isEmpty())
        runInOwnTransaction(attachment, contextBlock(values));
}

void setSessionContext(const QMap<QString, QString> &values)
{
    QList<Database *> open;
    {
        const std::lock_guard lock(contextMutex());
        contextValues().insert(values);
        open = openScope();
    }
    for (Database *database : open) {
        // A connection of another thread is used only there; the sign-in comes before any.
        if (!database->isConnected() || database->thread() != QThread::currentThread())
            continue;
        try {
            applySessionContext(database->impl().attachment);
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
