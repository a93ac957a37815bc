// What the program asks the X server itself, asked of a real one with and without a window
// manager. The whole program runs on a virtual X server of its own (tests/CMakeLists.txt).
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "platform/X11.h"
#include "platform/X11Requests.h"
#include "support/XDisplay.h"

using testsupport::WindowManager;
using testsupport::XDisplay;

class WindowManagerOnX11 : public ::testing::TestWithParam<WindowManager::Kind> {};

// A manager is known whether or not it names itself on the root window (twm does not).
TEST_P(WindowManagerOnX11, IsKnownWhenOneRuns) {
    XDisplay x;
    ASSERT_TRUE(x.connected()) << "no X server: these tests run under xvfb-run";
    WindowManager wm(GetParam());
    ASSERT_TRUE(wm.start(x));
    const bool one = GetParam() != WindowManager::None;
    EXPECT_EQ(x.windowManagerRuns(), one);
    EXPECT_EQ(x11::windowManagerRuns(), one) << "over the program's own connection";
}

INSTANTIATE_TEST_SUITE_P(Managers, WindowManagerOnX11,
                         ::testing::Values(WindowManager::None, WindowManager::Openbox, WindowManager::Twm),
                         [](const auto& info) { return WindowManager::name(info.param); });

// The key rule asks on every change of the keys whether a manager runs: the names it asks about
// are turned into atoms once, not at every change.
TEST(X11Requests, AskingAgainWhetherAManagerRunsInternsNoAtomAgain) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    ASSERT_FALSE(xcb_connection_has_error(c)) << "no X server: these tests run under xvfb-run";
    // The requests sent since the last count: the sequence number of the next one tells.
    unsigned last = 0;
    const auto requestsSince = [&] {
        const unsigned next = xcb_no_operation(c).sequence;
        const unsigned sent = next - last - 1;
        last = next;
        return sent;
    };
    requestsSince();
    ASSERT_FALSE(x11::windowManagerRuns(c, screen));
    const unsigned first = requestsSince();
    ASSERT_FALSE(x11::windowManagerRuns(c, screen));
    const unsigned again = requestsSince();
    EXPECT_LT(again, first) << "the same " << again << " requests each time";
    x11::forgetAtoms(c);
    xcb_disconnect(c);
}
