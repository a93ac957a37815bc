/*
 * Draws the book window's button pictures with QPainter on a 32-unit grid that is scaled to the
 * cell size, so the same shapes serve any pixel size. buttonCell fills a square with the shared
 * background colour and dispatches on the cell index to one drawing helper. buttonStrip lays the
 * cells side by side in index order. stripCell cuts a square back out of such a strip.
 * writeButtonStrips renders the big strip, then the small one, and saves each as a 24-bit BMP.
 */
#include "book/BookButtonArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "core/Layout.h"
#include "platform/Paths.h"

namespace bookbuttonart {

namespace {

// Every cell is drawn on a 32 x 32 grid and scaled, so both strips show the same pictures.
constexpr double kGrid = 32.0;

const QColor kGreen(0, 150, 0);
const QColor kDarkGreen(0, 80, 0);
const QColor kBlue(30, 80, 220);
const QColor kNavy(0, 0, 110);
const QColor kSkin(244, 196, 160);
const QColor kBrown(120, 60, 30);
const QColor kWave(0, 90, 200);
const QColor kSpeaker(90, 90, 100);

// Pen widths are in grid units and grow with the painter's scale: at a 96-pixel cell, the default
// 1.2 becomes about 3.6 pixels.
QPen outline(const QColor& c, double width = 1.2) {
    QPen p(c);
    p.setWidthF(width);
    p.setJoinStyle(Qt::RoundJoin);
    p.setCapStyle(Qt::RoundCap);
    return p;
}

void shape(QPainter& p, const QPolygonF& poly, const QColor& line, const QColor& inside) {
    p.setPen(outline(line));
    p.setBrush(inside);
    p.drawPolygon(poly);
}

// The polygon is drawn pointing left, with its tip at (4,16). For the right-pointing arrow, each x
// is mirrored as 32 - x, so the tip lands at (28,16).
void drawArrow(QPainter& p, bool pointsLeft) {
    QPolygonF arrow{{4, 16}, {15, 5}, {15, 11}, {28, 11}, {28, 21}, {15, 21}, {15, 27}};
    if (!pointsLeft)
        for (QPointF& pt : arrow)
            pt.setX(kGrid - pt.x());
    shape(p, arrow, kDarkGreen, kGreen);
}

void drawStart(QPainter& p) {
    // Back to the first page: a bar and two arrow heads running to it.
    p.setPen(outline(kNavy));
    p.setBrush(kBlue);
    p.drawRect(QRectF(4, 6, 4, 20));
    shape(p, QPolygonF{{9, 16}, {19, 6}, {19, 26}}, kNavy, kBlue);
    shape(p, QPolygonF{{18, 16}, {28, 6}, {28, 26}}, kNavy, kBlue);
}

// Each arc is a quarter circle around centre, starting at startDegrees counter-clockwise from
// three o'clock. Qt takes these angles in sixteenths of a degree, hence the factor 16.
void drawWaves(QPainter& p, QPointF centre, int startDegrees, int count) {
    p.setPen(outline(kWave, 1.8));
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < count; ++i) {
        // The rings widen by 3.5 units, so two waves have radii 4 and 7.5.
        const double r = 4.0 + 3.5 * i;
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), startDegrees * 16, 90 * 16);
    }
}

void drawHear(QPainter& p) {
    // An ear turned to the sound coming from the left.
    QPainterPath ear;
    ear.moveTo(17, 28);
    ear.cubicTo(12, 28, 12, 22, 14, 19);
    ear.cubicTo(10, 14, 11, 4, 20, 4);
    ear.cubicTo(28, 4, 31, 12, 27, 18);
    ear.cubicTo(25, 21, 23, 22, 22, 25);
    ear.cubicTo(21, 28, 19, 28, 17, 28);
    p.setPen(outline(kBrown));
    p.setBrush(kSkin);
    p.drawPath(ear);
    QPainterPath fold;
    fold.moveTo(17, 17);
    fold.cubicTo(15, 10, 25, 8, 25, 14);
    fold.cubicTo(25, 17, 21, 18, 20, 21);
    p.setPen(outline(kBrown, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(fold);
    drawWaves(p, QPointF(11, 16), 135, 2);
}

void drawClue(QPainter& p) {
    // A loudspeaker saying one word.
    p.setPen(outline(Qt::black));
    p.setBrush(kSpeaker);
    p.drawRect(QRectF(4, 12, 6, 8));
    shape(p, QPolygonF{{10, 12}, {18, 5}, {18, 27}, {10, 20}}, Qt::black, QColor(150, 150, 160));
    drawWaves(p, QPointF(18, 16), -45, 2);
}

void drawMenu(QPainter& p) {
    // The main menu's coloured tiles.
    const QColor tiles[4] = {QColor(220, 40, 40), QColor(30, 90, 220), QColor(20, 160, 40), QColor(250, 210, 0)};
    p.setPen(outline(Qt::black));
    for (int i = 0; i < 4; ++i) {
        p.setBrush(tiles[i]);
        // i % 2 picks the column and i / 2 the row. Tile 3 sits at (17,17), leaving a 2-unit gap
        // between the 10-unit tiles.
        p.drawRoundedRect(QRectF(5 + (i % 2) * 12, 5 + (i / 2) * 12, 10, 10), 2, 2);
    }
}

}  // namespace

QRgb cellBackground() { return layout::lightGrey().rgb(); }

QImage buttonCell(int cellIndex, int size) {
    // Cells smaller than 8 pixels are raised to 8, so a zero or negative size still yields a
    // drawable image.
    if (size < 8)
        size = 8;
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(cellBackground());
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // Maps the 32-unit grid onto the image. A size of 96 gives a factor of 3.
    p.scale(size / kGrid, size / kGrid);
    switch (cellIndex) {
    case cell::Back: drawArrow(p, true); break;
    case cell::Next: drawArrow(p, false); break;
    case cell::Start: drawStart(p); break;
    case cell::Hear: drawHear(p); break;
    case cell::Clue: drawClue(p); break;
    case cell::Menu: drawMenu(p); break;
    // An index with no picture leaves the cell as plain background.
    default: break;
    }
    return img;
}

QImage buttonStrip(int cellSize) {
    // Cells are square and as high as the strip, so stripCell can recover the cell size from the
    // height alone.
    QImage strip(cellSize * CellCount, cellSize, QImage::Format_RGB32);
    strip.fill(cellBackground());
    QPainter p(&strip);
    for (int i = 0; i < CellCount; ++i)
        p.drawImage(i * cellSize, 0, buttonCell(i, cellSize));
    return strip;
}

QImage stripCell(const QImage& strip, int cellIndex) {
    const int side = strip.height();
    // Only a strip exactly CellCount cells wide is accepted. For example, a 576 x 96 strip passes
    // with a side of 96, while a 580 x 96 strip returns a null image.
    if (strip.isNull() || side <= 0 || strip.width() != side * CellCount || cellIndex < 0 ||
        cellIndex >= CellCount)
        return QImage();
    return strip.copy(cellIndex * side, 0, side, side);
}

// The big strip is written before the small one. A failure on the big strip returns before the
// small strip is tried, and written then holds only the paths saved so far.
bool writeButtonStrips(const QString& folder, QStringList* written) {
    const struct {
        const char* stored;
        int cellSize;
    } strips[] = {{BigStripFile, BigCell}, {SmallStripFile, SmallCell}};
    for (const auto& s : strips) {
        // Into the folder and over the file the book window finds, whatever their letter case.
        const QString path = resolvePathForWriting(folder, QString::fromLatin1(s.stored));
        // 24 bits a pixel: Qt writes RGB32 images without their padding byte as such.
        if (path.isEmpty() || !buttonStrip(s.cellSize).convertToFormat(QImage::Format_RGB888).save(path, "BMP"))
            return false;
        // A path is appended only after its save succeeded.
        if (written)
            written->append(path);
    }
    return true;
}

}  // namespace bookbuttonart
