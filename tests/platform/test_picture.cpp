#include <QImage>
#include <gtest/gtest.h>

#include "platform/Picture.h"
#include "support/TestEnv.h"

TEST(LoadPicture, ABitmapUnderAnyExtensionEmptyPathAndGarbage) {
    testsupport::TempDir dir;
    QImage img(5, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.file(QStringLiteral("COVER.DIB")), "BMP"));
    dir.write(QStringLiteral("BAD.BMP"), QByteArray("not a picture"));

    const QImage cover = LoadPicture(dir.file(QStringLiteral("COVER.DIB")));
    ASSERT_FALSE(cover.isNull());
    EXPECT_EQ(cover.size(), QSize(5, 3));
    EXPECT_EQ(cover.pixelColor(2, 1), QColor(Qt::red));
    EXPECT_TRUE(LoadPicture(QString()).isNull());
    EXPECT_TRUE(LoadPicture(dir.file(QStringLiteral("BAD.BMP"))).isNull());
    EXPECT_TRUE(LoadPicture(dir.file(QStringLiteral("MISSING.BMP"))).isNull());
}

// Qt's bitmap reader hands back the rows it found in a file cut short; the loader refuses it,
// whether the cut falls in the headers, the palette or the pixel rows.
TEST(LoadPicture, ABitmapCutShortIsNoPicture) {
    testsupport::TempDir dir;
    QImage rgb(40, 30, QImage::Format_RGB32);
    rgb.fill(Qt::blue);
    QImage indexed = rgb.convertToFormat(QImage::Format_Indexed8);
    indexed.setColorCount(256);  // a full palette, as the book pictures have
    ASSERT_TRUE(rgb.save(dir.file(QStringLiteral("RGB.BMP")), "BMP"));
    ASSERT_TRUE(indexed.save(dir.file(QStringLiteral("PAL.BMP")), "BMP"));
    const struct {
        const char* file;
        qsizetype cut;  // bytes taken off the end
    } cases[] = {
        {"RGB.BMP", 1},     // the last byte of the top row
        {"RGB.BMP", 2000},  // half the rows
        {"PAL.BMP", 1},
        {"PAL.BMP", 600},  // half the rows
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " less " + std::to_string(c.cut) + " bytes");
        const QByteArray whole = dir.read(QString::fromLatin1(c.file));
        ASSERT_FALSE(LoadPicture(dir.file(QString::fromLatin1(c.file))).isNull());
        dir.write(QStringLiteral("CUT.BMP"), whole.left(whole.size() - c.cut));
        EXPECT_TRUE(LoadPicture(dir.file(QStringLiteral("CUT.BMP"))).isNull());
    }
}
