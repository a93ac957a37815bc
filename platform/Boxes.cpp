#include "platform/Boxes.h"

#include <QPainter>

// ---- ImageBox

ImageBox::ImageBox(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent, false); }

void ImageBox::setStretch(bool on) {
    stretch_ = on;
    if (!stretch_ && !picture_.isNull())
        resize(picture_.size());
    pictureChanged();
}

void ImageBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    if (!stretch_)
        resize(picture_.isNull() ? QSize(0, 0) : picture_.size());
    pictureChanged();
}

void ImageBox::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    pictureChanged();
}

// Whether the picture paints every pixel of the box with an opaque colour. Not one with an alpha
// channel (which a mask brings), nor a one-bit picture: the painter draws only its set bits and
// leaves the others clear. On a screen of a fractional scale the edges of a stretched picture
// may fall inside pixels, so only whole scales count.
bool ImageBox::coversBox() const {
    if (picture_.isNull() || picture_.hasAlphaChannel() || picture_.depth() == 1 || size().isEmpty())
        return false;
    const qreal ratio = devicePixelRatioF();
    if (ratio != qreal(qRound(ratio)))
        return false;
    return stretch_ || (picture_.width() >= width() && picture_.height() >= height());
}

void ImageBox::pictureChanged() {
    scaledReady_ = false;
    paintedSinceChange_ = false;
    setAttribute(Qt::WA_OpaquePaintEvent, coversBox());
    update();
}

// The stretched picture as the painter scales it onto the window, for the picture and the box's
// size. A new picture of the same size is drawn into the same pixmap, as a page's pictures mostly
// keep their size.
const QPixmap& ImageBox::scaledPicture() {
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = size() * ratio;
    if (scaled_.size() != pixels || scaled_.devicePixelRatio() != ratio) {
        scaled_ = QPixmap(pixels);
        scaled_.setDevicePixelRatio(ratio);
        scaledReady_ = false;
    }
    if (!scaledReady_) {
        // The picture covers every pixel opaquely (coversBox), so nothing of the last one stays.
        QPainter p(&scaled_);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), picture_);
        scaledReady_ = true;
    }
    return scaled_;
}

void ImageBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter p(this);
    if (!stretch_) {
        p.drawPixmap(0, 0, picture_);
    } else if (coversBox() && paintedSinceChange_) {
        // Painted again unchanged (uncovered, or beneath a control being repainted): copied from
        // the picture scaled once.
        p.drawPixmap(0, 0, scaledPicture());
    } else {
        // Most pictures are painted once, as their page is shown: scaled straight onto the
        // window. Clear pixels blend with what lies beneath, which a copy could not do.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(rect(), picture_);
        paintedSinceChange_ = true;
    }
}

// ---- ShapeBox

ShapeBox::ShapeBox(QWidget* parent, const QColor& fill, int borderWidth) : QWidget(parent), fill_(fill) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setBorderWidth(borderWidth);
}

void ShapeBox::setFillColor(const QColor& c) {
    fill_ = c;
    update();
}

void ShapeBox::setBorderColor(const QColor& c) {
    border_ = c;
    update();
}

void ShapeBox::setBorderWidth(int pixels) {
    borderWidth_ = pixels < 0 ? 0 : pixels;
    update();
}

void ShapeBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), fill_);
    if (borderWidth_ > 0) {
        QPen pen(border_);
        pen.setWidth(borderWidth_);
        pen.setJoinStyle(Qt::MiterJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const int inset = borderWidth_ / 2;
        p.drawRect(rect().adjusted(inset, inset, -inset - (borderWidth_ % 2), -inset - (borderWidth_ % 2)));
    }
}
