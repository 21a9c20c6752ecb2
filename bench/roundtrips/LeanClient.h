#pragma once

// The baseline of the round-trip benchmark: the client library's interfaces called by hand
// with as few round trips as they allow (a statement prepared with its metadata in one
// call, executed with its parameters, fetched to the end; nothing asked that is known).
#include <QByteArray>
#include <QVariantList>
#include <firebird/Interface.h>

class LeanClient {
public:
    LeanClient();
    ~LeanClient();
    LeanClient(const LeanClient &) = delete;
    LeanClient &operator=(const LeanClient &) = delete;

    Firebird::IAttachment *attach(const QByteArray &connectionString, const QByteArray &user,
                                  const QByteArray &password);
    void detach(Firebird::IAttachment *att);
    Firebird::ITransaction *start(Firebird::IAttachment *att);
    void commit(Firebird::ITransaction *tra);

    // Prepares sql, binds params (integers and texts, in order), runs it and fetches every
    // row; the number of rows (0 for a statement without a cursor).
    int run(Firebird::IAttachment *att, Firebird::ITransaction *tra, const QByteArray &sql, const QVariantList &params = {});

private:
    void bind(Firebird::IMessageMetadata *in, unsigned char *message, const QVariantList &params);

    Firebird::IMaster *master_;
    Firebird::IStatus *status_;
    Firebird::CheckStatusWrapper st_;
    Firebird::IProvider *provider_;
};
