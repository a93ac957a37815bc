/*
 * Draws the menu's button pictures and writes them as BMP files. Each cell picture is drawn on a
 * 32-unit grid that drawn() scales to the cell size, on a light-grey ground and without
 * antialiasing, and a disabled cell is made from its enabled picture by disabledOf(). menuStrip()
 * places all 16 cells row by row and turns the result into an indexed image by exact palette
 * match. The two larger pictures are drawn separately, in full colour and antialiased. encodeBmp()
 * builds the file bytes, and writeMenuPictures() makes all four images before writing them one by
 * one.
 */
#include "menu/ButtonArt.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <numbers>

#include "core/Layout.h"
#include "platform/LittleEndian.h"
#include "platform/Paths.h"
#include "platform/WholeFile.h"

namespace buttonart {

namespace {

// Palette indexes by name, so the drawings read as pictures rather than numbers.
enum Pal {
    Black = 0, Navy = 1, Green = 2, Teal = 3, Maroon = 4, Purple = 5, Olive = 6, LightGrey = 7,
    DarkGrey = 8, Blue = 9, LightGreen = 10, Cyan = 11, Red = 12, Magenta = 13, Yellow = 14,
    White = 15
};

// The colours are in Pal order, so a Pal value is both an index here and the pixel value stored by
// toSixteenColours() and written into the BMP colour table.
constexpr std::array<QRgb, 16> kPalette = {
    qRgb(0, 0, 0),       qRgb(0, 0, 128),     qRgb(0, 128, 0),   qRgb(0, 128, 128),
    qRgb(128, 0, 0),     qRgb(128, 0, 128),   qRgb(128, 128, 0), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(0, 0, 255),     qRgb(0, 255, 0),   qRgb(0, 255, 255),
    qRgb(255, 0, 0),     qRgb(255, 0, 255),   qRgb(255, 255, 0), qRgb(255, 255, 255)};

// The index is not range-checked, so callers pass Pal values 0 to 15; the public paletteColour()
// masks its argument instead.
QColor pc(int index) { return QColor::fromRgb(kPalette[static_cast<size_t>(index)]); }

// Every cell is drawn on a 32 x 32 grid and scaled; no antialiasing, so only palette
// colours reach the pixels and the strip stays a true 16-colour bitmap.
void pen(QPainter& p, int colour, double width = 1.0) {
    // Widths are in grid units, so the painter's scale widens them too. Mitre joins and square
    // caps keep corners and line ends square when antialiasing is off.
    QPen q(pc(colour));
    q.setWidthF(width);
    q.setJoinStyle(Qt::MiterJoin);
    q.setCapStyle(Qt::SquareCap);
    p.setPen(q);
}
void fill(QPainter& p, int colour) { p.setBrush(pc(colour)); }

// Sets both pen and brush and leaves them set, so a later drawEllipse or drawLine with no new
// fill() uses whatever colours were set last.
void poly(QPainter& p, std::initializer_list<QPointF> pts, int line, int inside) {
    pen(p, line);
    fill(p, inside);
    p.drawPolygon(QPolygonF(QList<QPointF>(pts)));
}

void box(QPainter& p, double x, double y, double w, double h, int line, int inside) {
    pen(p, line);
    fill(p, inside);
    p.drawRect(QRectF(x, y, w, h));
}

void drawRead(QPainter& p) {
    // An open book: cover, two pages with lines of text, the spine.
    poly(p, {{2, 10}, {16, 12}, {30, 10}, {30, 27}, {16, 29}, {2, 27}}, Black, Navy);
    poly(p, {{3, 8}, {15, 10}, {15, 26}, {3, 24}}, Black, White);
    poly(p, {{17, 10}, {29, 8}, {29, 24}, {17, 26}}, Black, White);
    pen(p, Black);
    // Four text lines, 3.5 apart, at y = 12.5, 16, 19.5 and 23. The left line falls by 1.2 towards
    // the spine and the right one rises by 1.2 away from it, so both pages mirror each other.
    for (int i = 0; i < 4; ++i) {
        const double y = 12.5 + i * 3.5;
        p.drawLine(QPointF(5, y), QPointF(13, y + 1.2));
        p.drawLine(QPointF(19, y + 1.2), QPointF(27, y));
    }
    // The spine is drawn last so that it covers the inner edges of both pages.
    box(p, 15, 10, 2, 17, Black, Red);
}

void drawWrite(QPainter& p) {
    // A sheet with a written line and a pencil writing on it.
    box(p, 3, 4, 19, 24, Black, White);
    pen(p, Blue);
    p.drawLine(QPointF(6, 9), QPointF(18, 9));
    p.drawLine(QPointF(6, 13), QPointF(16, 13));
    p.drawLine(QPointF(6, 17), QPointF(12, 17));
    // save() and restore() keep the pencil's translate and rotate from reaching later drawing. The
    // pencil's point sits at (14, 23), and rotating by -45 makes its body run up and to the right.
    p.save();
    p.translate(14, 23);
    p.rotate(-45);
    // Along +x from the point: lead, wood, painted body, eraser.
    poly(p, {{0, 0}, {4, -2}, {4, 2}}, Black, Olive);
    // A smaller black triangle over the tip of the wood cone forms the lead.
    poly(p, {{0, 0}, {1.5, -0.75}, {1.5, 0.75}}, Black, Black);
    box(p, 4, -2.5, 14, 5, Black, Yellow);
    pen(p, Olive);
    p.drawLine(QPointF(5, 0), QPointF(17, 0));
    box(p, 18, -2.5, 3, 5, Black, Magenta);
    p.restore();
}

// A sentence line with a gap: word bars and an empty box.
void sentenceWithGap(QPainter& p, double y) {
    // y is the top of the 3-high word bars. The gap box starts 1.5 higher and is 6 high, so it
    // stands out by 1.5 above and below the bars.
    box(p, 2, y, 7, 3, Black, Black);
    box(p, 10.5, y - 1.5, 9, 6, Black, White);
    box(p, 21, y, 9, 3, Black, Black);
}

void drawClozeType(QPainter& p) {
    sentenceWithGap(p, 5);
    box(p, 12.5, 5, 1, 3, Navy, Navy);  // the caret in the gap
    // A small keyboard.
    box(p, 2, 15, 28, 14, Black, DarkGrey);
    // 3 rows of 6 keys at a 4-unit pitch, rows 3.5 apart from y = 17. The middle row is shifted
    // right by one unit (row % 2), which staggers the keys.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 6; ++col)
            box(p, 4 + col * 4 + (row % 2), 17 + row * 3.5, 2.5, 2.5, Black, White);
    // The space bar, along the bottom of the keyboard.
    box(p, 9, 27, 14, 1, Black, White);
}

void drawClozeClick(QPainter& p) {
    sentenceWithGap(p, 5);
    // Three choices, one being clicked.
    for (int i = 0; i < 3; ++i)
        box(p, 2 + i * 10, 15, 8, 5, Black, i == 1 ? Yellow : White);
    // An arrow pointer whose tip, at (15, 18), lies inside the middle choice.
    poly(p, {{15, 18}, {15, 30}, {18, 27}, {20, 31}, {22, 30}, {20, 26}, {24, 26}}, Black, White);
}

void drawExit(QPainter& p) {
    // A doorway with the door swung open and an arrow going out.
    box(p, 4, 3, 14, 26, Black, Maroon);
    // The dark opening inside the maroon frame. The door polygon that follows is hinged on the
    // opening's left edge.
    box(p, 6, 5, 10, 24, Black, Black);
    poly(p, {{6, 5}, {12, 8}, {12, 30}, {6, 29}}, Black, Olive);
    box(p, 10, 17, 1, 1, Yellow, Yellow);
    // An arrow pointing right out of the doorway, with its tip at x = 30.
    poly(p, {{16, 14}, {23, 14}, {23, 10}, {30, 17}, {23, 24}, {23, 20}, {16, 20}}, Black,
         LightGreen);
}

void drawTreasure(QPainter& p) {
    // An open chest full of gold.
    poly(p, {{5, 14}, {8, 6}, {28, 6}, {27, 14}}, Black, Maroon);
    pen(p, Yellow, 1.5);
    p.drawLine(QPointF(9, 13), QPointF(11, 7));
    p.drawLine(QPointF(23, 13), QPointF(24, 7));
    pen(p, Black);
    fill(p, Yellow);
    // Five coins, with every odd one raised by 2: x = 5, 9.2, 13.4, 17.6, 21.8 and y = 12, 10, 12,
    // 10, 12. They use the pen and brush set just above.
    for (int i = 0; i < 5; ++i)
        p.drawEllipse(QRectF(5 + i * 4.2, 12 - (i % 2) * 2, 5, 4));
    // The chest body covers the lower part of the coins, so they seem to sit inside it.
    box(p, 4, 15, 24, 13, Black, Maroon);
    box(p, 4, 15, 24, 2, Black, Yellow);
    box(p, 9, 17, 2, 11, Black, Yellow);
    box(p, 21, 17, 2, 11, Black, Yellow);
    box(p, 14, 19, 4, 5, Black, Yellow);
    // The keyhole, in black on the lock plate drawn just before it.
    box(p, 15.5, 20.5, 1, 2, Black, Black);
}

void drawSlide(QPainter& p) {
    // A playground slide: ladder, platform, chute, and a ball on its way down.
    pen(p, Navy, 1.5);
    // The rails lean by 3 units over 22 of height (about 0.136 per unit).
    p.drawLine(QPointF(4, 29), QPointF(7, 7));
    p.drawLine(QPointF(9, 29), QPointF(12, 7));
    pen(p, Navy);
    // Rungs are 4 apart from y = 11. Each one moves left by 0.55 (4 × 0.136) so that it stays on
    // the leaning rails.
    for (int i = 0; i < 5; ++i) {
        const double y = 11 + i * 4;
        p.drawLine(QPointF(6.5 - i * 0.55, y), QPointF(11.5 - i * 0.55, y));
    }
    box(p, 6, 6, 8, 2, Black, Blue);
    // The chute runs from the platform's right end down to the ground at the right edge.
    poly(p, {{13, 6}, {15, 6}, {30, 26}, {30, 29}, {27, 29}, {13, 9}}, Black, Red);
    pen(p, Black);
    fill(p, Yellow);
    p.drawEllipse(QRectF(19, 10, 6, 6));
    // A green ground line drawn across the bottom.
    box(p, 1, 29, 30, 1, Green, Green);
}

void drawNewBook(QPainter& p) {
    // Two books lying on each other and a bright star: another story.
    box(p, 2, 21, 22, 7, Black, Blue);
    box(p, 4, 22.5, 18, 1, White, White);
    box(p, 4, 14, 20, 7, Black, Red);
    box(p, 6, 15.5, 16, 1, White, White);
    box(p, 22, 15, 1, 5, White, White);
    QPolygonF star;
    // Ten points alternate between radius 7.5 (even i) and 3.2 (odd i) around (24, 8.5), 36°
    // apart. They start at -90°, which is straight up because y grows downwards, so the first
    // point is (24, 1).
    for (int i = 0; i < 10; ++i) {
        const double r = (i % 2) ? 3.2 : 7.5;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(24 + r * std::cos(a), 8.5 + r * std::sin(a));
    }
    pen(p, Black);
    fill(p, Yellow);
    p.drawPolygon(star);
}

// Treats any colour with a grey level below 160 as part of the outline, except the background.
// With qGray's weighting, Red (87), Blue (39) and DarkGrey (128) count, while Yellow (215), Cyan
// (167) and White do not.
bool isInk(QRgb c) {
    if (c == kPalette[LightGrey])
        return false;
    return qGray(c) < 160;
}

// The disabled look: the dark parts of the picture in grey with a white relief, the rest gone.
QImage disabledOf(const QImage& on, int offset) {
    // Two passes are needed, in this order. The first puts white at (x + offset, y + offset) for
    // every ink pixel. The second paints the ink pixels themselves dark grey and overwrites any of
    // that white, so white shows only below and to the right of the strokes. Both passes read the
    // original picture, so neither feeds the other, and shifted pixels beyond the right or bottom
    // edge are dropped.
    QImage off(on.size(), QImage::Format_RGB32);
    off.fill(kPalette[LightGrey]);
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (isInk(on.pixel(x, y)) && x + offset < on.width() && y + offset < on.height())
                off.setPixel(x + offset, y + offset, kPalette[White]);
    for (int y = 0; y < on.height(); ++y)
        for (int x = 0; x < on.width(); ++x)
            if (isInk(on.pixel(x, y)))
                off.setPixel(x, y, kPalette[DarkGrey]);
    return off;
}

using Drawer = void (*)(QPainter&);

// Scales the 32-unit grid to the requested size, so a 64-pixel cell uses a factor of 2. A null
// drawer gives a plain background, which is how the unused cell comes out.
QImage drawn(Drawer draw, int size) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(kPalette[LightGrey]);
    if (!draw)
        return img;
    QPainter p(&img);
    // With antialiasing off, no blended edge colours appear, so every pixel keeps an exact palette
    // colour for toSixteenColours().
    p.setRenderHint(QPainter::Antialiasing, false);
    p.scale(size / 32.0, size / 32.0);
    draw(p);
    return img;
}

// Finds each pixel by exact comparison against the 16 palette entries, and the first match becomes
// its index. Any colour not in the palette becomes LightGrey, the cell background.
QImage toSixteenColours(const QImage& rgb) {
    QList<QRgb> table(kPalette.begin(), kPalette.end());
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        uchar* line = out.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            // The palette entries come from qRgb and are fully opaque, so alpha is forced to 0xff
            // for the comparison to depend only on the colour.
            const QRgb c = rgb.pixel(x, y) | 0xff000000u;
            int best = LightGrey;
            for (int i = 0; i < 16; ++i)
                if (kPalette[static_cast<size_t>(i)] == c) {
                    best = i;
                    break;
                }
            line[x] = static_cast<uchar>(best);
        }
    }
    return out;
}

// ---- the two menu pictures (full colour, antialiased) ----

void drawOwl(QPainter& p, double w, double h) {
    p.setRenderHint(QPainter::Antialiasing, true);
    // The QImage from menuImage1() starts uninitialised, so this fill must cover the whole image
    // before anything else is drawn.
    p.fillRect(QRectF(0, 0, w, h), layout::lightGrey());
    // The branch.
    p.setPen(QPen(QColor(90, 60, 30), 1));
    p.setBrush(QColor(130, 85, 40));
    p.drawRoundedRect(QRectF(8, h * 0.84, w - 16, h * 0.08), 6, 6);
    p.setBrush(QColor(60, 150, 60));
    p.drawEllipse(QRectF(w * 0.78, h * 0.74, w * 0.14, h * 0.1));
    const double cx = w / 2;
    // Body, wings, belly.
    p.setPen(QPen(QColor(70, 45, 20), 1.5));
    p.setBrush(QColor(150, 100, 50));
    // The body, wings and belly go down first. The head and tufts come after so that they overlap
    // the top of the body.
    p.drawEllipse(QRectF(cx - w * 0.22, h * 0.28, w * 0.44, h * 0.6));
    p.setBrush(QColor(120, 78, 38));
    p.drawEllipse(QRectF(cx - w * 0.27, h * 0.45, w * 0.13, h * 0.36));
    p.drawEllipse(QRectF(cx + w * 0.14, h * 0.45, w * 0.13, h * 0.36));
    p.setBrush(QColor(235, 205, 150));
    p.drawEllipse(QRectF(cx - w * 0.13, h * 0.52, w * 0.26, h * 0.32));
    // Head with ear tufts.
    p.setBrush(QColor(150, 100, 50));
    QPainterPath tufts;
    tufts.moveTo(cx - w * 0.2, h * 0.2);
    tufts.lineTo(cx - w * 0.24, h * 0.04);
    tufts.lineTo(cx - w * 0.08, h * 0.14);
    tufts.lineTo(cx + w * 0.08, h * 0.14);
    tufts.lineTo(cx + w * 0.24, h * 0.04);
    tufts.lineTo(cx + w * 0.2, h * 0.2);
    tufts.closeSubpath();
    p.drawPath(tufts);
    // The head ellipse is drawn after the tuft path so that it hides the path's lower edge,
    // leaving only the two points showing.
    p.drawEllipse(QRectF(cx - w * 0.22, h * 0.1, w * 0.44, h * 0.36));
    // Eyes and beak.
    for (int side : {-1, 1}) {
        const double ex = cx + side * w * 0.095;
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(ex, h * 0.27), w * 0.085, w * 0.085);
        p.setBrush(QColor(250, 180, 0));
        p.drawEllipse(QPointF(ex, h * 0.28), w * 0.05, w * 0.05);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(ex, h * 0.285), w * 0.025, w * 0.025);
    }
    p.setBrush(QColor(240, 150, 0));
    p.drawPolygon(QPolygonF({QPointF(cx - w * 0.03, h * 0.34), QPointF(cx + w * 0.03, h * 0.34),
                             QPointF(cx, h * 0.42)}));
    // Feet on the branch.
    p.setBrush(QColor(240, 150, 0));
    // The two feet are centred at cx ± 0.08w, resting on the branch at 0.82h.
    for (int side : {-1, 1})
        p.drawEllipse(QRectF(cx + side * w * 0.08 - w * 0.05, h * 0.82, w * 0.1, h * 0.05));
}

void drawOpenBook(QPainter& p, double w, double h) {
    p.setRenderHint(QPainter::Antialiasing, true);
    // The image from menuImage2() is uninitialised, so the sky fill must cover all of it.
    p.fillRect(QRectF(0, 0, w, h), QColor(160, 200, 240));
    // A rainbow rising out of the book.
    const QColor bands[] = {QColor(230, 40, 40), QColor(250, 150, 0), QColor(250, 230, 0),
                            QColor(60, 180, 60), QColor(40, 90, 220), QColor(130, 50, 180)};
    const QPointF centre(w / 2, h * 0.7);
    double r = w * 0.44;
    // Six concentric upper half-circles; Qt arc angles are in sixteenths of a degree, so 180 * 16
    // is a half turn. The radius shrinks by exactly the pen width, so the bands touch without
    // gaps, and flat caps keep the ends level. For w = 224 the pen is 7.84 wide and the radius
    // runs from 98.56 down to 59.36.
    for (const QColor& c : bands) {
        p.setPen(QPen(c, w * 0.035, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 0, 180 * 16);
        r -= w * 0.035;
    }
    // The sun.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 220, 40));
    p.drawEllipse(QPointF(w * 0.1, h * 0.14), w * 0.06, w * 0.06);
    // Cover and pages.
    p.setPen(QPen(QColor(20, 20, 60), 1.5));
    p.setBrush(QColor(30, 60, 150));
    // The cover is drawn after the rainbow, so it hides the ends of the arcs below the book's top
    // edge.
    p.drawPolygon(QPolygonF({QPointF(w * 0.06, h * 0.6), QPointF(w * 0.5, h * 0.68),
                             QPointF(w * 0.94, h * 0.6), QPointF(w * 0.94, h * 0.95),
                             QPointF(w * 0.5, h * 0.99), QPointF(w * 0.06, h * 0.95)}));
    p.setBrush(Qt::white);
    // side -1 draws the left page and 1 the right. Each page runs from the spine at w/2 out to
    // 0.42w away from it.
    for (int side : {-1, 1}) {
        const double in = w * 0.5, out = w * 0.5 + side * w * 0.42;
        QPainterPath page;
        page.moveTo(in, h * 0.66);
        page.cubicTo(in + side * w * 0.15, h * 0.56, out - side * w * 0.1, h * 0.56, out, h * 0.58);
        page.lineTo(out, h * 0.9);
        page.cubicTo(out - side * w * 0.1, h * 0.88, in + side * w * 0.15, h * 0.88, in, h * 0.95);
        page.closeSubpath();
        p.drawPath(page);
        // The grey text-line pen is set here and the dark outline pen restored after the lines,
        // because the next page's outline uses whatever pen is current.
        p.setPen(QPen(QColor(90, 90, 90), 1.2));
        for (int i = 0; i < 4; ++i) {
            const double y = h * (0.68 + i * 0.05);
            p.drawLine(QPointF(in + side * w * 0.06, y + h * 0.01), QPointF(out - side * w * 0.05, y));
        }
        p.setPen(QPen(QColor(20, 20, 60), 1.5));
    }
}

// ---- BMP writing (little-endian, rows bottom-up, each padded to 4 bytes) ----

using littleendian::put16;
using littleendian::put32;

QByteArray encodeBmp(const QImage& image) {
    // Only an 8-bit indexed image with 1 to 16 colours is written at 4 bits a pixel. Anything else
    // is written at 24 bits from an RGB32 conversion.
    const bool indexed =
        image.format() == QImage::Format_Indexed8 && image.colorCount() > 0 && image.colorCount() <= 16;
    const int w = image.width(), h = image.height();
    const int bits = indexed ? 4 : 24;
    // Rows are padded to whole 32-bit words. A 128-pixel row at 4 bits is 64 bytes. A 189-pixel
    // row at 24 bits is 567 bytes, padded to 568.
    const int rowBytes = ((w * bits + 31) / 32) * 4;
    const int paletteBytes = indexed ? 16 * 4 : 0;
    // 14 bytes of file header plus 40 of info header, plus 64 bytes of colour table when indexed:
    // 118 or 54.
    const quint32 offset = 14 + 40 + paletteBytes;
    const quint32 imageBytes = static_cast<quint32>(rowBytes) * static_cast<quint32>(h);

    QByteArray b;
    b.reserve(static_cast<int>(offset + imageBytes));
    // File header: signature, total file size, a zero reserved field, and where the pixels start.
    b.append("BM", 2);
    put32(b, offset + imageBytes);
    put32(b, 0);
    put32(b, offset);
    // Info header size 40. A positive height tells readers the rows are stored bottom-up.
    put32(b, 40);
    put32(b, static_cast<quint32>(w));
    put32(b, static_cast<quint32>(h));
    put16(b, 1);
    put16(b, static_cast<quint16>(bits));
    put32(b, 0);  // no compression
    put32(b, imageBytes);
    put32(b, 3780);  // 96 dots an inch
    put32(b, 3780);
    // Colours used is 16 for indexed images and 0 otherwise. The zero that follows marks every
    // colour as important.
    put32(b, indexed ? 16 : 0);
    put32(b, 0);
    if (indexed) {
        // Always 16 entries in blue, green, red, zero order. Entries past the image's colour count
        // are black, so the pixel offset stays 118.
        for (int i = 0; i < 16; ++i) {
            const QRgb c = i < image.colorCount() ? image.color(i) : qRgb(0, 0, 0);
            b.append(static_cast<char>(qBlue(c)));
            b.append(static_cast<char>(qGreen(c)));
            b.append(static_cast<char>(qRed(c)));
            b.append('\0');
        }
    }
    const QImage rgb = indexed ? QImage() : image.convertToFormat(QImage::Format_RGB32);
    // Rows go out from the last scan line to the first, to match the bottom-up layout in the
    // header.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(rowBytes, '\0');
        if (indexed) {
            const uchar* src = image.constScanLine(y);
            for (int x = 0; x < w; ++x) {
                const uchar v = src[x] & 0x0f;
                // Two pixels per byte, the even x in the high nibble: indices 3 at x = 0 and 12 at
                // x = 1 give the byte 0x3C. The mask keeps each index to 4 bits.
                row[x / 2] = static_cast<char>(row[x / 2] | ((x % 2) ? v : v << 4));
            }
        } else {
            for (int x = 0; x < w; ++x) {
                const QRgb c = rgb.pixel(x, y);
                // 24-bit pixels are stored in blue, green, red order. The row's padding bytes stay
                // zero from its initialisation.
                row[3 * x] = static_cast<char>(qBlue(c));
                row[3 * x + 1] = static_cast<char>(qGreen(c));
                row[3 * x + 2] = static_cast<char>(qRed(c));
            }
        }
        b.append(row);
    }
    return b;
}

}  // namespace

// Masking maps any int into the palette: 17 gives entry 1 and -1 gives entry 15.
QRgb paletteColour(int index) { return kPalette[static_cast<size_t>(index & 15)]; }

QRgb cellBackground() { return kPalette[LightGrey]; }

QImage menuCell(int cellIndex, int size) {
    // The disabled relief is one pixel per 32 of cell size and never less than one: 1 at size 32
    // and 2 at size 64.
    const int relief = std::max(1, size / 32);
    switch (cellIndex) {
    case cell::ReadOn: return drawn(drawRead, size);
    case cell::ReadOff: return disabledOf(drawn(drawRead, size), relief);
    case cell::ClozeClickOff: return disabledOf(drawn(drawClozeClick, size), relief);
    case cell::ClozeClickOn: return drawn(drawClozeClick, size);
    case cell::WriteOn: return drawn(drawWrite, size);
    case cell::WriteOff: return disabledOf(drawn(drawWrite, size), relief);
    case cell::ClozeTypeOff: return disabledOf(drawn(drawClozeType, size), relief);
    case cell::ClozeTypeOn: return drawn(drawClozeType, size);
    case cell::Exit: return drawn(drawExit, size);
    case cell::TreasureOff: return disabledOf(drawn(drawTreasure, size), relief);
    case cell::TreasureOn: return drawn(drawTreasure, size);
    case cell::SlideOn: return drawn(drawSlide, size);
    case cell::SlideOff: return disabledOf(drawn(drawSlide, size), relief);
    case cell::NewBookOff: return disabledOf(drawn(drawNewBook, size), relief);
    case cell::NewBookOn: return drawn(drawNewBook, size);
    default: return drawn(nullptr, size);  // cell 9 and anything else: empty
    }
}

QImage menuStrip(int cellSize) {
    // Cell n goes to column n % 4 and row n / 4. At size 32, n = 6 lands at (64, 32).
    QImage rgb(cellSize * StripColumns, cellSize * StripRows, QImage::Format_RGB32);
    rgb.fill(kPalette[LightGrey]);
    QPainter p(&rgb);
    for (int n = 0; n < StripColumns * StripRows; ++n)
        p.drawImage((n % StripColumns) * cellSize, (n / StripColumns) * cellSize, menuCell(n, cellSize));
    // Painting is ended before the pixels are read for the conversion.
    p.end();
    return toSixteenColours(rgb);
}

// Returns a null image for a null strip or an index outside 0 to 15.
QImage stripCell(const QImage& strip, int cellIndex) {
    if (strip.isNull() || cellIndex < 0 || cellIndex >= StripColumns * StripRows)
        return {};
    // The cell size comes from the strip itself, so the same call serves both strips: 256 / 4
    // gives 64.
    const int cw = strip.width() / StripColumns, ch = strip.height() / StripRows;
    return strip.copy((cellIndex % StripColumns) * cw, (cellIndex / StripColumns) * ch, cw, ch);
}

QImage menuImage1() {
    QImage img(189, 168, QImage::Format_RGB32);
    QPainter p(&img);
    drawOwl(p, img.width(), img.height());
    return img;
}

QImage menuImage2() {
    QImage img(224, 168, QImage::Format_RGB32);
    QPainter p(&img);
    drawOpenBook(p, img.width(), img.height());
    return img;
}

bool saveBmp(const QImage& image, const QString& path) {
    // A null image writes nothing and returns false.
    if (image.isNull())
        return false;
    return wholefile::replace(path, encodeBmp(image));
}

bool writeMenuPictures(const QString& folder, QStringList* written) {
    // All four images are made before the first file is written.
    const struct {
        const char* name;
        QImage image;
    } files[] = {{SmallStripFile, menuStrip(SmallCell)},
                 {BigStripFile, menuStrip(BigCell)},
                 {Image1File, menuImage1()},
                 {Image2File, menuImage2()}};
    for (const auto& f : files) {
        // Into the folder and over the file the programs find, whatever their letter case.
        const QString path = resolvePathForWriting(folder, QString::fromLatin1(f.name));
        // An empty path means no place to write was resolved. The loop stops at the first failure,
        // so files already written stay on disk and stay listed in written.
        if (path.isEmpty() || !saveBmp(f.image, path))
            return false;
        if (written)
            written->append(path);
    }
    return true;
}

}  // namespace buttonart
