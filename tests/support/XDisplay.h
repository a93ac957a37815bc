#pragma once
// The X server a test runs on ($DISPLAY), used from outside the program as a person uses it: keys
// pressed on its keyboard go to whichever window the server gives them to, as real keys do. Also
// a window of another program, and a window manager to start and stop.
#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryFile>
#include <Qt>
#include <cstdint>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "support/ServerWatch.h"

struct xcb_connection_t;

namespace testsupport {

class XDisplay {
public:
    XDisplay();  // connects to $DISPLAY
    explicit XDisplay(const QByteArray& display);
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool connected() const { return c_ != nullptr; }

    // The key pressed and released with the modifiers held down meanwhile. Letters, digits,
    // Return, Escape, Tab, Space, the arrows and F1 to F12.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Letters and digits typed one key at a time (capitals with Shift).
    void type(const QString& text);
    // The pointer moved to that place of the screen.
    void movePointer(int x, int y);

    // The window that has the keys, 0 when none has them; and its title, empty when none has them.
    std::uint32_t focusWindow();
    QString focusTitle();
    // Waits until the window with the keys has a title that starts with prefix.
    bool waitForFocus(const QString& prefix, int ms = 10000);
    // Waits until the keys have stayed a moment with a window whose title starts with prefix:
    // where a window closed, the window manager and the program may each move them meanwhile.
    bool waitForKeysToStay(const QString& prefix, int ms = 10000);

    // A window of another program, with its title, shown; and the keys given to it through the
    // window manager, as a click on it would.
    std::uint32_t openOtherWindow(const QString& title);
    void activate(std::uint32_t window);
    // The keys given to a window that is on the screen straight, as a program that takes them
    // itself does, whichever manager runs.
    void giveKeys(std::uint32_t window);
    // The window is on the screen: mapped, and all its parents too.
    bool viewable(std::uint32_t window);
    // Where the window is on the screen, its border left out.
    QRect placeOf(std::uint32_t window);
    // The pointer is over that window, one straight below the root, and no other lies between.
    bool pointerOver(std::uint32_t window);
    // The window asked to close, as its close box does.
    void close(std::uint32_t window);

    // What the program asks: x11::windowManagerRuns() over this connection.
    bool windowManagerRuns();
    // Some client has taken the screen's windows over, as every window manager does.
    bool screenTakenOver();

    // A window of that process is on the server (by its _NET_WM_PID), at any depth: a window
    // manager may have put it into a frame of its own.
    bool hasWindowOf(qint64 pid);
    // The popup of that process on the screen (a menu that is open), 0 when none is.
    std::uint32_t popupOf(qint64 pid);

private:
    std::uint8_t keycodeOf(std::uint32_t keysym);
    void fake(std::uint8_t type, std::uint8_t keycode);
    // The process a window says it belongs to (_NET_WM_PID), 0 when it says none.
    qint64 pidOf(std::uint32_t window);

    xcb_connection_t* c_ = nullptr;
    std::uint32_t root_ = 0;
    std::uint32_t visual_ = 0;
    std::uint32_t white_ = 0;
};

// A window manager on the test's X server, from start() until the object goes: openbox, which
// says on the root window who it is, twm, which says nothing of itself, or none at all.
class WindowManager {
public:
    enum Kind { None, Openbox, Twm };
    explicit WindowManager(Kind kind = Openbox) : kind_(kind) {}
    ~WindowManager();
    // Fails, saying why, when it could not be started or did not take the screen within the
    // time; with None, when a window manager runs.
    ::testing::AssertionResult start(XDisplay& x);
    // "none", "openbox", "twm": for the names of the cases of a table.
    static std::string name(Kind kind);

private:
    Kind kind_;
    QTemporaryFile config_;
    QProcess wm_;
    ServerWatch watch_;
};

inline void PrintTo(WindowManager::Kind kind, std::ostream* os) { *os << WindowManager::name(kind); }

}  // namespace testsupport
