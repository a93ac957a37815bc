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

QWidget* topmost() {
    if (QWidget* modal = QApplication::activeModalWidget(); canHold(modal))
        return modal;
    if (x11::available()) {
        const QList<x11::Window> order = x11::stackingOrder();
        const QWidgetList ours = QApplication::topLevelWidgets();
        for (auto it = order.crbegin(); it != order.crend(); ++it)
            for (QWidget* w : ours)
                if (w->internalWinId() == *it && canHold(w))
                    return w;
        return nullptr;
    }
    const QList<QPointer<QWidget>>& list = holders();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (canHold(*it))
            return *it;
    return nullptr;
}

// On X the server is asked: keys that went to another program are that program's.
bool someoneHasTheKeys() {
    if (x11::available())
        return x11::inputFocus() != 0;
    const QWidget* active = QApplication::activeWindow();
    return active && active->isVisible();
}

void giveThemBack() {
    if (screen::windowManagerRuns() || someoneHasTheKeys())
        return;
    QWidget* w = topmost();
    if (!w)
        return;
    w->setAttribute(Qt::WA_KeyboardFocusChange);
    w->activateWindow();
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

}  // namespace

void follow() {
    static bool following = false;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (following || !app)
        return;
    following = true;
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
        QObject::connect(window, &QWindow::visibleChanged, app, [](bool visible) {
            if (!visible)
                giveThemBackSoon();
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
