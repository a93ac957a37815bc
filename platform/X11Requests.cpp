/*
 * Asks the X server one question per call over plain xcb, each reply freed by owned(). Screens are
 * found by walking the setup's list of roots. Atoms are interned once per connection and cached
 * per connection until forgetAtoms drops that connection's entries. Property reads check the
 * reply's type and format before handing back bytes, and windowProperty reads one window id from
 * them.
 */
#include "platform/X11Requests.h"

#include <QHash>
#include <cstring>

namespace x11 {
namespace {

// Atoms live as long as the server; the questions asked on every change of the keys need
// not cost a round trip each. Used from the GUI thread only.
QHash<xcb_connection_t*, QHash<QByteArray, xcb_atom_t>>& internedAtoms() {
    // Keyed by connection, so atoms of different connections never mix.
    static QHash<xcb_connection_t*, QHash<QByteArray, xcb_atom_t>> atoms;
    return atoms;
}

}  // namespace

const xcb_screen_t* screenOf(xcb_connection_t* c, int screen) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Stops at the last screen when there are fewer: with 3 screens and screen 5, it steps twice
    // (rem 3 to 1) and returns the third; zero or a negative number gives the first.
    for (int n = screen; n > 0 && it.rem > 1; --n)
        xcb_screen_next(&it);
    return it.rem > 0 ? it.data : nullptr;
}

xcb_window_t rootWindow(xcb_connection_t* c, int screen) {
    const xcb_screen_t* s = screenOf(c, screen);
    return s ? s->root : XCB_NONE;
}

xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name) {
    QHash<QByteArray, xcb_atom_t>& known = internedAtoms()[c];
    if (const auto it = known.constFind(name); it != known.constEnd())
        return *it;
    // only_if_exists is 0, so the server creates an atom it does not yet know instead of answering
    // none.
    const auto r = owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr));
    if (!r || r->atom == XCB_NONE)
        return XCB_NONE;  // the connection failed: ask again next time
    known.insert(name, r->atom);
    return r->atom;
}

void forgetAtoms(xcb_connection_t* c) { internedAtoms().remove(c); }

QByteArray property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, int format) {
    if (property == XCB_NONE)
        return {};
    // The length is counted in 32-bit units: 1024 of them is at most 4096 bytes of value.
    const auto r = owned(xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, 1024), nullptr));
    if (!r || r->type != type || r->format != format)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), xcb_get_property_value_length(r.get()));
}

xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property) {
    const QByteArray value = x11::property(c, w, property, XCB_ATOM_WINDOW, 32);
    xcb_window_t named = XCB_NONE;
    // A value shorter than one window id leaves XCB_NONE; a longer one yields its first id.
    if (value.size() >= int(sizeof named))
        std::memcpy(&named, value.constData(), sizeof named);
    return named;
}

bool childrenRedirected(xcb_connection_t* c, xcb_window_t w) {
    const auto r = owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr));
    // A missing reply (the window is gone or the request failed) counts as not redirected.
    return r && (r->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
}

}  // namespace x11
