#pragma once
// The picture and the plain shape every window may show: the image at its own size or stretched
// (a book's page pictures), and the filled shape with or without a border (the margin strips,
// the book's underline bars, cloze gap and box frames, the games' fillers, the rectangles of the
// main menu and the teacher screens).
#include <QColor>
#include <QPixmap>
#include <QWidget>

// A picture box. Stretch off: the control takes the picture's own size. On: the picture fills
// the control, smoothly scaled.
//
// A picture without clear pixels that fills the box hides all that lies beneath it, so the box
// is then opaque: the window does not paint its ground there first. Such a picture, stretched, is
// scaled once for the box's size when it is painted a second time, and later paints copy it.
class ImageBox : public QWidget {
    Q_OBJECT
public:
    explicit ImageBox(QWidget* parent = nullptr);

    bool Stretch() const { return stretch_; }
    void setStretch(bool on);
    void setPicture(const QPixmap& picture);
    QPixmap picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool coversBox() const;
    void pictureChanged();
    const QPixmap& scaledPicture();

    QPixmap picture_;
    QPixmap scaled_;  // picture_ smoothly scaled to the box, for pictures that cover it
    bool scaledReady_ = false;
    bool paintedSinceChange_ = false;
    bool stretch_ = false;
};

// A filled rectangle with a border of the given width inside its edges (0, the start, draws
// none). A clear fill (Qt::transparent) leaves what lies beneath showing inside the border.
// Mouse events pass through it to what lies beneath.
class ShapeBox : public QWidget {
    Q_OBJECT
public:
    explicit ShapeBox(QWidget* parent = nullptr, const QColor& fill = Qt::white, int borderWidth = 0);
    void setFillColor(const QColor& c);
    void setBorderColor(const QColor& c);
    void setBorderWidth(int pixels);
    QColor fillColor() const { return fill_; }
    QColor borderColor() const { return border_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor fill_ = Qt::white;
    QColor border_ = Qt::black;
    int borderWidth_ = 0;
};
