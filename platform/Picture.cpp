#include "platform/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>

#include "platform/LittleEndian.h"

namespace {

using littleendian::get16;
using littleendian::get32;

constexpr qsizetype kFileHeader = 14;
constexpr qsizetype kCoreHeader = 12;  // the oldest form: 16-bit sizes, no compression, 3-byte colours
constexpr qsizetype kInfoHeader = 40;
constexpr quint32 kRle8 = 1, kRle4 = 2, kBitFields = 3;

// Qt decodes a run-length stream up to its end-of-bitmap code or past its last row, and keeps
// what it wrote when the file ends first: the stream is cut when the file ends with pixels still
// to come. Pixels that a jump or an end code passes over are left unwritten in a whole file too.
// Qt decodes into rows of a byte a pixel padded to four, the file's first row last in memory,
// and shortens a run that would pass the end of that row; a run too long for another row goes
// on into the padding and the row before, so the stream is followed as Qt takes it.
bool runLengthCutShort(const QByteArray& bytes, qsizetype at, qint64 width, qint64 rows, bool fourBit) {
    const qint64 stride = (width + 3) / 4 * 4;
    const qint64 end = (rows - 1) * stride + width;
    qint64 x = 0, y = 0;
    const auto left = [&] { return bytes.size() - at; };
    const auto pixelsToCome = [&] { return y < rows - 1 || x < width; };
    const auto room = [&] { return end - ((rows - 1 - y) * stride + x); };
    while (y < rows) {
        if (left() < 2)  // a lone escape byte is an end to Qt, but the pixels after it are missing
            return pixelsToCome();
        const int count = quint8(bytes[at]), code = quint8(bytes[at + 1]);
        at += 2;
        if (count != 0) {  // a run of one colour (two taking turns at four bits a pixel)
            x += std::min<qint64>(count, room());
        } else if (code == 0) {  // end of row
            x = 0;
            ++y;
        } else if (code == 1) {  // end of bitmap
            return false;
        } else if (code == 2) {  // a jump right and up, kept inside the picture
            if (left() < 2)
                return pixelsToCome();
            x = std::min<qint64>(x + quint8(bytes[at]), width - 1);
            y = std::min<qint64>(y + quint8(bytes[at + 1]), rows - 1);
            at += 2;
        } else {  // `code` pixels given one by one, padded to a 16-bit boundary
            const qint64 n = std::min<qint64>(code, room());
            const qint64 given = fourBit ? (n + 1) / 2 : n;
            if (left() < given) {
                x += fourBit ? 2 * left() : left();
                return pixelsToCome();
            }
            at += given + given % 2;
            x += n;
        }
    }
    return false;
}

// Qt's bitmap reader gives whatever part of a file cut short it could read, and reports no
// error; the rest of the picture is what lay in memory. This follows the reader to tell whether
// the file ends before every pixel its headers promise is in it. Called on a file Qt has read.
bool bitmapCutShort(const QByteArray& bytes) {
    if (bytes.size() < kFileHeader + 4)
        return true;
    const qsizetype infoSize = qsizetype(get32(bytes, kFileHeader));
    const bool core = infoSize == kCoreHeader;
    if (!core && infoSize < kInfoHeader)
        return false;  // no header Qt reads: it fails the file itself
    if (bytes.size() < kFileHeader + (core ? kCoreHeader : kInfoHeader))
        return true;
    qint64 width = 0, rows = 0, bits = 0;
    quint32 compression = 0, colours = 0;
    if (core) {
        // Qt takes these sizes as signed too: a negative height is a picture stored top down.
        width = qint16(get16(bytes, 18));
        rows = std::abs(qint16(get16(bytes, 20)));
        bits = get16(bytes, 24);
    } else {
        width = qint32(get32(bytes, 18));
        rows = std::llabs(qint32(get32(bytes, 22)));
        bits = get16(bytes, 28);
        compression = get32(bytes, 30);
        colours = get32(bytes, 46);
    }
    if (width <= 0 || rows <= 0 || bits <= 0)
        return false;  // Qt fails these too

    // The pixels start where the file header says, but Qt never goes back for them: an offset
    // that points into the headers or the colour table (or is negative) means straight after.
    qint64 start = kFileHeader + infoSize;
    if (infoSize == kInfoHeader && compression == kBitFields)
        start += 12;  // the three colour masks
    if (bits <= 8)
        start += (colours != 0 ? qint64(colours) : qint64(1) << bits) * (core ? 3 : 4);
    start = std::max<qint64>(start, qint32(get32(bytes, 10)));
    if (start > bytes.size())
        return true;

    if (compression == kRle8 || compression == kRle4)
        return runLengthCutShort(bytes, start, width, rows, compression == kRle4);
    // Rows padded to four bytes. Qt reads 1- and 8-bit rows straight into the picture, so the
    // last row needs no padding there; other depths go through a buffer of a whole padded row,
    // and a last row short of its padding is not shown.
    const qint64 stride = (width * bits + 31) / 32 * 4;
    const qint64 lastRow = bits == 1 || bits == 8 ? (width * bits + 7) / 8 : stride;
    const qint64 available = bytes.size() - start;
    return available < lastRow || (available - lastRow) / stride < rows - 1;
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
    // A picture not read whole is a failed load, not a picture with a part missing.
    if (!reader.read(&img) || (bitmap && bitmapCutShort(bytes)))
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
