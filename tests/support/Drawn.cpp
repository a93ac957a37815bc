/*
 * Renders the group box alone onto a magenta image, then scans inward from each edge, along a
 * vertical line at three quarters of the width and a horizontal line at half the height, until a
 * pixel of another colour appears. For example, a 200×100 frame is scanned at x=150 and y=50. If
 * no pixel differs, each pair of scans meets and the rectangle collapses.
 */
#include "support/Drawn.h"

#include <QGroupBox>
#include <QImage>

namespace testsupport {

QRect drawnBorder(QGroupBox* frame) {
    const QRgb ground = qRgb(255, 0, 255);
    QImage image(frame->size(), QImage::Format_RGB32);
    image.fill(ground);
    frame->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    const int x = image.width() * 3 / 4, y = image.height() / 2;
    int top = 0, bottom = image.height() - 1, left = 0, right = image.width() - 1;
    while (top < bottom && image.pixel(x, top) == ground)
        ++top;
    while (bottom > top && image.pixel(x, bottom) == ground)
        --bottom;
    while (left < right && image.pixel(left, y) == ground)
        ++left;
    while (right > left && image.pixel(right, y) == ground)
        --right;
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace testsupport
