#pragma once
// Which Qt platform the programs run on. Wayland lets no program place its own windows, and the
// programs place theirs (the Choices window beside its word, message boxes over their window)
// and ask the X server about the keys and the window manager; a Wayland session that runs
// Xwayland (DISPLAY set) gives them an X server where all of that holds.
#include <QProcessEnvironment>
#include <QString>

// The platforms to ask Qt for in that environment, in order: "xcb;wayland" where DISPLAY names an
// X server and the user chose no platform (QT_QPA_PLATFORM unset or empty), so that a DISPLAY
// nobody answers (Xwayland gone, a DISPLAY left from another session) still runs on the Wayland
// session; empty to leave the choice to Qt.
QString qtPlatformFor(const QProcessEnvironment& env);

// Before the QApplication is made: sets QT_QPA_PLATFORM for this process as qtPlatformFor says,
// and from then on listens to what Qt says of its platform. Where Qt can open none it would
// abort: the program says instead, in a sentence on stderr, that it needs a graphical desktop
// session and where it looked for one, and ends with status 1. Where Qt's connection to its
// display breaks (the desktop logs out, the X server or the compositor ends), Qt says so and
// ends the process at once: DisplayLost (platform/Program) runs before that.
void chooseQtPlatform();
