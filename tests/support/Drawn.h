#pragma once
// Where a window's controls leave their pixels, read from what they draw rather than from
// their geometry.
#include <QRect>

class QGroupBox;

namespace testsupport {

// Where a frame's border is drawn: the frame alone, without its controls, rendered on a colour
// of its own, and the first pixel of another colour seen from each edge along lines through
// the frame clear of its title (which lies at the left of the top).
QRect drawnBorder(QGroupBox* frame);

}  // namespace testsupport
