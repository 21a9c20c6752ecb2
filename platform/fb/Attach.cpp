#include "Attach.h"

#include "Client.h"
#include "Codec.h"

#include <QElapsedTimer>

namespace fb {

namespace {

// A failure that came at the connect timeout is a server that took the connection and never
// answered (the client library then says "connection rejected by remote interface"): marked
// by the layer's own code first, so that it is explained as such, with the database's name
// and the client library's own text kept below.
Error connectFailure(const Error &error, const ConnectionParams &params, qint64 waitedMs)
{
    const qint64 timeoutMs = Database::connectTimeoutSeconds * 1000;
    if (error.isLoginRefused() || waitedMs < timeoutMs - 500)
        return Error(Error::Kind::ConnectFailed, error.message(), error.errorCode(), error.sqlState(), error.status());
    QList<Error::StatusEntry> status = error.status();
    status.prepend(Error::StatusEntry{Error::NoAnswerCode, {}});
    return Error(Error::Kind::ConnectFailed,
                 QStringLiteral("%1 (%2 s): %3").arg(params.databaseName).arg(Database::connectTimeoutSeconds).arg(error.message()),
                 error.errorCode(), error.sqlState(), std::move(status));
}

} // namespace

Firebird::IAttachment *attachDatabase(const ConnectionParams &params)
{
    client::Status status;
    Firebird::IXpbBuilder *dpb = client::util()->getXpbBuilder(status.get(), Firebird::IXpbBuilder::DPB, nullptr, 0);
    if (!status.failed()) {
        dpb->insertString(status.get(), isc_dpb_user_name, toClientText(params.userName).constData());
        dpb->insertString(status.get(), isc_dpb_password, toClientText(params.password).constData());
        dpb->insertInt(status.get(), isc_dpb_sql_dialect, 3);
        dpb->insertInt(status.get(), isc_dpb_connect_timeout, Database::connectTimeoutSeconds);
        if (!params.role.isEmpty())
            dpb->insertString(status.get(), isc_dpb_sql_role_name, toClientText(params.role).constData());
    }
    Firebird::IAttachment *att = nullptr;
    QElapsedTimer waited;
    waited.start();
    if (!status.failed()) {
        const QByteArray name = toClientText(params.databaseName);
        att = client::provider()->attachDatabase(status.get(), name.constData(), dpb->getBufferLength(status.get()),
                                                 dpb->getBuffer(status.get()));
    }
    if (dpb)
        dpb->dispose();
    if (status.failed()) {
        throw connectFailure(status.toError(), params, waited.elapsed());
    }
    return att;
}

void detachDatabase(Firebird::IAttachment *attachment)
{
    client::Status status;
    attachment->detach(status.get());
    if (status.failed())
        attachment->release();
}

bool sameConnection(const ConnectionParams &a, const ConnectionParams &b)
{
    return a.databaseName == b.databaseName && a.userName == b.userName && a.password == b.password
           && a.role == b.role;
}

} // namespace fb
