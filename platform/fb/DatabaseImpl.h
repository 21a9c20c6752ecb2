#pragma once

#include "AttachmentMadeAhead.h"
#include "Client.h"
#include "Database.h"
#include "Registry.h"

#include <functional>

namespace fb {

struct Database::Impl {
    explicit Impl(Database &owner) : self(owner) {}

    Database &self;
    std::shared_ptr<Registry> registry = std::make_shared<Registry>();
    Firebird::IAttachment *attachment = nullptr;
    // Counts attachments, so a statement prepared on an earlier one is never reused.
    quint64 generation = 0;
    // The session context values the attachment carries (their count of changes, see
    // SessionContext); its next transaction brings older ones up to date.
    quint64 contextGeneration = 0;

    // Throws the status's error; a lost connection is thrown away first.
    void check(client::Status &status);
    [[noreturn]] void fail(client::Status &status);
    // The server is gone: every interface made from the attachment is released
    // without another call to the server, and the Database is left closed.
    void connectionLost();
    void attach(const ConnectionParams &params);
    void adopt(Firebird::IAttachment *made);

    // Set by a read off the window's thread: throws when that read was cancelled. A cancel
    // sent to the server while no call of this attachment runs there finds nothing to stop,
    // so statements also ask before they execute and between fetched batches.
    std::function<void()> stopIfCancelled;
    void checkStillWanted()
    {
        if (stopIfCancelled)
            stopIfCancelled();
    }

    // An attachment being made ahead of the open that will need it.
    std::shared_ptr<AttachmentMadeAhead> ahead;
    // Takes the attachment made ahead when it suits these parameters. Throws the failure
    // of an attempt it had to wait for; false when there is nothing to take.
    bool adoptAttachmentMadeAhead(const ConnectionParams &params);
    void dropAttachmentMadeAhead();
};

} // namespace fb
