#pragma once

#include "Error.h"

#include <QObject>
#include <QString>
#include <memory>

namespace Firebird {
class IAttachment;
}

namespace fb {

class Statement;
class Transaction;

// The parameters a connection is made with. The database name is Firebird's
// "host:path" form; no character set is ever requested, so text travels as the raw
// 8-bit bytes of the client (decoded and encoded as windows-1252 by this layer).
struct ConnectionParams {
    QString databaseName;
    QString userName;
    QString password;
    QString role;
};

// Asked for credentials when connecting on use: before the first attempt when the
// password is empty, and exactly once after a failed attempt otherwise. Returning false
// (Cancel) abandons the connect; the operation that needed it then fails with the
// client library's error.
class LoginPrompt {
public:
    virtual ~LoginPrompt() = default;
    virtual bool askLogin(ConnectionParams &params) = 0;
};

// One Firebird connection (attachment). Owns nothing but the attachment; the
// transactions and statements made on it register themselves so that close() can roll
// back and close all of them.
class Database : public QObject {
    Q_OBJECT
public:
    // Every attachment gives up after this long when the server does not answer (an
    // unreachable host, a port that swallows the connection), so no window freezes for
    // minutes; the client library's own default is three minutes.
    static constexpr int connectTimeoutSeconds = 10;

    explicit Database(QObject *parent = nullptr);
    ~Database() override; // closes (rolls back)

    void setDatabaseName(const QString &name);
    void setUserName(const QString &user);
    void setPassword(const QString &password);
    void setRole(const QString &role);
    const ConnectionParams &params() const { return params_; }

    // With connect-on-use on, statements and datasets attach on demand; with it off,
    // using a closed connection is an error.
    void setConnectOnUse(bool on) { connectOnUse_ = on; }
    bool connectOnUse() const { return connectOnUse_; }

    // The prompt of this connection; without one the application-wide default is used,
    // and without that the connect is simply tried.
    void setLoginPrompt(LoginPrompt *prompt) { loginPrompt_ = prompt; }
    static void setDefaultLoginPrompt(LoginPrompt *prompt);

    bool isConnected() const;

    // Attaches now, applying the login-prompt rule. Does nothing when connected.
    void open();
    // Starts attaching on a worker thread with the parameters as they are now, for a
    // connection that will be needed soon while its user is busy meanwhile (the sign-in
    // dialog's, while the user types). The next open() takes that attachment when the
    // parameters are still the same and the server still answers on it; otherwise it
    // attaches as always, so errors and the login prompt come as they would have. An attempt
    // still running when open() is called is waited for, and its failure is the open's own.
    // close() and the destructor detach what nobody took. Without a password it does
    // nothing: the open asks for one first.
    void attachAhead();
    // Takes over the attachment of another connection to the same database as the same
    // user and role, sparing an attach: the other connection is closed as close() would
    // close it (its transactions rolled back, its datasets and statements closed), except
    // that the attachment lives on here. False, and nothing changed, when this connection is
    // open, the other is closed, or their parameters differ.
    bool takeAttachmentFrom(Database &other);
    // Closes what was made on the attachment as close() does, but hands the attachment over
    // still attached, for a later connection to adopt; nullptr when closed or lost meanwhile.
    Firebird::IAttachment *releaseAttachment();
    // For a connection made elsewhere with this connection's parameters (a read on a worker
    // thread, which never shows a box): the login-prompt rule, settled here on the window's
    // thread. Before the attempt: asks when the password is empty; false when the prompt was
    // cancelled. After an attempt the server refused: asks once; true when new values were
    // confirmed (they are this connection's parameters from then on, for every later use).
    bool askLoginBeforeConnect();
    bool askLoginAfterRefusal();
    // What an operation fails with when its login prompt was cancelled.
    Error loginCancelledError() const;
    // What every statement calls before it runs: opens when closed and connect-on-use is
    // on, throws when closed and connect-on-use is off.
    void ensureConnected();
    // Rolls back every active transaction, closes every dataset and statement made on
    // this connection, then detaches. Closing a closed connection does nothing.
    void close();

    struct Impl;
    Impl &impl() { return *d_; }

signals:
    void aboutToClose();
    void connectionClosed();

private:
    // Rolls back and closes what was made on this connection; false when the connection is
    // closed by then (lost on the way, or never open).
    bool closeWhatWasMadeOnIt();
    LoginPrompt *prompt() const;

    friend class Transaction;
    friend class Statement;
    ConnectionParams params_;
    bool connectOnUse_ = true;
    LoginPrompt *loginPrompt_ = nullptr;
    std::unique_ptr<Impl> d_;
};

} // namespace fb
