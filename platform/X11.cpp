#include "platform/X11.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

#include <QtGui/qguiapplication_platform.h>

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

xcb_window_t rootWindow(xcb_connection_t* c, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int n = screen; n > 0 && it.rem > 1; --n)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data->root : XCB_NONE;
}

template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name) {
    Owned<xcb_intern_atom_reply_t> r(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr), &std::free);
    return r ? r->atom : XCB_NONE;
}

// The window a window property names, or none.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    if (property == XCB_NONE)
        return XCB_NONE;
    Owned<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), nullptr), &std::free);
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return XCB_NONE;
    return *static_cast<xcb_window_t*>(xcb_get_property_value(r.get()));
}

}  // namespace

bool available() { return connection() != nullptr; }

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
    Owned<xcb_query_tree_reply_t> r(xcb_query_tree_reply(c, xcb_query_tree(c, rootWindow(c, screenNumber())), nullptr),
                                    &std::free);
    if (!r)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(r.get());
    return QList<Window>(children, children + xcb_query_tree_children_length(r.get()));
}

bool windowManagerRuns(xcb_connection_t* c, int screen) {
    const xcb_atom_t selection = atom(c, "WM_S" + QByteArray::number(screen));
    if (selection != XCB_NONE) {
        Owned<xcb_get_selection_owner_reply_t> owner(
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr), &std::free);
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
    Owned<xcb_get_input_focus_reply_t> r(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr), &std::free);
    if (!r || r->focus == XCB_NONE || r->focus == XCB_INPUT_FOCUS_POINTER_ROOT || r->focus == rootWindow(c, screen))
        return 0;
    return r->focus;
}

}  // namespace x11
