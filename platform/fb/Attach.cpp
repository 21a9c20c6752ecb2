#include "Attach.h"

#include "Client.h"
#include "Codec.h"

namespace fb {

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
    if (!status.failed()) {
        const QByteArray name = toClientText(params.databaseName);
        att = client::provider()->attachDatabase(status.get(), name.constData(), dpb->getBufferLength(status.get()),
                                                 dpb->getBuffer(status.get()));
    }
    if (dpb)
        dpb->dispose();
    if (status.failed()) {
        const Error error = status.toError();
        throw Error(Error::Kind::ConnectFailed, error.message(), error.errorCode(), error.sqlState());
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
