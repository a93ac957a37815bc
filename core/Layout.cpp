/*
 * Scales design rectangles in twips by gScaleX and gScaleY into control geometry, sets fonts and
 * colours on controls, and shrinks captions until they fit their labels. place and placeAll go
 * through scaled. placeKeepHeight, scaledPixels and placeCentred end in pixels of this screen. The
 * caption fitters measure against the label's current width, height, font and text, so they give
 * the intended size only after the label has been placed and given its font.
 */
#include "core/Layout.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QPalette>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "core/Globals.h"
#include "platform/Controls.h"
#include "platform/Lang.h"
#include "platform/Screen.h"

namespace layout {

TwipRect scaled(const TwipRect& design) { return scaledTwips(design, gScaleX, gScaleY); }

QRect scaledPixels(const TwipRect& design) {
    return twipsToPixels(scaled(design), screen::twipsPerPixelX(), screen::twipsPerPixelY());
}

void place(QWidget* w, const TwipRect& r) { setGeometryTwips(w, scaled(r)); }

void place(QWidget* w, const CentredDesign& design, const TwipRect& r) { setGeometryTwips(w, design.place(r)); }

void placeAll(std::initializer_list<Placement> rows) {
    for (const Placement& r : rows)
        place(r.control, r.rect);
}

void placeKeepHeight(QWidget* w, const TwipRect& r) {
    const QRect g = scaledPixels(r);
    w->setGeometry(g.left(), g.top(), g.width(), w->sizeHint().height());
}

QRect placeCentred(int centreX, int centreY, int width, int height, double sx, double sy, double g,
                   int tx, int ty) {
    // For a width of 101 and g of 1, w is 101 and the left edge is centreX*sx minus 50, the
    // truncated half. The size itself stays unrounded until twipsToPixels.
    const double w = width * g, h = height * g;
    // Half the rounded size, truncated: the centring keeps the original's integer steps.
    const double left = centreX * sx - double(int64_t(lang::RoundHalfEven(w)) / 2);
    const double top = centreY * sy - double(int64_t(lang::RoundHalfEven(h)) / 2);
    return twipsToPixels(TwipRect{left, top, w, h}, tx, ty);
}

namespace {
// True when either factor differs from 1 or a pixel is not 15 twips wide; only the horizontal
// pixel size is checked.
bool stretching() { return gScaleX != 1.0f || gScaleY != 1.0f || screen::twipsPerPixelX() != 15; }
}  // namespace

void placePicture(QLabel* image, const TwipRect& b) {
    image->setScaledContents(stretching());
    setGeometryTwips(image, b);
    // Unstretched, the label is resized to the pixmap after the twip geometry is applied; with no
    // pixmap it keeps the twip rectangle's size.
    if (!stretching() && !image->pixmap().isNull())
        image->resize(image->pixmap().size());
}

QSizeF paintedTextSize(const QLabel* label, const QFont& font, const QString& text) {
    QString lines = text;
    // Each CR LF pair becomes a single LF line break before measuring.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The label hands its text to the painter in one piece; the painter adds the font's leading
    // above every line, which the font's height alone leaves out.
    const QRectF unbounded(0, 0, 1e6, 1e6);
    // The huge rectangle keeps anything from being clipped, and without TextWordWrap lines break
    // only at LF.
    return QFontMetricsF(font, label).boundingRect(unbounded, int(label->alignment()), lines).size();
}

void placeMargin(QWidget* strip, QWidget* line) {
    const TwipRect r = scaled(kMargin);
    setGeometryTwips(strip, r);
    // The line starts at the strip's right edge with the strip's top and height, one pixel
    // (twipsPerPixelX twips) wide.
    setGeometryTwips(line, TwipRect{r.left + r.width, r.top, double(screen::twipsPerPixelX()), r.height});
}

// A size of 0.4 becomes 1.0; sizes of 1 or more pass unchanged.
double usablePoints(double points) { return points < 1.0 ? 1.0 : points; }

QFont fontFor(const QWidget* w, double points, bool bold, const QString& family) {
    QFont f = w->font();
    // An empty family means the screen's Arial family.
    f.setFamily(family.isEmpty() ? screen::arialFamily() : family);
    f.setPointSizeF(usablePoints(points));
    f.setBold(bold);
    return f;
}

void setFont(QWidget* w, double points, bool bold, const QString& family) {
    w->setFont(fontFor(w, points, bold, family));
}

void setFontSize(QWidget* w, double points) {
    QFont f = w->font();
    f.setPointSizeF(usablePoints(points));
    w->setFont(f);
}

void setFontName(QWidget* w, const QString& name) {
    const QString family = screen::fontFamilyFor(name);
    // A name with no family on this display leaves the font untouched.
    if (family.isEmpty())
        return;
    QFont f = w->font();
    f.setFamily(family);
    w->setFont(f);
}

void setFonts(std::initializer_list<QWidget*> controls, double points, bool bold) {
    for (QWidget* w : controls)
        setFont(w, points, bold);
}

namespace {
bool captionFits(const QLabel* label, const QFont& f) {
    const QRectF room(0, 0, label->width(), 1e6);
    // The caption wraps at the label's width with unbounded height; the needed height may exceed
    // the label's by half a pixel for rounding.
    const QRectF need = QFontMetricsF(f).boundingRect(room, int(label->alignment()) | Qt::TextWordWrap, label->text());
    return need.height() <= label->height() + 0.5;
}
}  // namespace

void fitCaption(QLabel* label) {
    // Empty text or a zero-sized label leaves the font as it is; with no width the loop would
    // otherwise shrink it to 1 point.
    if (label->text().isEmpty() || label->width() <= 0 || label->height() <= 0)
        return;
    QFont f = label->font();
    // Each step takes 95% of the size with a floor of 1: 12, 11.4, 10.83 and so on, stopping at
    // the first size that fits.
    while (f.pointSizeF() > 1.0 && !captionFits(label, f))
        f.setPointSizeF(std::max(1.0, f.pointSizeF() * 0.95));
    label->setFont(f);
}

void fitCaptions(std::initializer_list<QLabel*> labels) {
    for (QLabel* l : labels)
        fitCaption(l);
}

void fitLineCaption(QLabel* label) {
    QFont f = label->font();
    const double advance = QFontMetricsF(f).horizontalAdvance(label->text());
    if (advance > label->width() && advance > 0) {
        // An advance of 200 on a width of 150 takes 12 points to 12*150/200*0.98 = 8.82. A text
        // that already fits, or has no advance, keeps its font.
        f.setPointSizeF(usablePoints(f.pointSizeF() * label->width() / advance * 0.98));
        label->setFont(f);
    }
}

void fitButtonCaptions(QWidget* window) {
    // A group is the frame (or the window) the buttons sit in; each group is fitted on its own.
    QHash<QWidget*, QList<QAbstractButton*>> groups;
    // findChildren searches the whole tree; only check boxes and radio buttons are grouped, other
    // buttons are left alone.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
            groups[b->parentWidget()] << b;
    for (const QList<QAbstractButton*>& group : std::as_const(groups))
        ::fitButtonCaptions(group);
}

void setBackground(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    // Without auto-fill the Window colour is not painted behind the control.
    w->setAutoFillBackground(true);
}

void setTextColour(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, c);
    // Setting all three roles colours label text, button captions and edit text alike.
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

}  // namespace layout
