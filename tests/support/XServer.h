#pragma once
// A display number that no X server answers.
#include <QByteArray>

namespace testsupport {

// ":N" where no X server answers, for a DISPLAY left over from a session that has gone.
QByteArray unansweredDisplay();

}  // namespace testsupport
