#include "Database.h"

#include "Attach.h"
#include "DatabaseImpl.h"
#include "SessionContext.h"
#include "Statement.h"
#include "TransactionImpl.h"

namespace fb {

namespace {
LoginPrompt *defaultLoginPrompt = nullptr;
}

void Database::Impl::check(client::Status &status)
{
    if (status.failed())
        fail(status);
}

void Database::Impl::fail(client::Status &status)
{
    Error error = status.toError();
    status.clear();
    if (error.kind() == Error::Kind::ConnectionLost)
        connectionLost();
    throw error;
}

void Database::Impl::connectionLost()
{
    if (!attachment)
        return;
    for (Statement *statement : registry->statements)
        statement->discard(false);
    for (Transaction *transaction : registry->transactions)
        transaction->impl().discard();
    client::releaseRef(attachment);
    emit self.connectionClosed();
}

void Database::Impl::attach(const ConnectionParams &params) { adopt(attachDatabase(params)); }

// A new attachment carries no session context yet: its first transaction applies it,
// before anything runs on it.
void Database::Impl::adopt(Firebird::IAttachment *made)
{
    attachment = made;
    contextGeneration = 0;
    ++generation;
}

bool Database::Impl::adoptAttachmentMadeAhead(const ConnectionParams &params)
{
    if (!ahead)
        return false;
    const AttachmentMadeAhead::Outcome outcome = std::exchange(ahead, nullptr)->take(params);
    if (outcome.error)
        throw *outcome.error;
    if (!outcome.attachment)
        return false;
    adopt(outcome.attachment);
    return true;
}

void Database::Impl::dropAttachmentMadeAhead()
{
    if (ahead)
        std::exchange(ahead, nullptr)->abandon();
}

Database::Database(QObject *parent) : QObject(parent), d_(std::make_unique<Impl>(*this))
{
    enterSessionContextScope(this);
}

Database::~Database()
{
    leaveSessionContextScope(this);
    close();
}

void Database::setDatabaseName(const QString &name) { params_.databaseName = name; }
void Database::setUserName(const QString &user) { params_.userName = user; }
void Database::setPassword(const QString &password) { params_.password = password; }
void Database::setRole(const QString &role) { params_.role = role; }
void Database::setDefaultLoginPrompt(LoginPrompt *prompt) { defaultLoginPrompt = prompt; }

bool Database::isConnected() const
{
    return d_->attachment != nullptr;
}

namespace {
// Shows the prompt on a copy, so that Cancel leaves the parameters as they were.
bool askLogin(LoginPrompt *prompt, ConnectionParams &params)
{
    ConnectionParams entered = params;
    if (!prompt->askLogin(entered))
        return false;
    params = entered;
    return true;
}
} // namespace

void Database::attachAhead()
{
    // Without a password the open asks for one first; an attempt now could only fail.
    if (!isConnected() && !d_->ahead && !params_.password.isEmpty())
        d_->ahead = AttachmentMadeAhead::start(params_);
}

LoginPrompt *Database::prompt() const { return loginPrompt_ ? loginPrompt_ : defaultLoginPrompt; }

bool Database::askLoginBeforeConnect()
{
    LoginPrompt *asker = prompt();
    return !asker || !params_.password.isEmpty() || askLogin(asker, params_);
}

Error Database::loginCancelledError() const
{
    return Error(Error::Kind::ConnectFailed, "Login database dibatalkan: " + params_.databaseName);
}

bool Database::askLoginAfterRefusal()
{
    LoginPrompt *asker = prompt();
    return asker && askLogin(asker, params_);
}

void Database::open()
{
    if (isConnected())
        return;
    LoginPrompt *prompt = this->prompt();
    if (prompt && params_.password.isEmpty()) {
        d_->dropAttachmentMadeAhead();
        if (!askLogin(prompt, params_))
            throw loginCancelledError();
        d_->attach(params_);
        return;
    }
    try {
        if (!d_->adoptAttachmentMadeAhead(params_))
            d_->attach(params_);
    } catch (const Error &e) {
        // One more attempt with what the user confirms; Cancel keeps the client's error.
        // Only a refused login is asked about: the prompt changes nothing else, and a server
        // that did not answer would only be waited for a second time.
        if (!e.isLoginRefused() || !prompt || !askLogin(prompt, params_))
            throw;
        d_->attach(params_);
    }
}

void Database::ensureConnected()
{
    if (isConnected())
        return;
    if (!connectOnUse_)
        throw Error(Error::Kind::General, "Database tidak tersambung: " + params_.databaseName);
    open();
}

// Closing also clears what a lost connection left behind: the datasets still hold the
// rows read before the loss, and a reopen must read the database as it is now.
// A connection lost on the way was released and announced already (connectionLost()).
void Database::close()
{
    if (Firebird::IAttachment *attachment = releaseAttachment())
        detachDatabase(attachment);
}

Firebird::IAttachment *Database::releaseAttachment()
{
    d_->dropAttachmentMadeAhead();
    if (!closeWhatWasMadeOnIt())
        return nullptr;
    Firebird::IAttachment *attachment = std::exchange(d_->attachment, nullptr);
    emit connectionClosed();
    return attachment;
}

bool Database::closeWhatWasMadeOnIt()
{
    if (isConnected()) {
        emit aboutToClose();
        // Copies: rolling back may unregister entries, and a lost connection found on the
        // way empties the attachment.
        const auto transactions = d_->registry->transactions;
        for (Transaction *transaction : transactions) {
            try {
                transaction->rollback();
            } catch (const Error &) {
                transaction->impl().discard();
            }
        }
    }
    const auto users = d_->registry->users;
    for (ConnectionUser *user : users)
        user->connectionClosing();
    const bool alive = isConnected();
    for (Statement *statement : d_->registry->statements)
        statement->discard(alive);
    return alive;
}

bool Database::takeAttachmentFrom(Database &other)
{
    if (isConnected() || !other.isConnected() || !sameConnection(params_, other.params_))
        return false;
    if (!other.closeWhatWasMadeOnIt())
        return false;
    d_->dropAttachmentMadeAhead();
    // The attachment keeps the context it carries: it is not sent again.
    const quint64 carried = other.d_->contextGeneration;
    d_->adopt(std::exchange(other.d_->attachment, nullptr));
    d_->contextGeneration = carried;
    emit other.connectionClosed();
    return true;
}

} // namespace fb
