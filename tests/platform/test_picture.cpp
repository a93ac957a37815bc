#include <QImage>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>

#include "platform/LittleEndian.h"
#include "platform/Picture.h"
#include "support/TestEnv.h"

using littleendian::put16;
using littleendian::put32;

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
    // A header of no size a bitmap has: Qt still makes a picture of 4 by 28928 pixels of it,
    // from bytes that hold none, its rows as memory left them.
    dir.write(QStringLiteral("ODD.BMP"), QByteArray::fromBase64("Qk1SAAsFAwUCAgQCR0lGODdhBAAAcQEAAQAAAAAAAAAAAAABAAAAAAAAAAAAjEEHAAsFAyUAAg=="));
    EXPECT_TRUE(LoadPicture(dir.file(QStringLiteral("ODD.BMP"))).isNull());
}

namespace {

// Bitmaps of every kind the loader meets, written here byte by byte. The picture is 5 by 3
// pixels, so every depth but 32 bits pads its rows; its last two pixels in a row are alike, so
// the run-length writers can end each row with a run.
constexpr int kWidth = 5, kRows = 3;
constexpr quint32 kPlain = 0, kRle8 = 1, kRle4 = 2;

struct Kind {
    const char* name;
    int bits;
    quint32 compression = kPlain;
    bool core = false;         // the 12-byte header of 16-bit sizes and 3-byte colours
    bool topDown = false;      // a negative height: the top row first
    bool sizeField = true;     // the header gives the size of the pixel data (0 otherwise)
    bool delta = false;        // run-length rows jump over their fourth pixel
    bool endCode = true;       // a run-length stream ends with its end-of-bitmap code
    bool shortLastRow = true;  // Qt shows the last row without its padding (1 and 8 bits)
    bool noOffset = false;     // the file header gives 0 for where the pixels start
};

int colourIndex(int x, int y, int bits) { return (std::min(x, 3) + 2 * y + 1) % (1 << bits); }
QRgb paletteColour(int i) { return qRgb(i * 53 % 256, (i * 29 + 100) % 256, (i * 97 + 11) % 256); }
QRgb directColour(int x, int y) { return qRgb(40 * std::min(x, 3) + 1, 60 * y + 2, 10 * x + 20 * y + 3); }

// Every pixel of the picture in its colour; those the stream jumps over in the first colour of
// the colour table.
void expectThePicture(const Kind& k, const QImage& img) {
    ASSERT_EQ(img.size(), QSize(kWidth, kRows));
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Only a picture with a colour table has indexes.
            const QRgb want = k.bits > 8          ? directColour(x, y)
                              : k.delta && x == 3 ? paletteColour(0)
                                                  : paletteColour(colourIndex(x, y, k.bits));
            EXPECT_EQ(img.pixel(x, y) & RGB_MASK, want & RGB_MASK) << "at " << x << "," << y;
        }
}

// The picture row stored n-th.
int storedRow(const Kind& k, int n) { return k.topDown ? n : kRows - 1 - n; }

struct Bitmap {
    QByteArray bytes;
    qsizetype palette = 0;       // where the colour table starts
    qsizetype pixels = 0;        // where the pixel data starts
    qsizetype lastPixelEnd = 0;  // just past the bytes that carry the last pixel stored
};

// Rows of whole bytes padded to four, pixels packed from the high bits of a byte.
QByteArray plainRows(const Kind& k, qsizetype& lastPixelEnd) {
    QByteArray data;
    const int stride = (kWidth * k.bits + 31) / 32 * 4;
    for (int n = 0; n < kRows; ++n) {
        const int y = storedRow(k, n);
        QByteArray row;
        if (k.bits <= 8) {
            int acc = 0, filled = 0;
            for (int x = 0; x < kWidth; ++x) {
                acc = acc << k.bits | colourIndex(x, y, k.bits);
                if ((filled += k.bits) == 8)
                    row += char(std::exchange(acc, 0)), filled = 0;
            }
            if (filled)
                row += char(acc << (8 - filled));
        } else {
            for (int x = 0; x < kWidth; ++x) {
                const QRgb c = directColour(x, y);
                row += char(qBlue(c)), row += char(qGreen(c)), row += char(qRed(c));
                if (k.bits == 32)
                    row += char(0);
            }
        }
        lastPixelEnd = data.size() + row.size();
        data += row + QByteArray(stride - row.size(), '\0');
    }
    return data;
}

// Each row: its first three pixels given one by one (with the pad to an even count at 8 bits),
// then a run for the last two, or a jump over the fourth and a run of one; rows end with the
// end-of-row code, the last with the end-of-bitmap code unless the kind has none.
QByteArray runLength(const Kind& k, qsizetype& lastPixelEnd) {
    const bool four = k.compression == kRle4;
    QByteArray data;
    for (int n = 0; n < kRows; ++n) {
        const int y = storedRow(k, n);
        auto c = [&](int x) { return colourIndex(x, y, k.bits); };
        data += QByteArray("\0\3", 2);
        if (four)
            data += char(c(0) << 4 | c(1)), data += char(c(2) << 4);
        else
            data += char(c(0)), data += char(c(1)), data += char(c(2)), data += char(0);
        if (k.delta) {
            data += QByteArray("\0\2\1\0", 4);
            data += char(1), data += char(four ? c(4) << 4 : c(4));
        } else {
            data += char(2), data += char(four ? c(3) << 4 | c(4) : c(3));
        }
        lastPixelEnd = data.size();
        data += n < kRows - 1 || !k.endCode ? QByteArray("\0\0", 2) : QByteArray("\0\1", 2);
    }
    return data;
}

// The headers and the colour table of a picture of the kind and size in front of its pixel data.
Bitmap assemble(const Kind& k, int width, int rows, const QByteArray& data, qsizetype lastPixelEnd) {
    Bitmap b;
    b.lastPixelEnd = lastPixelEnd;
    QByteArray header;
    if (k.core) {
        put32(header, 12);
        put16(header, quint16(width));
        put16(header, quint16(k.topDown ? -rows : rows));
        put16(header, 1);
        put16(header, quint16(k.bits));
    } else {
        put32(header, 40);
        put32(header, quint32(width));
        put32(header, quint32(k.topDown ? -rows : rows));
        put16(header, 1);
        put16(header, quint16(k.bits));
        put32(header, k.compression);
        put32(header, k.sizeField ? quint32(data.size()) : 0);
        for (int i = 0; i < 4; ++i)
            put32(header, 0);  // resolution, colours used (all), colours important
    }
    QByteArray palette;
    for (int i = 0; k.bits <= 8 && i < 1 << k.bits; ++i) {
        const QRgb c = paletteColour(i);
        palette += char(qBlue(c)), palette += char(qGreen(c)), palette += char(qRed(c));
        if (!k.core)
            palette += char(0);
    }
    b.palette = 14 + header.size();
    b.pixels = b.palette + palette.size();
    b.lastPixelEnd += b.pixels;
    b.bytes = "BM";
    put32(b.bytes, quint32(b.pixels + data.size()));
    put32(b.bytes, 0);
    put32(b.bytes, k.noOffset ? 0 : quint32(b.pixels));
    b.bytes += header + palette + data;
    return b;
}

Bitmap writeBitmap(const Kind& k) {
    qsizetype lastPixelEnd = 0;
    const QByteArray data = k.compression == kPlain ? plainRows(k, lastPixelEnd) : runLength(k, lastPixelEnd);
    return assemble(k, kWidth, kRows, data, lastPixelEnd);
}

}  // namespace

// Qt's bitmap reader hands back what it could read of a file cut short, with the rest of the
// picture left as it was in memory; the loader refuses such a file, whatever kind of bitmap it
// is and wherever the cut falls. A file that holds every pixel loads, even when the padding of
// its last row or the end code of its run-length stream is missing, as long as Qt shows those
// pixels: at 4 and 24 bits it drops a last row short of its padding.
TEST(LoadPicture, ABitmapCutShortIsNoPictureOfEveryKind) {
    const Kind kinds[] = {
        {.name = "1 bit", .bits = 1},
        {.name = "4 bits", .bits = 4, .shortLastRow = false},
        {.name = "8 bits", .bits = 8},
        {.name = "24 bits", .bits = 24, .shortLastRow = false},
        {.name = "32 bits", .bits = 32},
        {.name = "8 bits top-down", .bits = 8, .topDown = true},
        {.name = "8 bits, pixels' offset 0", .bits = 8, .noOffset = true},
        {.name = "24 bits top-down", .bits = 24, .topDown = true, .shortLastRow = false},
        {.name = "1 bit core header", .bits = 1, .core = true},
        {.name = "4 bits core header", .bits = 4, .core = true, .shortLastRow = false},
        {.name = "8 bits core header top-down", .bits = 8, .core = true, .topDown = true},
        {.name = "24 bits core header", .bits = 24, .core = true, .shortLastRow = false},
        {.name = "RLE8", .bits = 8, .compression = kRle8},
        {.name = "RLE8 no size", .bits = 8, .compression = kRle8, .sizeField = false},
        {.name = "RLE8 no size, jumps, no end",
         .bits = 8,
         .compression = kRle8,
         .sizeField = false,
         .delta = true,
         .endCode = false},
        {.name = "RLE4", .bits = 4, .compression = kRle4},
        {.name = "RLE4 no size, jumps", .bits = 4, .compression = kRle4, .sizeField = false, .delta = true},
    };
    testsupport::TempDir dir;
    const QString file = dir.file(QStringLiteral("PIC.BMP"));
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const Bitmap b = writeBitmap(k);

        dir.write(QStringLiteral("PIC.BMP"), b.bytes);
        expectThePicture(k, LoadPicture(file));

        // Every pixel there, what follows the last one missing.
        if (b.lastPixelEnd < b.bytes.size()) {
            dir.write(QStringLiteral("PIC.BMP"), b.bytes.left(b.lastPixelEnd));
            const bool shown = k.compression != kPlain || k.shortLastRow;
            SCOPED_TRACE("without what follows the last pixel");
            if (shown)
                expectThePicture(k, LoadPicture(file));
            else
                EXPECT_TRUE(LoadPicture(file).isNull());
        }

        const struct {
            const char* where;
            qsizetype length;
        } cuts[] = {
            {"in the header", 20},
            {"in the colour table (at the pixels without one)", (b.palette + b.pixels) / 2},
            {"half the pixel data", (b.pixels + b.bytes.size()) / 2},
            {"the last pixel's byte", b.lastPixelEnd - 1},
        };
        for (const auto& cut : cuts) {
            dir.write(QStringLiteral("PIC.BMP"), b.bytes.left(cut.length));
            EXPECT_TRUE(LoadPicture(file).isNull()) << "cut " << cut.where << " at " << cut.length;
        }
    }
}

namespace {

// A run-length stream written a code at a time; colours are palette indices (below 16).
struct Stream {
    bool fourBit;
    QByteArray bytes;

    Stream& run(int count, int colour) {
        bytes += char(count), bytes += char(fourBit ? colour << 4 | colour : colour);
        return *this;
    }
    Stream& pixels(std::initializer_list<int> colours) {
        bytes += char(0), bytes += char(colours.size());
        QByteArray given;
        int i = 0;
        for (int c : colours) {
            if (!fourBit)
                given += char(c);
            else if (i % 2 == 0)
                given += char(c << 4);
            else
                given.back() = char(given.back() | c);
            ++i;
        }
        bytes += given + QByteArray(given.size() % 2, '\0');
        return *this;
    }
    Stream& jump(int right, int up) {
        bytes += QByteArray("\0\2", 2), bytes += char(right), bytes += char(up);
        return *this;
    }
    Stream& endOfRow() {
        bytes += QByteArray("\0\0", 2);
        return *this;
    }
    Stream& endOfPicture() {
        bytes += QByteArray("\0\1", 2);
        return *this;
    }
};

}  // namespace

// A run-length stream may leave pixels out: it jumps over them, or ends a row or the picture
// before they come. They are the colour table's first colour, whatever pictures were loaded
// and let go before (a book's pages one after another), never what lay in memory.
TEST(LoadPicture, PixelsARunLengthStreamLeavesOutAreTheFirstColour) {
    constexpr int width = 12, rows = 6;
    const struct {
        const char* name;
        std::function<void(Stream&)> write;
        const char* stored[rows];  // the colour indices of the rows as stored, the bottom row first
    } cases[] = {
        {"jumps along a row and up over rows",
         [](Stream& s) {
             s.run(3, 5).jump(4, 0).pixels({1, 2, 3}).run(2, 6).endOfRow();
             s.run(12, 4).endOfRow();
             s.run(2, 7).jump(3, 2).run(7, 8).endOfRow();
             s.run(12, 9).endOfPicture();
         },
         {"555000012366", "444444444444", "770000000000", "000000000000", "000008888888", "999999999999"}},
        {"rows ended early",
         [](Stream& s) {
             s.run(1, 1).endOfRow().run(2, 2).endOfRow().pixels({3, 3, 3}).endOfRow();
             s.run(4, 4).endOfRow().run(5, 5).endOfRow().run(6, 6).endOfRow();
         },
         {"100000000000", "220000000000", "333000000000", "444400000000", "555550000000", "666666000000"}},
        {"the picture ended early",
         [](Stream& s) { s.run(12, 1).endOfRow().run(12, 2).endOfRow().run(5, 3).endOfPicture(); },
         {"111111111111", "222222222222", "333330000000", "000000000000", "000000000000", "000000000000"}},
        {"nothing but the end",
         [](Stream& s) { s.endOfPicture(); },
         {"000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000"}},
    };
    testsupport::TempDir dir;
    // What the pictures before leave in memory: every pixel at a colour the streams never use.
    QImage before(width, rows, QImage::Format_Indexed8);
    before.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        before.setColor(i, paletteColour(i));
    before.fill(0xBE);
    ASSERT_TRUE(before.save(dir.file(QStringLiteral("BEFORE.BMP")), "BMP"));

    for (const Kind& kind : {Kind{.name = "RLE8", .bits = 8, .compression = kRle8},
                             Kind{.name = "RLE4", .bits = 4, .compression = kRle4}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            Stream stream{kind.compression == kRle4, {}};
            c.write(stream);
            dir.write(QStringLiteral("PIC.BMP"), assemble(kind, width, rows, stream.bytes, 0).bytes);
            for (int i = 0; i < 3; ++i)
                ASSERT_FALSE(LoadPicture(dir.file(QStringLiteral("BEFORE.BMP"))).isNull());
            const QImage img = LoadPicture(dir.file(QStringLiteral("PIC.BMP")));
            ASSERT_EQ(img.size(), QSize(width, rows));
            for (int n = 0; n < rows; ++n) {
                QString seen;
                for (int x = 0; x < width; ++x) {
                    const QRgb rgb = img.pixel(x, rows - 1 - n) & RGB_MASK;
                    int index = 0;
                    while (index < 16 && (paletteColour(index) & RGB_MASK) != rgb)
                        ++index;
                    seen += index < 16 ? QString::number(index, 16) : QStringLiteral("?");
                }
                EXPECT_EQ(seen, QLatin1String(c.stored[n])) << "stored row " << n;
            }
        }
    }
}
