/*
 * Talks to the X server through xcb for window titles, startup notification, activation and server
 * time. The first three borrow Qt's connection through X11Connection and do nothing when there is
 * none, while X11ServerTime opens and closes a connection of its own. Requests are only queued by
 * the helpers, so each operation ends its batch with a flush. Atom is the exception, as it waits
 * for a reply from the server.
 */
#include "ui/x11_desktop.h"

#include <QByteArray>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The length of the pieces in which a startup-notification message travels.
constexpr std::size_t kMessagePiece = 20;

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
// Replies and events from xcb are allocated with malloc and belong to the caller, so they need
// free rather than delete.
template <class Reply> using OwnedReply = std::unique_ptr<Reply, FreeDeleter>;

// Null without an application object or on another platform. The connection stays Qt's property
// and must not be disconnected here.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp == nullptr ? nullptr
                                   : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// The 0 asks the server to create the atom if it does not exist yet, so XCB_ATOM_NONE comes back
// only when the request fails. Each call costs a round trip.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const OwnedReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Uses the first screen of the display, and gives XCB_WINDOW_NONE if the server lists no screen.
xcb_window_t RootWindow(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

void SetUtf8Property(xcb_connection_t* connection, xcb_window_t window, const char* property,
                     const QByteArray& value) {
    // Format 8 makes the length a count of bytes, which is what size() gives. An empty value
    // leaves the property present with length zero, rather than deleting it.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, Atom(connection, property),
                        Atom(connection, "UTF8_STRING"), 8,
                        static_cast<std::uint32_t>(value.size()), value.constData());
}

// Sets the title after Qt has set its own, before the window is mapped: the
// show event comes between the two.
class EmptyTitleOnShow : public QObject {
public:
    // The window is also the parent, so the filter is deleted with it and needs no other owner.
    explicit EmptyTitleOnShow(QWidget& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Show && m_window.isWindow()) {
            if (xcb_connection_t* connection = X11Connection()) {
                SetUtf8Property(connection, static_cast<xcb_window_t>(m_window.winId()),
                                "_NET_WM_NAME", QByteArray());
                xcb_flush(connection);
            }
        }
        // Lets the event go on to the window; returning true would swallow the show event.
        return false;
    }

private:
    QWidget& m_window;
};

// A value of a startup-notification message, quoted where it must be.
QByteArray MessageValue(const QByteArray& value) {
    if (!value.contains(' ') && !value.contains('"') && !value.contains('\\')) {
        return value;
    }
    // For example, a b"c becomes "a b\"c" with the outer quotes included.
    QByteArray quoted = "\"";
    for (const char ch : value) {
        if (ch == '"' || ch == '\\') {
            quoted += '\\';
        }
        quoted += ch;
    }
    return quoted + '"';
}

} // namespace

void ShowTitleEmptyOnX11(QWidget& window) {
    window.installEventFilter(new EmptyTitleOnShow(window));
}

void CompleteX11Startup(const QByteArray& startupId) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || startupId.isEmpty()) {
        return;
    }
    const xcb_window_t root = RootWindow(connection);
    // The message with its terminating zero byte, in pieces of 20 bytes: the
    // first marked as the beginning, the rest as continuations.
    const QByteArray message = "remove: ID=" + MessageValue(startupId);
    // "remove: ID=" has 11 characters, so an id of 9 makes 20 and, with the zero byte, 21: two
    // pieces, the second carrying just the zero byte. An id of 30 makes 42 bytes, sent as 20, 20
    // and 2.
    const std::size_t length = static_cast<std::size_t>(message.size()) + 1;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 8;
    event.window = root;
    event.type = Atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t continuation = Atom(connection, "_NET_STARTUP_INFO");
    for (std::size_t sent = 0; sent < length; sent += kMessagePiece) {
        // Clears the bytes of the previous piece, which a shorter last piece would otherwise still
        // carry behind its end.
        std::memset(event.data.data8, 0, sizeof event.data.data8);
        // constData() ends in the zero byte.
        std::memcpy(event.data.data8, message.constData() + sent,
                    std::min(kMessagePiece, length - sent));
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
        event.type = continuation;
    }
    xcb_flush(connection);
}

void ActivateX11WindowForStartup(QWidget& window, const QByteArray& startupId,
                                 std::optional<std::uint32_t> launchTime) {
    xcb_connection_t* connection = X11Connection();
    if (connection == nullptr || startupId.isEmpty()) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window.winId());
    // The server handles one connection's requests in order, so the id is on the window before the
    // activation message is sent. Without a launch time, the id is all that is set.
    SetUtf8Property(connection, id, "_NET_STARTUP_ID", startupId);
    if (launchTime) {
        // As an application's request (source 1), with the time of the
        // user's action that launched the later start.
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = Atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1;
        event.data.data32[1] = *launchTime;
        event.data.data32[2] = XCB_WINDOW_NONE;
        // The message names the window but goes to the root, where the window manager selects
        // these substructure events; sent to the window itself, it would not reach the manager.
        xcb_send_event(connection, 0, RootWindow(connection),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

std::optional<std::uint32_t> X11ServerTime() {
    struct ConnectionCloser {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    // A failed xcb_connect still returns an object, never null, and that object has to be
    // disconnected too. This is why it is owned before the error check.
    const std::unique_ptr<xcb_connection_t, ConnectionCloser> owned(xcb_connect(nullptr, nullptr));
    xcb_connection_t* connection = owned.get();
    if (xcb_connection_has_error(connection) != 0) {
        return std::nullopt;
    }
    const xcb_window_t window = xcb_generate_id(connection);
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // A 1 by 1 input-only window that is never mapped, so nothing appears on screen. Its event
    // mask is essential: without it the property change would go unreported and the wait below
    // would not end.
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, RootWindow(connection), 0, 0, 1, 1,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    // An empty append changes nothing but still reports the time.
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                        8, 0, nullptr);
    // The requests must leave the buffer before the wait, since the event they cause is what ends
    // it.
    xcb_flush(connection);
    std::optional<std::uint32_t> time;
    while (!time) {
        const OwnedReply<xcb_generic_event_t> event(xcb_wait_for_event(connection));
        // Null means that the connection broke, and the result then stays empty.
        if (!event) {
            break;
        }
        // The top bit marks events sent by another client, so it is masked off before the type is
        // compared: 0x9C and 0x1C both count as type 28.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
        }
    }
    xcb_destroy_window(connection, window);
    return time;
}
