/*
 * Wraps the client library's process-wide interfaces, each fetched once on first use, and turns a
 * failed status into an Error. Status owns an IStatus from the master interface and disposes of it
 * on destruction. toError formats the status text, reads the SQLSTATE, splits the vector into
 * entries and picks the kind from their codes.
 */
#include "Client.h"

#include "Codec.h"

#include <array>
#include <iberror.h>

namespace fb::client {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    static Firebird::IUtil *u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider *provider()
{
    // The dispatcher lives for the whole process; it is never released, because
    // releasing it would unload providers that static destructors may still reach.
    static Firebird::IProvider *p = master()->getDispatcher();
    return p;
}

Status::Status() : status_(master()->getStatus()), wrapper_(status_) {}

Status::~Status() { status_->dispose(); }

bool Status::failed() const
{
    // Only error bits count: a status that carries warnings alone is not failed.
    return (wrapper_.getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

namespace {

bool isLostConnectionCode(ISC_STATUS code)
{
    switch (code) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_net_connect_err:
    case isc_att_shutdown:
    case isc_shutdown:
    case isc_conn_lost:
    case isc_lost_db_connection:
        return true;
    default:
        return false;
    }
}

bool isLockConflictCode(ISC_STATUS code)
{
    // Lock conflicts and update conflicts both map to the one conflict kind.
    return code == isc_lock_conflict || code == isc_update_conflict;
}

// Walks the (code, argument) pairs of a status vector: each error code with the text
// arguments that follow it.
QList<Error::StatusEntry> statusEntries(const intptr_t *v)
{
    QList<Error::StatusEntry> entries;
    while (v && *v != isc_arg_end) {
        const intptr_t tag = v[0];
        if (tag == isc_arg_gds) {
            entries.append(Error::StatusEntry{static_cast<long>(v[1]), {}});
        } else if (!entries.isEmpty() && tag == isc_arg_string) {
            entries.last().texts.append(fromClientText(QByteArray(reinterpret_cast<const char *>(v[1]))));
        } else if (!entries.isEmpty() && tag == isc_arg_cstring) {
            entries.last().texts.append(
                fromClientText(QByteArray(reinterpret_cast<const char *>(v[2]), static_cast<qsizetype>(v[1]))));
        }
        // A counted string takes three slots (tag, length, pointer) and every other argument takes
        // two; arguments that come before the first error code are skipped.
        v += (tag == isc_arg_cstring) ? 3 : 2;
    }
    return entries;
}

} // namespace

Error Status::toError() const
{
    auto *self = const_cast<Firebird::CheckStatusWrapper *>(&wrapper_);
    std::array<char, 2048> text{};
    // One byte less than the buffer is passed, so the zero-filled last byte always ends the text.
    util()->formatStatus(text.data(), text.size() - 1, self);
    std::array<char, 8> state{};
    const intptr_t *errors = wrapper_.getErrors();
    fb_sqlstate(state.data(), reinterpret_cast<const ISC_STATUS *>(errors));

    QList<Error::StatusEntry> entries = statusEntries(errors);
    // The first entry's code becomes the Error's code, or 0 when the vector has no entries.
    const long first = entries.isEmpty() ? 0 : entries.first().code;
    bool lost = false;
    bool conflict = false;
    for (const Error::StatusEntry &entry : entries) {
        lost = lost || isLostConnectionCode(static_cast<ISC_STATUS>(entry.code));
        conflict = conflict || isLockConflictCode(static_cast<ISC_STATUS>(entry.code));
    }
    const QString sqlState = QString::fromLatin1(state.data());
    // SQLSTATE 40001 counts as a conflict even when none of the listed codes appeared.
    conflict = conflict || sqlState == "40001";
    // A lost connection outranks a conflict: a vector with both kinds of code gives
    // ConnectionLost.
    const Error::Kind kind = lost ? Error::Kind::ConnectionLost
                             : conflict ? Error::Kind::LockConflict
                                        : Error::Kind::General;
    return Error(kind, fromClientText(QByteArray(text.data())).trimmed(), first, sqlState, std::move(entries));
}

} // namespace fb::client
