#include "platform/X11.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QPointer>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

#include "platform/X11Requests.h"

namespace x11 {
namespace {

xcb_connection_t* connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* native = app->nativeInterface<QNativeInterface::QX11Application>();
    return native ? native->connection() : nullptr;
}

// The screen of $DISPLAY, the one the program's windows are on.
int screenNumber() {
    int display = 0;
    int screen = 0;
    char* host = nullptr;
    if (!xcb_parse_display(nullptr, &host, &display, &screen))
        screen = 0;
    std::free(host);
    return screen;
}

// The server's word that a window of ours lost the keys, heard before the toolkit's own handling:
// a grab taking them, the pointer's passing and the keys moving inside one window are no loss.
class KeysLeaving : public QObject, public QAbstractNativeEventFilter {
public:
    KeysLeaving(std::function<void()> callback, QObject* app) : QObject(app), callback_(std::move(callback)) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        if ((e->response_type & 0x7f) != XCB_FOCUS_OUT)
            return false;
        const auto* out = static_cast<const xcb_focus_out_event_t*>(message);
        const bool focusMoved = out->mode == XCB_NOTIFY_MODE_NORMAL || out->mode == XCB_NOTIFY_MODE_WHILE_GRABBED;
        if (focusMoved && out->detail != XCB_NOTIFY_DETAIL_POINTER && out->detail != XCB_NOTIFY_DETAIL_INFERIOR)
            callback_();
        return false;  // the toolkit hears it all the same
    }

private:
    std::function<void()> callback_;
};

}  // namespace

bool available() { return connection() != nullptr; }

Greeting greet(const QByteArray& display) {
    // The X library writes a refusal's reason straight to descriptor 2: it is caught on the way.
    int caught[2] = {-1, -1};
    const int saved = ::dup(STDERR_FILENO);
    const bool catching = saved >= 0 && ::pipe2(caught, O_CLOEXEC | O_NONBLOCK) == 0 &&
                          ::dup2(caught[1], STDERR_FILENO) == STDERR_FILENO;
    xcb_connection_t* c = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
    const bool admitted = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    QByteArray said;
    if (catching) {
        ::dup2(saved, STDERR_FILENO);
        char buffer[512];
        ssize_t n = 0;
        while ((n = ::read(caught[0], buffer, sizeof buffer)) > 0)
            said.append(buffer, n);
    }
    for (const int fd : {saved, caught[0], caught[1]})
        if (fd >= 0)
            ::close(fd);
    Greeting g;
    g.admitted = admitted;
    g.reason = QString::fromLocal8Bit(said).trimmed();
    g.refused = !admitted && !g.reason.isEmpty();
    return g;
}

bool connectionBroken() {
    xcb_connection_t* c = connection();
    return c && xcb_connection_has_error(c) != 0;
}

bool windowManagerRuns() {
    xcb_connection_t* c = connection();
    return c && windowManagerRuns(c, screenNumber());
}

Window inputFocus() {
    xcb_connection_t* c = connection();
    return c ? inputFocus(c, screenNumber()) : 0;
}

QList<Window> stackingOrder() {
    xcb_connection_t* c = connection();
    if (!c)
        return {};
    const auto r = owned(xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow(c, screenNumber())), nullptr));
    if (!r)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(r.get());
    return QList<Window>(children, children + xcb_query_tree_children_length(r.get()));
}

Window topLevelOf(Window w) {
    xcb_connection_t* c = connection();
    while (c && w != XCB_NONE) {
        const auto r = owned(xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr));
        if (!r)
            return 0;
        if (r->parent == r->root)
            return w;
        w = r->parent;
    }
    return 0;
}

void whenKeysLeave(std::function<void()> callback) {
    static QPointer<KeysLeaving> filter;
    if (filter || !available())
        return;
    filter = new KeysLeaving(std::move(callback), QCoreApplication::instance());
    QCoreApplication::instance()->installNativeEventFilter(filter);
}

bool windowManagerRuns(xcb_connection_t* c, int screen) {
    // Every manager takes the requests to map and move the screen's windows over, whether or
    // not it says who it is (twm says nothing of itself).
    if (childrenRedirected(c, rootWindow(c, screen)))
        return true;
    const xcb_atom_t selection = atom(c, "WM_S" + QByteArray::number(screen));
    if (selection != XCB_NONE) {
        const auto owner = owned(xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
        if (owner && owner->owner != XCB_NONE)
            return true;
    }
    // A manager that owns no selection still names its own window on the root; a name left
    // behind by one that has ended names a window that is gone or says otherwise.
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t named = windowProperty(c, rootWindow(c, screen), check);
    return named != XCB_NONE && windowProperty(c, named, check) == named;
}

Window inputFocus(xcb_connection_t* c, int screen) {
    const auto r = owned(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!r || r->focus == XCB_NONE || r->focus == XCB_INPUT_FOCUS_POINTER_ROOT || r->focus == rootWindow(c, screen))
        return 0;
    return r->focus;
}

}  // namespace x11
