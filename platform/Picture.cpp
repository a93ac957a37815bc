#include "platform/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <optional>

#include "platform/LittleEndian.h"

namespace {

using littleendian::get16;
using littleendian::get32;

constexpr qsizetype kFileHeader = 14;
constexpr qsizetype kCoreHeader = 12;  // the oldest form: 16-bit sizes, no compression, 3-byte colours
constexpr qsizetype kInfoHeader = 40;
constexpr quint32 kRle8 = 1, kRle4 = 2, kBitFields = 3;

// Where a bitmap's pixels lie and how they are stored, as Qt reads the headers.
struct PixelLayout {
    qint64 width = 0, rows = 0, bits = 0;
    quint32 compression = 0;
    bool topDown = false;
    // Where the pixel data starts; past the end of the file when the file ends before it.
    qint64 start = 0;
};

// Nullopt for headers that promise no picture: an information header of an unknown size, or a
// width, a height or a depth of 0 or less.
std::optional<PixelLayout> pixelLayout(const QByteArray& bytes) {
    PixelLayout p;
    const qint64 missing = bytes.size() + 1;
    if (bytes.size() < kFileHeader + 4)
        return PixelLayout{.start = missing};
    const qsizetype infoSize = qsizetype(get32(bytes, kFileHeader));
    const bool core = infoSize == kCoreHeader;
    if (!core && infoSize < kInfoHeader)
        return std::nullopt;
    if (bytes.size() < kFileHeader + (core ? kCoreHeader : kInfoHeader))
        return PixelLayout{.start = missing};
    quint32 colours = 0;
    qint64 height = 0;
    if (core) {
        // Qt takes these sizes as signed too: a negative height is a picture stored top down.
        p.width = qint16(get16(bytes, 18));
        height = qint16(get16(bytes, 20));
        p.bits = get16(bytes, 24);
    } else {
        p.width = qint32(get32(bytes, 18));
        height = qint32(get32(bytes, 22));
        p.bits = get16(bytes, 28);
        p.compression = get32(bytes, 30);
        colours = get32(bytes, 46);
    }
    p.rows = std::llabs(height);
    p.topDown = height < 0;
    if (p.width <= 0 || p.rows <= 0 || p.bits <= 0)
        return std::nullopt;

    // The pixels start where the file header says, but Qt never goes back for them: an offset
    // that points into the headers or the colour table (or is negative) means straight after.
    p.start = kFileHeader + infoSize;
    if (infoSize == kInfoHeader && p.compression == kBitFields)
        p.start += 12;  // the three colour masks
    if (p.bits <= 8)
        p.start += (colours != 0 ? qint64(colours) : qint64(1) << p.bits) * (core ? 3 : 4);
    p.start = std::max<qint64>(p.start, qint32(get32(bytes, 10)));
    return p;
}

// Qt's bitmap reader gives whatever part of a file cut short it could read, and reports no
// error; the rest of the picture is what lay in memory. This tells whether the file ends before
// every pixel its headers promise is in it. Called on an uncompressed file Qt has read.
bool rowsCutShort(const QByteArray& bytes, const PixelLayout& p) {
    if (p.start > bytes.size())
        return true;
    // Rows padded to four bytes. Qt reads 1- and 8-bit rows straight into the picture, so the
    // last row needs no padding there; other depths go through a buffer of a whole padded row,
    // and a last row short of its padding is not shown.
    const qint64 stride = (p.width * p.bits + 31) / 32 * 4;
    const qint64 lastRow = p.bits == 1 || p.bits == 8 ? (p.width * p.bits + 7) / 8 : stride;
    const qint64 available = bytes.size() - p.start;
    return available < lastRow || (available - lastRow) / stride < p.rows - 1;
}

// A run-length stream may pass pixels over (a jump, or a row or the picture ended early), and Qt
// leaves those as whatever lay in memory; so the stream is decoded here, into a picture whose
// every pixel starts at the colour table's first colour. A run or a jump that passes the edge of
// the picture is cut there. Null when the file ends with pixels still to come.
QImage runLengthPicture(const QByteArray& bytes, const PixelLayout& p, const QList<QRgb>& colours) {
    if (p.start > bytes.size() || p.width > std::numeric_limits<int>::max() || p.rows > std::numeric_limits<int>::max())
        return QImage();
    QImage picture(int(p.width), int(p.rows), QImage::Format_Indexed8);
    if (picture.isNull())
        return QImage();
    picture.setColorTable(colours);
    picture.fill(0);
    const bool fourBit = p.compression == kRle4;
    qsizetype at = p.start;
    qint64 x = 0, y = 0;  // y counts the rows as stored: the bottom one first unless top down
    const auto left = [&] { return bytes.size() - at; };
    const auto complete = [&] { return y > p.rows - 1 || (y == p.rows - 1 && x >= p.width); };
    // The i-th pixel from x on in the row, where it lies inside the picture.
    const auto put = [&](qint64 i, uchar index) {
        if (x + i < p.width && y < p.rows)
            picture.scanLine(int(p.topDown ? y : p.rows - 1 - y))[x + i] = index;
    };
    const auto nibble = [&](uchar byte, qint64 i) { return uchar(fourBit ? (i % 2 ? byte & 0x0F : byte >> 4) : byte); };
    while (y < p.rows) {
        if (left() < 2)
            return complete() ? picture : QImage();
        const uchar count = uchar(bytes[at]), code = uchar(bytes[at + 1]);
        at += 2;
        if (count != 0) {  // a run of one colour (two taking turns at four bits a pixel)
            for (qint64 i = 0; i < count; ++i)
                put(i, nibble(code, i));
            x += count;
        } else if (code == 0) {  // end of row
            x = 0;
            ++y;
        } else if (code == 1) {  // end of picture
            return picture;
        } else if (code == 2) {  // a jump right and up
            if (left() < 2)
                return complete() ? picture : QImage();
            x += uchar(bytes[at]);
            y += uchar(bytes[at + 1]);
            at += 2;
        } else {  // `code` pixels given one by one, padded to a 16-bit boundary
            const qint64 given = fourBit ? (code + 1) / 2 : code;
            const qint64 there = std::min<qint64>(given, left());
            const qint64 pixels = std::min<qint64>(code, fourBit ? 2 * there : there);
            for (qint64 i = 0; i < pixels; ++i)
                put(i, nibble(uchar(bytes[at + (fourBit ? i / 2 : i)]), i));
            x += pixels;
            if (there < given)
                return complete() ? picture : QImage();
            at += given + given % 2;
        }
    }
    return picture;
}

}  // namespace

QImage LoadPicture(const QString& path) {
    if (path.isEmpty())
        return QImage();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QImage();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Asked before reading: once the data is read the reader no longer tells the format.
    const bool bitmap = reader.format() == "bmp";
    QImage img;
    if (!reader.read(&img))
        return QImage();
    if (!bitmap)
        return img;
    // Headers we cannot follow: Qt may still make a picture of them, from parts of the file
    // that hold no pixels and with rows of whatever lay in memory. No picture instead.
    const std::optional<PixelLayout> layout = pixelLayout(bytes);
    if (!layout)
        return QImage();
    if (layout->compression == kRle8 || layout->compression == kRle4)
        return runLengthPicture(bytes, *layout, img.colorTable());
    // A picture not read whole is a failed load, not a picture with a part missing.
    if (rowsCutShort(bytes, *layout))
        return QImage();
    return img;
}

QImage withClearKey(const QImage& picture, QRgb key) {
    QImage img = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb rgb = key & RGB_MASK;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & RGB_MASK) == rgb)
                line[x] = 0;
    }
    return img;
}
