#include "WindowPing.h"

#include <QDeadlineTimer>
#include <QByteArray>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

struct ConnectionCloser {
    void operator()(xcb_connection_t *c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

struct Atoms {
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t ping = XCB_ATOM_NONE;
};

xcb_atom_t internAtom(xcb_connection_t *c, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Every ping carries a number of its own in the timestamp field, so that a late answer
// to an earlier ping is never taken for the answer to this one.
quint32 nextPingNumber()
{
    static std::atomic<quint32> number{1};
    return number++;
}

void sendPing(xcb_connection_t *c, const Atoms &atoms, xcb_window_t window, quint32 number)
{
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms.protocols;
    message.data.data32[0] = atoms.ping;
    message.data.data32[1] = number;
    message.data.data32[2] = window;
    // No event mask: the message goes to the client that created the window.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&message));
    xcb_flush(c);
}

bool isAnswer(const xcb_generic_event_t *event, const Atoms &atoms, xcb_window_t window, quint32 number)
{
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
    return message->type == atoms.protocols && message->data.data32[0] == atoms.ping
           && message->data.data32[1] == number && message->data.data32[2] == window;
}

// Reads the connection's events until the answer comes or the deadline passes.
bool awaitAnswer(xcb_connection_t *c, const Atoms &atoms, xcb_window_t window, quint32 number,
                 const QDeadlineTimer &deadline)
{
    pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
    while (!xcb_connection_has_error(c)) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            const bool answered = isAnswer(event, atoms, window, number);
            std::free(event);
            if (answered)
                return true;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0 || (poll(&fd, 1, int(left)) < 0 && errno != EINTR))
            return false;
    }
    return false;
}

} // namespace

bool pingAnswered(const QString &display, quint32 window, int deadlineMs)
{
    const QDeadlineTimer deadline(deadlineMs);
    int screenNumber = 0;
    const Connection c(xcb_connect(display.toLocal8Bit().constData(), &screenNumber));
    if (xcb_connection_has_error(c.get()))
        return false;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0)
        return false;
    const Atoms atoms{internAtom(c.get(), "WM_PROTOCOLS"), internAtom(c.get(), "_NET_WM_PING")};
    if (atoms.protocols == XCB_ATOM_NONE || atoms.ping == XCB_ATOM_NONE)
        return false;

    // The answer is sent to the root for its structure listeners (Qt 6) or substructure
    // listeners (where other window managers expect it). Redirection is left alone: a
    // client holding it would receive the program's requests to map its windows.
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c.get(), screens.data->root, XCB_CW_EVENT_MASK, &events);
    const quint32 number = nextPingNumber();
    sendPing(c.get(), atoms, window, number);
    return awaitAnswer(c.get(), atoms, window, number, deadline);
}

bool eventLoopTurns(const QString &display, quint32 window, int deadlineMs)
{
    return pingAnswered(display, window, deadlineMs) && pingAnswered(display, window, deadlineMs);
}
