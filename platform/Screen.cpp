#include "platform/Screen.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/X11.h"

namespace screen {
namespace {

struct Override {
    bool on = false;
    int width = 0;
    int height = 0;
    int dpi = 96;
    int depth = 24;
};
Override gOverride;

// Null when the application is not a QGuiApplication (none yet, or a QCoreApplication), so callers
// use their fallbacks instead of asking Qt for a screen.
QScreen* primary() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen()
                                                                        : nullptr;
}

// Example: 96 DPI gives 1440/96 = 15; 120 DPI gives 12. A zero or negative DPI gives 15, and a DPI
// above 2880 would round to 0, so the result is at least 1.
int twipsPerPixelFor(double dpi) {
    if (dpi <= 0)
        return 15;
    return std::max(1, int(std::lround(1440.0 / dpi)));
}

// Families do not change while the program runs; ask fontconfig once.
const QStringList& families() {
    static const QStringList list = QFontDatabase::families();
    return list;
}

// Returns the family as the font database spells it, so the caller gets the installed name and not
// the one asked for.
QString installed(const QString& name) {
    for (const QString& f : families())
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return QString();
}

}  // namespace

int twipsPerPixelX() {
    if (gOverride.on)
        return twipsPerPixelFor(gOverride.dpi);
    QScreen* s = primary();
    return twipsPerPixelFor(s ? s->logicalDotsPerInchX() : 96);
}

int twipsPerPixelY() {
    if (gOverride.on)
        return twipsPerPixelFor(gOverride.dpi);
    QScreen* s = primary();
    return twipsPerPixelFor(s ? s->logicalDotsPerInchY() : 96);
}

int widthPixels() {
    if (gOverride.on)
        return gOverride.width;
    QScreen* s = primary();
    return s ? s->geometry().width() : 640;
}

int heightPixels() {
    if (gOverride.on)
        return gOverride.height;
    QScreen* s = primary();
    return s ? s->geometry().height() : 480;
}

// Example: 1920 pixels at 96 DPI is 1920 × 15 = 28800 twips.
int widthTwips() { return widthPixels() * twipsPerPixelX(); }
int heightTwips() { return heightPixels() * twipsPerPixelY(); }

int colourBits() {
    if (gOverride.on)
        return gOverride.depth;
    QScreen* s = primary();
    return s ? s->depth() : 24;
}

bool arialAvailable() { return !fontFamilyFor(QStringLiteral("Arial")).isEmpty(); }

QString fontFamilyFor(const QString& name) {
    // Without a GUI application there is no font database to ask, so every name counts as missing.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QString();
    const QString exact = installed(name);
    if (!exact.isEmpty())
        return exact;
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        for (const char* standIn : {"Liberation Sans", "Arimo"}) {
            const QString f = installed(QLatin1String(standIn));
            if (!f.isEmpty())
                return f;
        }
    }
    return QString();
}

QString arialFamily() {
    const QString f = fontFamilyFor(QStringLiteral("Arial"));
    return f.isEmpty() ? QStringLiteral("Arial") : f;
}

QString courierFamily() {
    const QString f = fontFamilyFor(QStringLiteral("Courier New"));
    if (!f.isEmpty())
        return f;
    const QString mono = fontFamilyFor(QStringLiteral("Liberation Mono"));
    return mono.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family() : mono;
}

bool windowManagerRuns() {
    if (x11::available())
        return x11::windowManagerRuns();
    const QString platform = QGuiApplication::platformName();
    return !(platform == u"offscreen" || platform == u"minimal" || platform == u"linuxfb" || platform.startsWith(u"eglfs"));
}

// A zero or negative width or height turns the override off; a zero or negative DPI or depth falls
// back to 96 or 24. Example: setOverride(800, 600, 0, 0) gives 800×600 at 96 DPI and 24 bits.
void setOverride(int widthPx, int heightPx, int dpi, int depth) {
    if (widthPx <= 0 || heightPx <= 0) {
        clearOverride();
        return;
    }
    gOverride = Override{true, widthPx, heightPx, dpi > 0 ? dpi : 96, depth > 0 ? depth : 24};
}

void clearOverride() { gOverride = Override{}; }

}  // namespace screen
