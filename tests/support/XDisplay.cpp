/*
 * Drives the X server from outside over one xcb connection, as a person would. XTest fakes key
 * presses and pointer moves, and plain requests read focus, titles, window trees and properties,
 * open and close windows and ask the window manager to activate one. Calls whose effect must be
 * done on return end with a GetInputFocus round trip, since the server handles one connection's
 * requests in order; the others only flush. The screen number of the last connect is kept
 * file-wide for focus and manager queries. WindowManager starts openbox or twm as a child process
 * and waits until the root's children are redirected.
 */
#include "support/XDisplay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include "platform/X11.h"
#include "platform/X11Requests.h"
#include "support/TestEnv.h"

namespace testsupport {
namespace {

using x11::atom;
using x11::owned;

// Screen number xcb_connect reports, written by each XDisplay constructor and read by focusWindow
// and windowManagerRuns; with several XDisplay objects it holds the last one's.
int gScreen = 0;

// X keysyms of the keys the tests press.
std::uint32_t keysymOf(Qt::Key key) {
    // Letters give the lower-case keysym, equal to its ASCII code (Key_C gives 'a' + 2, that is
    // 'c'), because keycodeOf searches only each keycode's first, unshifted, column; capitals come
    // from holding Shift. Digits also give their ASCII code, and F1 to F12 run consecutively in
    // both Qt and X, so Key_F5 gives 0xffbe + 4.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'a' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return '0' + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 0xffbe + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Escape: return 0xff1b;
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    default: return 0;
    }
}

// Keysyms of the left Shift, Control and Alt keys, looked up when press must hold a modifier.
constexpr std::uint32_t kShiftL = 0xffe1;
constexpr std::uint32_t kControlL = 0xffe3;
constexpr std::uint32_t kAltL = 0xffe9;

// A message to a client about one of its windows, in 32-bit values.
xcb_client_message_event_t clientMessage(xcb_window_t window, xcb_atom_t type, std::uint32_t first,
                                         std::uint32_t second) {
    // Value-initialised, so the sequence number and the unused data words are zero; only the first
    // two 32-bit words carry values.
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = window;
    e.type = type;
    e.data.data32[0] = first;
    e.data.data32[1] = second;
    return e;
}

// A text property of a window, or nothing.
QByteArray text(xcb_connection_t* c, xcb_window_t w, const char* name, xcb_atom_t type) {
    // Read as format-8 data of the given type, the property's atom looked up by its name.
    return x11::property(c, w, atom(c, name), type, 8);
}

}  // namespace

XDisplay::XDisplay() : XDisplay(QByteArray()) {}

XDisplay::XDisplay(const QByteArray& display) {
    // A null name makes xcb_connect use $DISPLAY; the screen number it reports is stored in
    // gScreen.
    c_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), &gScreen);
    // xcb_connect returns a connection object even when it fails, so the error is checked and that
    // object still disconnected. A null c_ is what connected() and the early returns in other
    // methods test.
    if (xcb_connection_has_error(c_)) {
        xcb_disconnect(c_);
        c_ = nullptr;
        return;
    }
    // Root, default visual and white pixel are kept for creating windows and searching the tree
    // later.
    const xcb_screen_t* screen = x11::screenOf(c_, gScreen);
    root_ = screen->root;
    visual_ = screen->root_visual;
    white_ = screen->white_pixel;
}

XDisplay::~XDisplay() {
    if (!c_)
        return;
    // Called while c_ still names a live connection; after xcb_disconnect the pointer may not be
    // used.
    x11::forgetAtoms(c_);
    xcb_disconnect(c_);
}

std::uint8_t XDisplay::keycodeOf(std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c_);
    // The whole mapping is fetched, from the lowest to the highest keycode. For example, with
    // keycodes 8 to 255 that is 248 keycodes, each with keysyms_per_keycode entries.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const auto map = owned(
        xcb_get_keyboard_mapping_reply(c_, xcb_get_keyboard_mapping(c_, setup->min_keycode, uint8_t(count)), nullptr));
    if (!map)
        return 0;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int per = map->keysyms_per_keycode;
    // Entry i*per is the first column of keycode min+i, so the lowest matching keycode wins. X
    // keycodes start at 8 or above, so 0 can stand for no key and for a failed reply.
    for (int i = 0; i < count; ++i)
        if (syms[i * per] == keysym)
            return uint8_t(setup->min_keycode + i);
    return 0;
}

void XDisplay::fake(std::uint8_t type, std::uint8_t keycode) {
    // For key events the detail carries the keycode and root and coordinates are unused;
    // XCB_CURRENT_TIME has the server act at once.
    xcb_test_fake_input(c_, type, keycode, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
}

void XDisplay::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (!c_)
        return;
    const std::uint8_t code = keycodeOf(keysymOf(key));
    // A key with no keycode is a non-fatal test failure, and nothing is sent.
    if (code == 0) {
        ADD_FAILURE() << "no key for " << int(key) << " on this keyboard";
        return;
    }
    // Modifiers go down in the order Shift, Control, Alt before the key, so the key is pressed and
    // released with all of them held. Ctrl+Shift+A sends Shift down, Control down, a down, a up,
    // Control up, Shift up.
    std::vector<std::uint8_t> held;
    if (modifiers & Qt::ShiftModifier)
        held.push_back(keycodeOf(kShiftL));
    if (modifiers & Qt::ControlModifier)
        held.push_back(keycodeOf(kControlL));
    if (modifiers & Qt::AltModifier)
        held.push_back(keycodeOf(kAltL));
    for (std::uint8_t m : held)
        fake(XCB_KEY_PRESS, m);
    fake(XCB_KEY_PRESS, code);
    fake(XCB_KEY_RELEASE, code);
    // Modifiers come up in reverse order. The GetInputFocus request sent after them cannot be
    // answered before the server has handled every fake input queued before it, so waiting for its
    // reply is the synchronisation; the reply itself is never read.
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        fake(XCB_KEY_RELEASE, *it);
    // Done once the server has taken them; the window they went to hears them in its own time.
    const auto sync = owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

void XDisplay::type(const QString& text) {
    for (const QChar ch : text) {
        // Letters are matched on their lower-case form and given Shift when upper case; digits are
        // matched as they are. "Ab1" presses Shift+A, B, then 1. Any other character, space
        // included, fails the test and is skipped, and the rest is still typed.
        const QChar lower = ch.toLower();
        Qt::Key key = Qt::Key_unknown;
        if (lower >= u'a' && lower <= u'z')
            key = Qt::Key(Qt::Key_A + (lower.unicode() - u'a'));
        else if (ch >= u'0' && ch <= u'9')
            key = Qt::Key(Qt::Key_0 + (ch.unicode() - u'0'));
        if (key == Qt::Key_unknown) {
            ADD_FAILURE() << "cannot type " << QString(ch).toStdString();
            continue;
        }
        press(key, ch.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
    }
}

void XDisplay::movePointer(int x, int y) {
    if (!c_)
        return;
    // Detail 0 makes XTest take x and y as absolute coordinates on the root window; they are cut
    // to 16 bits, as the request carries them.
    xcb_test_fake_input(c_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_, int16_t(x), int16_t(y), 0);
    // The round trip makes the move done on return, as in press.
    const auto sync = owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

// 0 when unconnected, so focusTitle's walk ends at once with an empty title.
std::uint32_t XDisplay::focusWindow() { return c_ ? x11::inputFocus(c_, gScreen) : 0; }

QString XDisplay::focusTitle() {
    // The window with the keys, or the nearest of its parents that has a title.
    for (xcb_window_t w = focusWindow(); w != XCB_NONE && w != root_;) {
        // The EWMH UTF-8 title is preferred, then the older Latin-1 WM_NAME. A window with neither
        // hands over to its parent, found with a QueryTree, until the root is reached or a failed
        // query ends the walk with an empty result.
        const QByteArray utf8 = text(c_, w, "_NET_WM_NAME", atom(c_, "UTF8_STRING"));
        if (!utf8.isEmpty())
            return QString::fromUtf8(utf8);
        const QByteArray latin1 = text(c_, w, "WM_NAME", XCB_ATOM_STRING);
        if (!latin1.isEmpty())
            return QString::fromLatin1(latin1);
        const auto tree = owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        w = tree ? tree->parent : XCB_NONE;
    }
    return {};
}

bool XDisplay::waitForFocus(const QString& prefix, int ms) {
    // qWaitFor polls the title and processes Qt events between polls; false when no matching title
    // appears within ms.
    return QTest::qWaitFor([&] { return focusTitle().startsWith(prefix); }, ms);
}

bool XDisplay::waitForKeysToStay(const QString& prefix, int ms) {
    // Longer than the program waits for a manager to settle where the keys go.
    constexpr int kStayMs = 300;
    // Invalid while another window has the keys. It is started at the first poll that finds a
    // match and invalidated on any poll that does not, so only an unbroken run of kStayMs counts.
    // A match at 0, a miss at 100 and a match again at 150 succeed no sooner than 450.
    QElapsedTimer since;
    return QTest::qWaitFor(
        [&] {
            if (!focusTitle().startsWith(prefix)) {
                since.invalidate();
                return false;
            }
            if (!since.isValid())
                since.start();
            return since.elapsed() >= kStayMs;
        },
        ms);
}

std::uint32_t XDisplay::openOtherWindow(const QString& title) {
    // A 300 by 200 window at (50, 50) on the root, with a white background and its WM_NAME set,
    // then mapped; a running manager may reparent and place it elsewhere. The requests are only
    // flushed, so the window need not be mapped yet on return.
    const xcb_window_t w = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_, 50, 50, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      visual_, XCB_CW_BACK_PIXEL, &white_);
    const QByteArray name = title.toUtf8();
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(name.size()),
                        name.constData());
    xcb_map_window(c_, w);
    xcb_flush(c_);
    return w;
}

void XDisplay::activate(std::uint32_t window) {
    // Asked for by the user, through a pager.
    const auto e = clientMessage(window, atom(c_, "_NET_ACTIVE_WINDOW"), 2, XCB_CURRENT_TIME);
    // Sent to the root with the substructure masks, as EWMH asks for client messages to the root,
    // so the manager that selected substructure redirect receives it; with no manager, nothing
    // acts on it.
    xcb_send_event(c_, 0, root_, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    xcb_flush(c_);
}

void XDisplay::giveKeys(std::uint32_t window) {
    // Revert-to-parent sends the keys to the parent if the window stops being viewable; the round
    // trip makes the change done on return.
    xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    const auto sync = owned(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
}

bool XDisplay::viewable(std::uint32_t window) {
    const auto r = owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, window), nullptr));
    // Also false when the window no longer exists, since then there is no reply.
    return r && r->map_state == XCB_MAP_STATE_VIEWABLE;
}

void XDisplay::close(std::uint32_t window) {
    // WM_DELETE_WINDOW goes in the first data word and the time in the second, the ICCCM layout
    // for WM_PROTOCOLS messages.
    const auto e = clientMessage(window, atom(c_, "WM_PROTOCOLS"), atom(c_, "WM_DELETE_WINDOW"), XCB_CURRENT_TIME);
    // An empty event mask delivers the event to the client that created the window; no window
    // manager takes part.
    xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&e));
    xcb_flush(c_);
}

std::uint32_t XDisplay::popupOf(qint64 pid) {
    if (!c_)
        return 0;
    // A popup lies straight on the screen over every other window, in no frame of a manager's:
    // a child of the root that the manager is told nothing of.
    const auto tree = owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, root_), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    // QueryTree lists the root's children bottom to top in stacking order, so the lowest match
    // wins. Each child costs an attributes request, and a property request only when the first
    // three tests pass.
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto r = owned(xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr));
        if (r && r->map_state == XCB_MAP_STATE_VIEWABLE && r->override_redirect && pidOf(children[i]) == pid)
            return children[i];
    }
    return 0;
}

QRect XDisplay::placeOf(std::uint32_t window) {
    if (!c_)
        return {};
    // Translating the window's origin (0, 0) to root coordinates gives its place inside any
    // manager frame; GetGeometry's width and height leave the border out. If either reply is
    // missing, as for a window that has gone, the result is an empty QRect.
    const auto at = owned(xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, window, root_, 0, 0),
                                                          nullptr));
    const auto size = owned(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, window), nullptr));
    if (!at || !size)
        return {};
    return {at->dst_x, at->dst_y, size->width, size->height};
}

bool XDisplay::pointerOver(std::uint32_t window) {
    if (!c_)
        return false;
    // On the root, QueryPointer reports in child the root's direct child that holds the pointer,
    // so only a window straight below the root can match.
    const auto r = owned(xcb_query_pointer_reply(c_, xcb_query_pointer(c_, root_), nullptr));
    return r && r->child == window;
}

bool XDisplay::windowManagerRuns() { return c_ && x11::windowManagerRuns(c_, gScreen); }

qint64 XDisplay::pidOf(std::uint32_t window) {
    // Taken only when the property is exactly one 32-bit CARDINAL, whose bytes xcb hands over in
    // the host's order; any other size, absence included, gives 0.
    const QByteArray value = x11::property(c_, window, atom(c_, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 32);
    std::uint32_t pid = 0;
    if (value.size() != 4)
        return 0;
    std::memcpy(&pid, value.constData(), 4);
    return pid;
}

bool XDisplay::hasWindowOf(qint64 pid) {
    if (!c_)
        return false;
    // Depth-first over the whole tree with an explicit stack, starting at the root itself. A
    // window that vanishes between being listed and being queried gives no tree and is passed
    // over. Every window costs two round trips.
    std::vector<xcb_window_t> pending{root_};
    while (!pending.empty()) {
        const xcb_window_t w = pending.back();
        pending.pop_back();
        if (pidOf(w) == pid)
            return true;
        auto tree = owned(xcb_query_tree_reply(c_, xcb_query_tree(c_, w), nullptr));
        if (!tree)
            continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        pending.insert(pending.end(), children, children + xcb_query_tree_children_length(tree.get()));
    }
    return false;
}

bool XDisplay::screenTakenOver() { return c_ && x11::childrenRedirected(c_, root_); }

WindowManager::~WindowManager() { watch_.stop(wm_); }

std::string WindowManager::name(Kind kind) {
    switch (kind) {
    case None: return "none";
    case Openbox: return "openbox";
    case Twm: return "twm";
    }
    // Reached only for a value outside the enum, giving an empty name.
    return {};
}

::testing::AssertionResult WindowManager::start(XDisplay& x) {
    // With None nothing is started; the call only checks that no client already redirects the
    // root, so the case really runs without a manager.
    if (kind_ == None) {
        if (x.screenTakenOver())
            return ::testing::AssertionFailure() << "a window manager runs on the test's X server";
        return ::testing::AssertionSuccess();
    }
    if (kind_ == Openbox) {
        // --sm-disable keeps openbox from connecting to a session manager.
        wm_.setProgram(QStringLiteral("openbox"));
        wm_.setArguments({QStringLiteral("--sm-disable")});
    } else {
        // Every window where its program puts it, or anywhere: twm would otherwise wait for a
        // click that places it. Its own fonts are not on a bare X server: the built-in one, in
        // a locale that asks for no other character sets.
        if (!config_.open())
            return ::testing::AssertionFailure() << "no file for twm's settings";
        config_.write("RandomPlacement\nUsePPosition \"on\"\n");
        for (const char* font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"})
            config_.write(QByteArray(font) + " \"fixed\"\n");
        config_.close();
        watch_.remove(config_.fileName());
        wm_.setProgram(QStringLiteral("twm"));
        wm_.setArguments({QStringLiteral("-f"), config_.fileName()});
        // The test's own environment, with only LC_ALL replaced.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        wm_.setProcessEnvironment(env);
    }
    // The manager's error output goes to the test's stderr; its ordinary output is discarded.
    wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    wm_.setStandardOutputFile(QProcess::nullDevice());
    watch_.start(wm_);
    // Up to 5 s for the process to start, then up to 10 s for it to redirect the root; either
    // failure names the program.
    if (!wm_.waitForStarted(5000))
        return ::testing::AssertionFailure() << wm_.program().toStdString()
                                             << " could not be started: " << wm_.errorString().toStdString();
    if (!QTest::qWaitFor([&] { return x.screenTakenOver(); }, 10000))
        return ::testing::AssertionFailure() << wm_.program().toStdString() << " did not take the screen over";
    // Clients read what it supports from the root window once it has said so: a window mapped
    // before a client has heard of it is mapped as without one.
    QTest::qWait(500);
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
