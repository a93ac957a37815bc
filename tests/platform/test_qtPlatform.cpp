// The Qt platform the programs choose before they start, for the environments they meet: an X
// desktop, the Wayland desktops of GNOME and KDE with their Xwayland, a bare Wayland
// compositor, and a platform the user asked for.
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "platform/QtPlatform.h"
#include "support/TestEnv.h"

namespace {

using Variables = QList<QPair<QString, QString>>;

struct Case {
    const char* what;
    Variables variables;
    QString platform;  // empty: Qt chooses
};

// A Wayland desktop session as GNOME and KDE start it, its Xwayland on :1, and what else is set.
Variables waylandDesktop(const QString& desktop, const Variables& more = {}) {
    return Variables{{"WAYLAND_DISPLAY", "wayland-0"},
                     {"XDG_SESSION_TYPE", "wayland"},
                     {"XDG_CURRENT_DESKTOP", desktop},
                     {"DISPLAY", ":1"}} +
           more;
}

const QString xcb = QStringLiteral("xcb");

const Case kCases[] = {
    {"nothing set", {}, {}},
    {"an X desktop", {{"DISPLAY", ":0"}}, xcb},
    {"DISPLAY empty", {{"DISPLAY", ""}}, {}},
    {"an X desktop, QT_QPA_PLATFORM empty", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}, xcb},
    {"an X desktop, the user asks for offscreen", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}, {}},
    {"GNOME on Wayland with Xwayland", waylandDesktop("GNOME"), xcb},
    {"KDE on Wayland with Xwayland", waylandDesktop("KDE"), xcb},
    {"KDE on Wayland, the user asks for wayland", waylandDesktop("KDE", {{"QT_QPA_PLATFORM", "wayland"}}), {}},
    {"GNOME on Wayland, the user asks for xcb", waylandDesktop("GNOME", {{"QT_QPA_PLATFORM", "xcb"}}), {}},
    {"GNOME on Wayland, QT_QPA_PLATFORM empty", waylandDesktop("GNOME", {{"QT_QPA_PLATFORM", ""}}), xcb},
    {"Wayland without Xwayland",
     {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, {}},
    {"Wayland, DISPLAY empty", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ""}}, {}},
    {"XDG_SESSION_TYPE wayland alone, with an X server", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}}, xcb},
};

TEST(QtPlatform, XcbWhereAnXServerIsReachableAndTheUserChoseNone) {
    for (const Case& c : kCases) {
        QProcessEnvironment env;
        for (const auto& [name, value] : c.variables)
            env.insert(name, value);
        EXPECT_EQ(qtPlatformFor(env), c.platform) << c.what;
    }
}

}  // namespace
