#pragma once
// The X server asked over plain xcb, one request at a time: what platform/X11.cpp builds its
// answers from, and what a client that drives the server from outside (the X11 tests) asks the
// same way.
#include <QByteArray>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace x11 {

// A reply of the server's, freed with it.
template <class Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;
template <class Reply>
Owned<Reply> owned(Reply* reply) {
    return Owned<Reply>(reply, &std::free);
}

// The screen of that number (the last one when there are fewer), and its root window.
const xcb_screen_t* screenOf(xcb_connection_t* c, int screen);
xcb_window_t rootWindow(xcb_connection_t* c, int screen);

// The atom of that name, asked of the server once per connection. A client that closes a
// connection of its own forgets its atoms first.
xcb_atom_t atom(xcb_connection_t* c, const QByteArray& name);
void forgetAtoms(xcb_connection_t* c);

// The value of a window's property when it has that type and format (8, 16 or 32 bits), up to
// 4 kB of it; empty otherwise.
QByteArray property(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, int format);
// The window a window property names, or none.
xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property);

// Some client redirects the requests to map and move the window's children to itself: on the
// root window, that client is the window manager (only one may).
bool childrenRedirected(xcb_connection_t* c, xcb_window_t w);

}  // namespace x11
