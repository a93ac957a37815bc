#include "platform/Printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QtGlobal>
#include <chrono>
#include <cups/cups.h>
#include <future>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "platform/Dialogs.h"
#include "platform/Journal.h"
#include "platform/Screen.h"

// ---- the model ----

void Printer::setScaleMode(int mode) {
    scaleMode_ = mode == Pixels ? Pixels : Twips;
    currentX_ = 0.0;
    currentY_ = 0.0;
}

double Printer::unitsPerPixelX() const { return scaleMode_ == Pixels ? 1.0 : TwipsPerPixelX(); }
double Printer::unitsPerPixelY() const { return scaleMode_ == Pixels ? 1.0 : TwipsPerPixelY(); }
double Printer::toDeviceX(double x) const { return (x - ScaleLeft()) / unitsPerPixelX(); }
double Printer::toDeviceY(double y) const { return (y - ScaleTop()) / unitsPerPixelY(); }

double Printer::ScaleWidth() const { return pageWidthPixels() * unitsPerPixelX(); }
double Printer::ScaleHeight() const { return pageHeightPixels() * unitsPerPixelY(); }
double Printer::TwipsPerPixelX() const { return 1440.0 / dpiX(); }
double Printer::TwipsPerPixelY() const { return 1440.0 / dpiY(); }

void Printer::setFontName(const QString& name) { fontName_ = name; }

void Printer::setFontSize(double points) {
    // The device takes sizes in quarter points; anything below one point is one point.
    fontSize_ = qMax(1.0, qRound(points * 4.0) / 4.0);
}

void Printer::setFace(const QString& name, bool bold) {
    setFontName(name);
    setFontBold(bold);
    setFontItalic(false);
}

void Printer::setFace(const QString& name, bool bold, double points) {
    setFace(name, bold);
    setFontSize(points);
}

QFont Printer::font() const {
    QString family = screen::fontFamilyFor(fontName_);
    if (family.isEmpty())
        family = fontName_;  // fontconfig substitutes what it has
    QFont f(family);
    f.setPointSizeF(fontSize_);
    f.setBold(bold_);
    f.setItalic(italic_);
    return f;
}

double Printer::TextWidth(const QString& text) const {
    const QFontMetricsF fm(font(), measuringDevice());
    return fm.horizontalAdvance(text) * unitsPerPixelX();
}

double Printer::TextHeight(const QString&) const {
    const QFontMetricsF fm(font(), measuringDevice());
    return fm.height() * unitsPerPixelY();
}

void Printer::touchPage() {
    if (pages_ == 0) {
        pages_ = 1;
        startPage();
    }
}

void Printer::Print(const QString& text) {
    touchPage();
    const double lineHeight = TextHeight(text);
    if (pageHasLines_ && toDeviceY(currentY_ + lineHeight) > pageHeightPixels()) {
        NewPage();
    }
    if (!text.isEmpty())
        drawText(toDeviceX(currentX_), toDeviceY(currentY_), text, font());
    pageHasLines_ = true;
    currentX_ = ScaleLeft();
    currentY_ += lineHeight;
}

void Printer::PaintPicture(const QImage& picture, double x, double y, double width, double height) {
    touchPage();
    drawPicture(picture, toDeviceX(x), toDeviceY(y), width / unitsPerPixelX(), height / unitsPerPixelY());
}

void Printer::Line(double x1, double y1, double x2, double y2, const QColor& colour) {
    touchPage();
    drawLine(toDeviceX(x1), toDeviceY(y1), toDeviceX(x2), toDeviceY(y2), colour, drawWidth_);
    currentX_ = x2;
    currentY_ = y2;
}

void Printer::Box(double x, double y, double width, double height, const QColor& colour) {
    box(x, y, width, height, colour, false);
}

void Printer::FilledBox(double x, double y, double width, double height, const QColor& colour) {
    box(x, y, width, height, colour, true);
}

void Printer::box(double x, double y, double width, double height, const QColor& colour, bool filled) {
    touchPage();
    drawBox(toDeviceX(x), toDeviceY(y), width / unitsPerPixelX(), height / unitsPerPixelY(), colour, drawWidth_,
            filled);
    currentX_ = x + width;
    currentY_ = y + height;
}

void Printer::NewPage() {
    touchPage();
    ++pages_;
    startPage();
    pageHasLines_ = false;
    currentX_ = ScaleLeft();
    currentY_ = ScaleTop();
}

bool Printer::EndDoc() {
    const int pages = pages_;
    pages_ = 0;
    pageHasLines_ = false;
    currentX_ = ScaleLeft();
    currentY_ = ScaleTop();
    if (pages == 0)
        return true;  // nothing was drawn: no job
    return finishDocument(pages);
}

// ---- the real device ----

namespace {

using Deadline = std::chrono::steady_clock::time_point;

// The resolution of a job printed to a PDF file.
constexpr int kPdfResolution = 600;

// Under KESTROW_PRINT every job is the folder's next free job-NNN.pdf.
QString nextJobFile(const QString& folder) {
    QDir().mkpath(folder);
    for (int n = 1;; ++n) {
        const QString path = QDir(folder).filePath(QStringLiteral("job-%1.pdf").arg(n, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
}

// A print job journaled; one that failed is told to the user too.
void reportPrint(bool ok, const QString& output, int pages) {
    journal::write(QStringLiteral("print"), {ok ? output : QStringLiteral("failed"), QString::number(pages)});
    if (!ok)
        MsgBox(QStringLiteral("The printer could not print this.") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("Please check that the printer is switched on and ready, then try again."),
               mb::OKOnly | mb::Exclamation, QStringLiteral("Printing"));
}

// What the print server said to the one question a job begins with.
struct ServerAnswer {
    bool answered = false;   // within our limit
    QString queue;           // the job's printer: the default one, else the first; "" for none
    bool accepting = false;  // whether that printer takes jobs now, which Qt never tells
};

// libcups asks this whenever a wait on our connection runs out; 0 gives the wait up.
int beforeDeadline(http_t*, void* deadline) {
    return std::chrono::steady_clock::now() < *static_cast<const Deadline*>(deadline) ? 1 : 0;
}

// The printers on a connection of our own whose every wait ends by the deadline, with the
// user's default among them as libcups takes it for anyone (lpoptions, LPDEST, PRINTER). The
// server answered when it all came before the deadline: a wait given up may have left the
// default out. A server that turns the connection down at once has no printer for us.
ServerAnswer queryServer(const std::string& server, int port, http_encryption_t encryption, Deadline deadline) {
    using namespace std::chrono;
    // Nobody is there to answer a password prompt for this thread: a server that asks gets none.
    cupsSetPasswordCB2([](const char*, http_t*, const char*, const char*, void*) -> const char* { return nullptr; },
                       nullptr);
    ServerAnswer answer;
    const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
    http_t* http = httpConnect2(server.c_str(), port, nullptr, AF_UNSPEC, encryption, 1, int(qMax<qint64>(left, 1)),
                                nullptr);
    if (!http) {
        answer.answered = steady_clock::now() < deadline;
        return answer;
    }
    httpSetTimeout(http, 0.1, beforeDeadline, &deadline);
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    answer.answered = steady_clock::now() < deadline;
    const cups_dest_t* dest = cupsGetDest(nullptr, nullptr, count, dests);
    if (!dest && count > 0)
        dest = dests;
    if (answer.answered && dest) {
        answer.queue = QString::fromLocal8Bit(dest->name);
        if (dest->instance)
            answer.queue += u'/' + QString::fromLocal8Bit(dest->instance);
        const char* accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
        answer.accepting = !accepting || qstrcmp(accepting, "false") != 0;
    }
    cupsFreeDests(count, dests);
    httpClose(http);
    return answer;
}

// The question asked on a thread of its own, so that nothing in libcups (a name lookup, a
// reconnection, its own short waits) can keep this one waiting past our limit. An answer after
// the limit counts for nothing, so none is waited for; the thread's waits end at the limit too,
// and it ends on its own soon after.
ServerAnswer askPrintServer() {
    using namespace std::chrono;
    // libcups keeps these per thread: the one that asks is told them.
    const std::string server = cupsServer();
    const int port = ippPort();
    const http_encryption_t encryption = cupsEncryption();
    const Deadline deadline = steady_clock::now() + milliseconds(kPrintServerWaitMs);
    auto promise = std::make_shared<std::promise<ServerAnswer>>();
    std::future<ServerAnswer> answer = promise->get_future();
    try {
        std::thread([=] { promise->set_value(queryServer(server, port, encryption, deadline)); }).detach();
    } catch (const std::system_error&) {
        return {};
    }
    if (answer.wait_until(deadline) != std::future_status::ready)
        return {};
    return answer.get();
}

class QtPrinter : public Printer {
public:
    QtPrinter() { reset(); }

    bool isAvailable() const override { return !pdfFolder().isEmpty() || printer_; }
    // The printer is taken when the job begins, never ahead: one set up or made the default
    // since the last job is the one this job goes to. Nothing else asks the print server.
    bool beginJob() override {
        reset();
        if (!pdfFolder().isEmpty())
            return true;
        const ServerAnswer answer = askPrintServer();
        if (answer.answered && answer.queue.isEmpty())
            return true;  // no printer, as isAvailable() says
        // Qt's printer for exactly that queue, so that a default changed since cannot send the
        // job elsewhere. Made from a null one, it would ask the server for the default again.
        std::unique_ptr<QPrinter> p;
        if (answer.answered) {
            const QPrinterInfo info = QPrinterInfo::printerInfo(answer.queue);
            if (!info.isNull())
                p = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        }
        if (!p || p->outputFormat() != QPrinter::NativeFormat) {
            reportPrint(false, QString(), 0);  // nothing was drawn
            return false;
        }
        resolution_ = p->resolution();
        printer_ = p.get();
        device_ = std::move(p);
        accepting_ = answer.accepting;
        return true;
    }

protected:
    double dpiX() const override { return resolution_; }
    double dpiY() const override { return resolution_; }
    double pageWidthPixels() const override { return device_->pageLayout().paintRectPixels(resolution_).width(); }
    double pageHeightPixels() const override { return device_->pageLayout().paintRectPixels(resolution_).height(); }
    QPaintDevice* measuringDevice() const override { return device_.get(); }

    void drawText(double x, double y, const QString& text, const QFont& f) override {
        if (!painter_.isActive())
            return;
        painter_.setFont(f);
        painter_.setPen(Qt::black);
        painter_.drawText(QPointF(x, y + QFontMetricsF(f, device_.get()).ascent()), text);
    }
    void drawPicture(const QImage& picture, double x, double y, double w, double h) override {
        if (painter_.isActive() && !picture.isNull())
            painter_.drawImage(QRectF(x, y, w, h), picture);
    }
    void drawLine(double x1, double y1, double x2, double y2, const QColor& c, int width) override {
        if (!painter_.isActive())
            return;
        painter_.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap));
        painter_.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    }
    void drawBox(double x, double y, double w, double h, const QColor& c, int width, bool filled) override {
        if (!painter_.isActive())
            return;
        if (filled) {
            painter_.fillRect(QRectF(x, y, w, h), c);
        } else {
            painter_.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter_.setBrush(Qt::NoBrush);
            painter_.drawRect(QRectF(x, y, w, h));
        }
    }
    void startPage() override {
        if (painter_.isActive()) {
            device_->newPage();
            return;
        }
        if (failed_)
            return;
        if (printer_) {
            output_ = printer_->printerName();
            // A refused job is not sent at all.
            failed_ = !accepting_;
        } else if (!pdfFolder().isEmpty()) {
            output_ = nextJobFile(pdfFolder());
            pdfFile_.setFileName(output_);
            failed_ = !pdfFile_.open(QIODevice::WriteOnly | QIODevice::Truncate);
        } else {
            failed_ = true;  // no job began on a printer
        }
        failed_ = failed_ || !painter_.begin(device_.get());
    }
    bool finishDocument(int pages) override {
        bool ok = painter_.isActive() && !failed_ && painter_.end();
        // Qt hands the job to the print server within end() and keeps its answer to itself; the
        // answer stays libcups' last status on this thread (a queue may refuse since the check).
        if (ok && printer_)
            ok = cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE;
        if (pdfFile_.isOpen()) {
            pdfFile_.close();
            ok = ok && pdfFile_.error() == QFileDevice::NoError;
        }
        const QString output = output_;
        reset();
        reportPrint(ok, output, pages);
        return ok;
    }

private:
    static QString pdfFolder() { return qEnvironmentVariable("KESTROW_PRINT"); }

    // Between jobs the device is a PDF writer: the one KESTROW_PRINT's jobs go through, and one
    // to measure on for anyone who asks outside a job. Making it asks no print server.
    void reset() {
        if (painter_.isActive())
            painter_.end();
        pdfFile_.close();
        auto writer = std::make_unique<QPdfWriter>(&pdfFile_);
        writer->setResolution(kPdfResolution);
        resolution_ = kPdfResolution;
        device_ = std::move(writer);
        printer_ = nullptr;
        accepting_ = false;
        failed_ = false;
    }

    QFile pdfFile_;  // a PDF job's file, which the writer writes into
    std::unique_ptr<QPagedPaintDevice> device_;
    QPrinter* printer_ = nullptr;  // the device, when the job goes to a printer
    double resolution_ = kPdfResolution;
    bool accepting_ = false;
    QPainter painter_;
    QString output_;
    bool failed_ = false;
};

Printer* gPrinter = nullptr;

}  // namespace

Printer& printer() {
    if (gPrinter)
        return *gPrinter;
    // Made once and kept to the end: a QPrinter must not outlive the application object.
    static QtPrinter* real = new QtPrinter;
    return *real;
}

void setPrinter(Printer* p) { gPrinter = p; }

bool printerReady() {
    if (!printer().beginJob())
        return false;  // the device has said why
    if (printer().isAvailable())
        return true;
    MsgBox(QStringLiteral("There is no printer to print on.") + QStringLiteral("\r\n\r\n") +
               QStringLiteral("Please set up a printer on this computer, then try again."),
           mb::OKOnly | mb::Exclamation, QStringLiteral("No printer"));
    return false;
}

QString headerToRightEdge(const Printer& p, const QString& text) {
    QString header = text;
    // A blank measures at least a pixel on any real font; the cap only guards a broken one.
    for (int i = 0; i < 100000; ++i) {
        header.prepend(u' ');
        if (p.TextWidth(header) > p.ScaleWidth())
            break;
    }
    return header.mid(2);
}
