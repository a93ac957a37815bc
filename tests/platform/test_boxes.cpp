// The picture box and the shape box every window may show.
#include <QBitmap>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "platform/Boxes.h"

namespace {

QImage drawn(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

TEST(ImageBox, WithoutStretchTheBoxTakesThePicturesSizeWithStretchThePictureFillsIt) {
    QPixmap picture(4, 2);
    picture.fill(Qt::red);
    ImageBox box;
    box.resize(40, 40);
    box.setPicture(picture);
    EXPECT_EQ(box.size(), QSize(4, 2));
    box.setStretch(true);
    box.resize(40, 20);
    EXPECT_EQ(box.size(), QSize(40, 20));
    const QImage stretched = drawn(box);
    EXPECT_EQ(stretched.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(stretched.pixel(39, 19), qRgb(255, 0, 0));
    box.setStretch(false);  // back to the picture's own size
    EXPECT_EQ(box.size(), QSize(4, 2));
    box.setPicture(QPixmap());
    EXPECT_EQ(box.size(), QSize(0, 0));
}

// What reaches the screen where a picture lies on a green window, at its own size and
// stretched to twice it, painted once and again: an opaque picture hides the ground, and the
// ground shows through every pixel the picture leaves clear, whatever kind of picture it is.
TEST(ImageBox, TheGroundShowsThroughEveryPixelThePictureLeavesClear) {
    // 10 x 10 pictures whose left half is red (a one-bit picture: set, in the pen's black) and
    // whose right half is clear (a one-bit picture: unset bits), or red too for an opaque one.
    const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), black = qRgb(0, 0, 0);
    const QRect leftHalf(0, 0, 5, 10);
    QPixmap opaque(10, 10);
    opaque.fill(Qt::red);
    QPixmap clear(10, 10);
    clear.fill(Qt::transparent);
    QPainter(&clear).fillRect(leftHalf, Qt::red);
    QBitmap bitmap(10, 10);
    bitmap.clear();
    QPainter(&bitmap).fillRect(leftHalf, Qt::color1);
    QPixmap masked = opaque;
    masked.setMask(bitmap);
    const struct {
        const char* name;
        QPixmap picture;
        QRgb left, right;
    } pictures[] = {
        {"opaque", opaque, red, red},
        {"clear pixels", clear, red, green},
        {"one-bit", bitmap, black, green},
        {"masked", masked, red, green},
    };
    for (const auto& c : pictures) {
        for (bool stretch : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (stretch ? ", stretched" : ", own size"));
            QWidget window;
            window.resize(40, 40);
            window.setAutoFillBackground(true);
            QPalette p = window.palette();
            p.setColor(QPalette::Window, Qt::green);
            window.setPalette(p);
            auto* box = new ImageBox(&window);
            box->setStretch(stretch);
            box->setGeometry(10, 10, 20, 20);
            box->setPicture(c.picture);
            window.show();  // a hidden box is drawn with its window whatever it says of itself
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
            const int half = stretch ? 10 : 5;  // the picture's right half starts here in the box
            for (int paint = 1; paint <= 2; ++paint) {
                SCOPED_TRACE(paint == 1 ? "first paint" : "painted again");
                const QImage seen = drawn(window);
                EXPECT_EQ(seen.pixel(box->x() + 1, box->y() + 1), c.left);
                EXPECT_EQ(seen.pixel(box->x() + half + 1, box->y() + 1), c.right);
                EXPECT_EQ(seen.pixel(box->x() + 2 * half - 2, box->y() + 2 * half - 2), c.right);
                EXPECT_EQ(seen.pixel(5, 5), green);  // beside the box
            }
        }
    }
}

TEST(ShapeBox, AFillABorderInsideItsEdgesAndClicksPassThrough) {
    QWidget window;
    window.resize(50, 50);
    auto* beneath = new QWidget(&window);
    beneath->setGeometry(0, 0, 50, 50);
    auto* shape = new ShapeBox(&window, Qt::yellow);
    shape->setGeometry(10, 10, 20, 20);
    EXPECT_EQ(shape->fillColor(), QColor(Qt::yellow));
    QImage face = drawn(*shape);
    EXPECT_EQ(face.pixel(0, 0), qRgb(255, 255, 0));  // no border at the start

    shape->setBorderColor(Qt::blue);
    shape->setBorderWidth(2);
    face = drawn(*shape);
    for (QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(19, 19), QPoint(18, 10)})
        EXPECT_EQ(face.pixel(p), qRgb(0, 0, 255)) << p.x() << "," << p.y();
    EXPECT_EQ(face.pixel(2, 2), qRgb(255, 255, 0));
    EXPECT_EQ(face.pixel(10, 10), qRgb(255, 255, 0));

    // A click over the shape finds the control beneath it.
    EXPECT_EQ(window.childAt(20, 20), beneath);
}

TEST(ShapeBox, AClearShapeShowsWhatLiesBeneathInsideItsBorder) {
    QWidget window;
    window.resize(50, 50);
    auto* beneath = new QWidget(&window);
    beneath->setGeometry(0, 0, 50, 50);
    beneath->setAutoFillBackground(true);
    QPalette p = beneath->palette();
    p.setColor(QPalette::Window, Qt::green);
    beneath->setPalette(p);
    auto* shape = new ShapeBox(&window, Qt::transparent, 1);
    shape->setGeometry(10, 10, 20, 20);
    const QImage seen = drawn(window);
    for (QPoint edge : {QPoint(10, 10), QPoint(29, 10), QPoint(10, 29), QPoint(29, 29), QPoint(20, 10), QPoint(29, 20)})
        EXPECT_EQ(seen.pixel(edge), qRgb(0, 0, 0)) << edge.x() << "," << edge.y();
    for (QPoint inside : {QPoint(11, 11), QPoint(20, 20), QPoint(28, 28)})
        EXPECT_EQ(seen.pixel(inside), qRgb(0, 255, 0)) << inside.x() << "," << inside.y();
    EXPECT_EQ(seen.pixel(30, 30), qRgb(0, 255, 0));  // nothing drawn past its edge
}

}  // namespace
