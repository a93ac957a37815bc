#include "platform/Printer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QtGlobal>
#include <memory>

#include "platform/Dialogs.h"
#include "platform/Journal.h"
#include "platform/PrintJob.h"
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

using printjob::Outcome;

// The resolution every job is drawn at.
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

// A print job journaled; one that failed is told to the user too, unless the program is to end
// and nobody is there to read it.
void reportPrint(Outcome outcome, const QString& output, int pages) {
    const bool ok = outcome == Outcome::Done;
    journal::write(QStringLiteral("print"), {ok ? output : QStringLiteral("failed"), QString::number(pages)});
    if (outcome == Outcome::Failed)
        MsgBox(QStringLiteral("The printer could not print this.") + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("Please check that the printer is switched on and ready, then try again."),
               mb::OKOnly | mb::Exclamation, QStringLiteral("Printing"));
}

std::unique_ptr<QPdfWriter> pdfWriter(QIODevice* into) {
    auto writer = std::make_unique<QPdfWriter>(into);
    writer->setResolution(kPdfResolution);
    return writer;
}

class PdfPrinter : public Printer {
public:
    PdfPrinter() { reset(); }

    bool isAvailable() const override { return !pdfFolder().isEmpty() || !queue_.isEmpty(); }
    // The queue is taken when the job begins, never ahead: one set up or made the default since
    // the last job is the one this job goes to, and the job is drawn on its paper.
    bool beginJob() override {
        reset();
        if (!pdfFolder().isEmpty())
            return true;
        const printjob::Question q = printjob::askServer();
        if (q.outcome == Outcome::NoPrinter)
            return true;  // as isAvailable() says
        if (q.outcome != Outcome::Done) {
            reportPrint(q.outcome, QString(), 0);  // nothing was drawn
            return false;
        }
        queue_ = q.queue;
        accepting_ = q.accepting;
        device_ = pdfWriter(&document_);
        device_->setPageLayout(q.page);
        return true;
    }

protected:
    double dpiX() const override { return kPdfResolution; }
    double dpiY() const override { return kPdfResolution; }
    double pageWidthPixels() const override { return device_->pageLayout().paintRectPixels(kPdfResolution).width(); }
    double pageHeightPixels() const override { return device_->pageLayout().paintRectPixels(kPdfResolution).height(); }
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
        if (!queue_.isEmpty()) {
            output_ = queue_;
            // A refused job is not sent at all.
            failed_ = !accepting_ || !document_.open(QIODevice::WriteOnly | QIODevice::Truncate);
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
        if (pdfFile_.isOpen()) {
            pdfFile_.close();
            ok = ok && pdfFile_.error() == QFileDevice::NoError;
        }
        Outcome outcome = ok ? Outcome::Done : Outcome::Failed;
        if (ok && !queue_.isEmpty())
            outcome = printjob::sendJob(queue_, QCoreApplication::applicationName(), document_.data());
        const QString output = output_;
        reset();
        reportPrint(outcome, output, pages);
        return outcome == Outcome::Done;
    }

private:
    static QString pdfFolder() { return qEnvironmentVariable("KESTROW_PRINT"); }

    // Between jobs the device is a PDF writer: the one KESTROW_PRINT's jobs go through, and one
    // to measure on for anyone who asks outside a job. Making it asks no print server.
    void reset() {
        if (painter_.isActive())
            painter_.end();
        pdfFile_.close();
        document_.close();
        document_.setData(QByteArray());
        device_ = pdfWriter(&pdfFile_);
        queue_.clear();
        accepting_ = false;
        failed_ = false;
    }

    QFile pdfFile_;                       // a KESTROW_PRINT job's file
    QBuffer document_;                    // a job for the print server
    std::unique_ptr<QPdfWriter> device_;  // writes into one of the two
    QString queue_;                       // the job goes to this print queue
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
    // Made once and kept to the end: a paint device must not outlive the application object.
    static PdfPrinter* real = new PdfPrinter;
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
