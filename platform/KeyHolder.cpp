#include "platform/KeyHolder.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/Screen.h"
#include "platform/X11.h"

namespace keyholder {
namespace {

// A window that may hold the keys: shown, and none that is shown without taking them (the
// Choices window beside the book), a menu or a tip.
bool canHold(const QWidget* w) {
    if (!w || !w->isWindow() || !w->isVisible() || w->isMinimized())
        return false;
    if (w->testAttribute(Qt::WA_ShowWithoutActivating) || w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus))
        return false;
    const Qt::WindowType type = w->windowType();
    return type != Qt::Popup && type != Qt::ToolTip;
}

constexpr const char* kFollowed = "kestrowKeysFollowed";

QWidget* widgetOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// The windows that had the keys, the latest last: where the screen tells no order of its
// windows, the latest of them that is still shown stands for the topmost.
QList<QPointer<QWidget>>& holders() {
    static QList<QPointer<QWidget>> list;
    return list;
}

void remember(QWidget* w) {
    QList<QPointer<QWidget>>& list = holders();
    list.removeIf([w](const QPointer<QWidget>& p) { return !p || p == w; });
    list.append(w);
}

QWidget* latestHolder() {
    const QList<QPointer<QWidget>>& list = holders();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (canHold(*it))
            return *it;
    return nullptr;
}

// A modal window that is open is the only one that can use the keys. Otherwise, on X, the one
// that lies highest on the screen, whether or not a window manager has put it into a frame of its
// own; where the screen tells no order, the latest to have had the keys.
QWidget* topmost() {
    if (QWidget* modal = QApplication::activeModalWidget(); canHold(modal))
        return modal;
    if (!x11::available())
        return latestHolder();
    const QList<x11::Window> order = x11::stackingOrder();
    QWidget* top = nullptr;
    qsizetype highest = -1;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!canHold(w))
            continue;
        const qsizetype at = order.indexOf(x11::topLevelOf(w->internalWinId()));
        if (at > highest) {
            highest = at;
            top = w;
        }
    }
    return top;
}

// The window that opened the one that closed: the latest of ours to have had the keys that is
// still shown, unless a modal one is open; where none of them is left (the frame, which was not
// yet shown when it asked the name at start), the topmost.
QWidget* opener() {
    QWidget* latest = canHold(QApplication::activeModalWidget()) ? nullptr : latestHolder();
    return latest ? latest : topmost();
}

// On X the server is asked: keys that went to another program are that program's.
bool someoneHasTheKeys() {
    if (x11::available())
        return x11::inputFocus() != 0;
    const QWidget* active = QApplication::activeWindow();
    return active && active->isVisible();
}

void give(QWidget* w) {
    if (!w)
        return;
    w->setAttribute(Qt::WA_KeyboardFocusChange);
    w->activateWindow();
}

void giveThemBack() {
    if (screen::windowManagerRuns() || someoneHasTheKeys())
        return;
    give(topmost());
}

// Once the events of the change have come: a window losing the keys to another of ours is no
// loss.
void giveThemBackSoon() {
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        pending = false;
        giveThemBack();
    });
}

// Where a window manager runs and a window of ours that had the keys closes, the manager says
// where they go, in its own time and with no word to us (the focus may pass through its own
// frame, and nowhere, on its way): the server is asked every kAskEveryMs until its answer has
// stood between two asks. Where the manager left them to no window at all, the window that
// opened the closed one takes them; wherever else they are, they stay.
constexpr int kAskEveryMs = 50;
constexpr int kMostAsks = 40;  // two seconds: a manager that has not settled by then is let be

void askAfterClose() {
    static QTimer* timer = nullptr;
    static int asks = 0;
    static x11::Window last = 0;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(kAskEveryMs);
        QObject::connect(timer, &QTimer::timeout, [] {
            const x11::Window focus = x11::inputFocus();
            const bool settled = asks > 0 && focus == last;
            last = focus;
            if (!settled && ++asks < kMostAsks)
                return;
            timer->stop();
            if (settled && focus == 0)
                give(opener());
        });
    }
    asks = 0;
    timer->start();
}

// A menu that drops down under the pointer takes the pointer off the window it belongs to: a
// manager whose focus follows the pointer (twm) hears it leave and gives the keys to no window at
// all. The toolkit does not count the keys that then reach the menu under the pointer: it waits a
// tenth of a second for a window of ours to have them back, then closes the menu as for a switch
// to another program. So where the keys go to nobody while a menu of ours is open, the window that
// opened the menu takes them back at once, on the server's word, before that wait is out.
void keysLeft() {
    if (QApplication::activePopupWidget() && x11::inputFocus() == 0)
        give(opener());
}

// A window of ours has gone from the screen.
void closed(const QWindow* window) {
    giveThemBackSoon();
    if (QGuiApplication::focusWindow() == window && x11::available() && x11::windowManagerRuns())
        askAfterClose();
}

}  // namespace

void follow() {
    static bool following = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (following || !app)
        return;
    following = true;
    x11::whenKeysLeave(keysLeft);
    // Every change is checked with the server: Qt may take a window for the one with the keys
    // (the one a dialog belonged to, once it closed) while the server gave them to nobody.
    QObject::connect(app, &QGuiApplication::focusWindowChanged, app, [app](QWindow* window) {
        giveThemBackSoon();
        if (!window)
            return;
        if (QWidget* w = widgetOf(window))
            remember(w);
        // The window with the keys going away leaves them nowhere, and not every screen says
        // so: the offscreen one keeps them with a hidden window, and with a window that is
        // destroyed they are dropped without a word.
        if (window->property(kFollowed).toBool())
            return;
        window->setProperty(kFollowed, true);
        QObject::connect(window, &QWindow::visibleChanged, app, [window](bool visible) {
            if (!visible)
                closed(window);
        });
        QObject::connect(window, &QObject::destroyed, app, [] { giveThemBackSoon(); });
    });
}

void shown(QWidget* window) {
    if (!canHold(window) || screen::windowManagerRuns())
        return;
    // An open modal window keeps them: the others cannot use them meanwhile.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window)
        return;
    window->activateWindow();
}

}  // namespace keyholder
