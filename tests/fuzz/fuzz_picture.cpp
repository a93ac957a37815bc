// Random bytes as a bitmap file: the loader ends with a picture or with nothing, never crashes or
// hangs, and a picture it gives is the same however often it is loaded (nothing of what lay in
// memory shows in it). The run-length decoder is reached through whole headers: an input that
// starts with "R" is wrapped in the headers of a run-length bitmap (its second byte chooses four
// or eight bits and the order of the rows, the next two the size) and the colour table, the
// rest of it being the stream.
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/LittleEndian.h"
#include "platform/Picture.h"

namespace {

using littleendian::put16;
using littleendian::put32;

struct Wrapped {
    QByteArray file;
    int width = 0, rows = 0, bits = 0;
};

Wrapped wrapped(const QByteArray& input) {
    auto at = [&input](qsizetype i) { return i < input.size() ? uchar(input[i]) : uchar(0); };
    Wrapped w;
    w.bits = at(1) & 1 ? 4 : 8;
    const bool topDown = at(1) & 2;
    w.width = at(2) % 64 + 1;
    w.rows = at(3) % 64 + 1;
    const QByteArray stream = input.mid(4);
    const int colours = 1 << w.bits;
    QByteArray header;
    put32(header, 40);
    put32(header, quint32(w.width));
    put32(header, quint32(topDown ? -w.rows : w.rows));
    put16(header, 1);
    put16(header, quint16(w.bits));
    put32(header, w.bits == 4 ? 2 : 1);
    put32(header, quint32(stream.size()));
    for (int i = 0; i < 4; ++i)
        put32(header, 0);
    QByteArray palette;
    for (int i = 0; i < colours; ++i)
        put32(palette, quint32(i * 0x010305));
    const quint32 pixels = quint32(14 + header.size() + palette.size());
    w.file = "BM";
    put32(w.file, pixels + quint32(stream.size()));
    put32(w.file, 0);
    put32(w.file, pixels);
    w.file += header + palette + stream;
    return w;
}

// The same picture to the bit, the padding at the ends of the rows aside. (QImage's own
// comparison looks the colours up, and a file may hold indices past the end of its colour table.)
bool samePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.format() != b.format() || a.colorTable() != b.colorTable())
        return false;
    const size_t row = size_t((qint64(a.width()) * a.depth() + 7) / 8);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), row) != 0)
            return false;
    return true;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        __builtin_trap();  // the fuzzing machine itself is at fault
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The folder goes when the run ends (libFuzzer ends it through exit).
    static QTemporaryDir folder;
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    Wrapped w;
    if (bytes.startsWith('R')) {
        w = wrapped(bytes);
        bytes = w.file;
    }
    const QString path = folder.filePath(QStringLiteral("PIC.BMP"));
    write(path, bytes);
    const QImage picture = LoadPicture(path);
    if (picture.isNull())
        return 0;
    {
        // A picture of the same size let go just before: what it leaves in memory must not show.
        QImage before(picture.size(), picture.format());
        std::memset(before.bits(), 0xA5, size_t(before.sizeInBytes()));
    }
    if (!samePixels(LoadPicture(path), picture))
        __builtin_trap();
    if (w.width == 0)
        return 0;
    if (picture.size() != QSize(w.width, w.rows) || picture.format() != QImage::Format_Indexed8)
        __builtin_trap();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelIndex(x, y) >= (1 << w.bits))
                __builtin_trap();
    return 0;
}
