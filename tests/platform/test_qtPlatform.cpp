// The Qt platforms the programs ask for before they start, for the environments they meet: an X
// desktop, the Wayland desktops of GNOME and KDE with their Xwayland, one whose DISPLAY nobody
// answers any more, a bare Wayland compositor, and a platform the user asked for.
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

// The session's X server first, where the programs place their own windows; the compositor
// itself where no X server answers at DISPLAY.
const QString xcbThenWayland = QStringLiteral("xcb;wayland");

const Case kCases[] = {
    {"nothing set", {}, {}},
    {"an X desktop", {{"DISPLAY", ":0"}}, xcbThenWayland},
    {"DISPLAY empty", {{"DISPLAY", ""}}, {}},
    {"an X desktop, QT_QPA_PLATFORM empty", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}}, xcbThenWayland},
    {"an X desktop, the user asks for offscreen", {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}}, {}},
    {"GNOME on Wayland with Xwayland", waylandDesktop("GNOME"), xcbThenWayland},
    {"KDE on Wayland with Xwayland", waylandDesktop("KDE"), xcbThenWayland},
    // qtPlatformFor cannot tell this from the two above: Qt's own try of xcb finds nobody there.
    {"Wayland, DISPLAY of an Xwayland that has gone (or of another session)",
     {{"WAYLAND_DISPLAY", "wayland-0"},
      {"XDG_SESSION_TYPE", "wayland"},
      {"XDG_CURRENT_DESKTOP", "GNOME"},
      {"DISPLAY", ":7"}},
     xcbThenWayland},
    {"KDE on Wayland, the user asks for wayland", waylandDesktop("KDE", {{"QT_QPA_PLATFORM", "wayland"}}), {}},
    {"GNOME on Wayland, the user asks for xcb", waylandDesktop("GNOME", {{"QT_QPA_PLATFORM", "xcb"}}), {}},
    {"GNOME on Wayland, QT_QPA_PLATFORM empty", waylandDesktop("GNOME", {{"QT_QPA_PLATFORM", ""}}), xcbThenWayland},
    {"Wayland without Xwayland",
     {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, {}},
    {"Wayland, DISPLAY empty", {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ""}}, {}},
    {"XDG_SESSION_TYPE wayland alone, with an X server",
     {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
     xcbThenWayland},
};

TEST(QtPlatform, XcbThenWaylandWhereDisplayIsSetAndTheUserChoseNone) {
    for (const Case& c : kCases) {
        QProcessEnvironment env;
        for (const auto& [name, value] : c.variables)
            env.insert(name, value);
        EXPECT_EQ(qtPlatformFor(env), c.platform) << c.what;
    }
}

}  // namespace
