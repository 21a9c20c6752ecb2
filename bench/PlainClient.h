#pragma once

// The baselines' side of the benchmarks: the client library called by hand, as a program
// without a database layer of its own would call it.
#include "TestDatabase.h"

#include <firebird/Interface.h>
#include <functional>
#include <vector>

class PlainClient {
public:
    // Fills a statement's input message (offsets from its metadata).
    using Bind = std::function<void(Firebird::IMessageMetadata *in, Firebird::CheckStatusWrapper *st, unsigned char *message)>;

    PlainClient()
        : master_(Firebird::fb_get_master_interface())
        , status_(master_->getStatus())
        , st_(status_)
        , provider_(master_->getDispatcher())
    {
    }
    ~PlainClient()
    {
        provider_->release();
        status_->dispose();
    }
    PlainClient(const PlainClient &) = delete;
    PlainClient &operator=(const PlainClient &) = delete;

    // Attaches to the test database as the tests' user.
    Firebird::IAttachment *attach(const TestDatabase &tdb)
    {
        auto *dpb = master_->getUtilInterface()->getXpbBuilder(&st_, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st_, isc_dpb_user_name, TestDatabase::user().toLatin1().constData());
        dpb->insertString(&st_, isc_dpb_password, TestDatabase::password().toLatin1().constData());
        auto *att = provider_->attachDatabase(&st_, tdb.connectionString().toLatin1().constData(),
                                              dpb->getBufferLength(&st_), dpb->getBuffer(&st_));
        dpb->dispose();
        return att;
    }
    void detach(Firebird::IAttachment *att) { att->detach(&st_); }

    // Prepares the statement in a transaction of its own, binds its input when there is a
    // binder, fetches every row into one buffer and commits; the number of rows.
    int fetchAll(Firebird::IAttachment *att, const char *sql, const Bind &bind = {})
    {
        auto *tra = att->startTransaction(&st_, 0, nullptr);
        auto *stmt = att->prepare(&st_, tra, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        Firebird::IMessageMetadata *in = nullptr;
        std::vector<unsigned char> params;
        if (bind) {
            in = stmt->getInputMetadata(&st_);
            params.assign(in->getMessageLength(&st_), 0);
            bind(in, &st_, params.data());
        }
        auto *out = stmt->getOutputMetadata(&st_);
        std::vector<unsigned char> row(out->getMessageLength(&st_));
        auto *cursor = stmt->openCursor(&st_, tra, in, in ? params.data() : nullptr, out, 0);
        int rows = 0;
        while (cursor->fetchNext(&st_, row.data()) == Firebird::IStatus::RESULT_OK)
            ++rows;
        cursor->close(&st_);
        if (in)
            in->release();
        out->release();
        stmt->free(&st_);
        tra->commit(&st_);
        return rows;
    }

private:
    Firebird::IMaster *master_;
    Firebird::IStatus *status_;
    Firebird::CheckStatusWrapper st_;
    Firebird::IProvider *provider_;
};
