#pragma once
// What the program asks the X server itself, where Qt has no word for it: whether a window
// manager runs, which window has the keys, the order of the windows on the screen. On any other
// platform there is no X server to ask: available() is false and the rest answer nothing.
#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

struct xcb_connection_t;

namespace x11 {

using Window = std::uint32_t;

// The program's windows are on an X server.
bool available();
// The connection they are on has broken (the X server ended, or dropped the program).
bool connectionBroken();
// A window manager manages the screen's windows (it has taken the requests to map and move
// them over, owns the screen's manager selection, or names a live window of its own on the
// root window).
bool windowManagerRuns();
// The window the server gives the keys to; 0 when nobody has them (no focus, or the focus is
// the root window or follows the pointer).
Window inputFocus();
// The windows straight below the root, bottom first: without a window manager, every
// top-level window of every program, in the order they lie on the screen.
QList<Window> stackingOrder();
// The window straight below the root that holds w: w itself without a window manager, the
// manager's frame around it where one has put it into one; 0 when w is gone.
Window topLevelOf(Window w);

// What the X server at that display ("" for $DISPLAY) says to a new client, asked before Qt asks:
// whether it lets the program in, and where it refuses it, why in its own words (not written to
// stderr, where the X library would put them).
struct Greeting {
    bool admitted = false;
    bool refused = false;  // it answered, and said no (no authorisation, say)
    QString reason;
};
Greeting greet(const QByteArray& display);

// Calls back whenever a window of the program's loses the keys to a change of focus (not to a
// grab), as soon as the server says so: before the toolkit hears of it. The first call sets the
// callback; later ones do nothing.
void whenKeysLeave(std::function<void()> callback);

// The same questions over a connection of another client's, to the screen of that number.
bool windowManagerRuns(xcb_connection_t* c, int screen);
Window inputFocus(xcb_connection_t* c, int screen);

}  // namespace x11
