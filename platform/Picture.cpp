#include "platform/Picture.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <cstdlib>

#include "platform/LittleEndian.h"

namespace {

// Qt's bitmap reader gives whatever part of a file cut short it could read, and reports no
// error: the pixel data that the file's headers place must all be in the file.
bool bitmapCutShort(const QByteArray& bytes) {
    using littleendian::get16;
    using littleendian::get32;
    constexpr qsizetype kFileHeader = 14;
    constexpr qsizetype kCoreHeader = 12;  // the oldest form: 16-bit sizes, no compression
    if (bytes.size() < kFileHeader + 4)
        return true;
    const qsizetype infoSize = qsizetype(get32(bytes, kFileHeader));
    const qsizetype needed = kFileHeader + (infoSize == kCoreHeader ? kCoreHeader : std::min<qsizetype>(infoSize, 40));
    if (bytes.size() < needed)
        return true;
    qint64 width = 0, rows = 0, bits = 0, compression = 0, dataSize = 0;
    if (infoSize == kCoreHeader) {
        width = get16(bytes, 18);
        rows = get16(bytes, 20);
        bits = get16(bytes, 24);
    } else if (infoSize >= 16) {
        width = qint32(get32(bytes, 18));
        rows = std::llabs(qint32(get32(bytes, 22)));
        bits = get16(bytes, 28);
        compression = infoSize >= 20 ? get32(bytes, 30) : 0;
        dataSize = infoSize >= 24 ? get32(bytes, 34) : 0;
    } else {
        return false;  // no header Qt reads: it fails the file itself
    }
    const qint64 dataStart = get32(bytes, 10);
    if (dataStart > bytes.size())
        return true;
    const qint64 available = bytes.size() - dataStart;
    // Uncompressed rows (plain, or with colour masks) are padded to four bytes; compressed data
    // has the size its header gives.
    constexpr qint64 kPlain = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kPlain || compression == kBitFields || compression == kAlphaBitFields) {
        const qint64 stride = (width * bits + 31) / 32 * 4;
        return stride > 0 && rows > available / stride;
    }
    return dataSize > available;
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
