/*
 * Sets up the global test environment and provides the helpers tests build on. SetUp makes a fatal
 * end throw ProgramEnded and installs dialogs with no script. The helpers prepare files in a
 * temporary folder, drive the Qt event loop, close windows between tests, stop helper servers, and
 * read PDFs through poppler tools. They also build and parse the program's USERS.DAT and LOG.DAT
 * byte layouts.
 */
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <memory>

#include "support/SoundFiles.h"

#include "platform/Ansi.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/Program.h"
#include "support/ScriptedDialogs.h"

namespace testsupport {

void SeamsEnvironment::SetUp() {
    // A fatal error inside a test must not end the test program.
    setEndHandler([](int status) { throw ProgramEnded{status}; });
    // A real box would wait for a click that never comes; without a ScopedDialogs a box fails
    // the test instead.
    static ScriptedDialogs unscripted;
    // The dialogs object is static, so the pointer given to setDialogs stays valid for the whole
    // program.
    setDialogs(&unscripted);
}

TempDir::TempDir() { EXPECT_TRUE(dir_.isValid()); }

QString TempDir::file(const QString& relative) const {
    // Example: file("WAVS/YES.WAV") creates <dir>/WAVS, then returns <dir>/WAVS/YES.WAV.
    const QString p = dir_.path() + "/" + relative;
    QDir().mkpath(QFileInfo(p).absolutePath());
    return p;
}

void TempDir::write(const QString& relative, const QByteArray& bytes) const {
    QFile f(file(relative));
    // An ASSERT here returns from write only, not from the calling test. A short write fails the
    // size check below.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << relative.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

void writeSquareProgramFiles(const TempDir& dir) {
    dir.write(QStringLiteral("WORDLIST/_001_030.TXT"),
              "*WORDLIST*\ncat,dog,hen,pig,sun,run,fish,ball,tree,home,stars,happy,night\n*END*\n");
    for (const char* wav : {"YES", "NO", "CHEER", "CLICK"})
        dir.write(QStringLiteral("WAVS/%1.WAV").arg(QLatin1String(wav)), silentWav());
}

// Unlike file, this creates no folders, and a missing file gives empty bytes, the same as an empty
// file.
QByteArray TempDir::read(const QString& relative) const {
    QFile f(dir_.path() + "/" + relative);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void closeAllWindows() {
    // Each round takes a fresh list of top-level widgets, so windows that appear during one round
    // are handled in the next; after three rounds, any left over stay.
    for (int round = 0; round < 3; ++round) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* f = qobject_cast<Form*>(w); f && !f->isUnloaded()) {
                // Unloading may run code that ends the program through the end handler; the
                // exception is swallowed so the cleanup goes on.
                try {
                    f->Unload(unload::FormCode);
                } catch (const ProgramEnded&) {
                }
            }
            w->hide();
            w->deleteLater();
        }
        // Delivers the DeferredDelete events now, so the widgets are gone when the function
        // returns instead of at some later loop pass.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QString sourceDir() {
    const QString s = qEnvironmentVariable("KESTROW_SOURCE");
    // Unset or empty gives ".", the current working directory.
    return s.isEmpty() ? QStringLiteral(".") : s;
}

// Example: "sound" gives "/tmp/kw-sound-XXXXXX", and QTemporaryDir fills in the X's.
QString serverDirPattern(const QString& server) { return QStringLiteral("/tmp/kw-%1-XXXXXX").arg(server); }

void stopServer(QProcess& server) {
    if (server.state() == QProcess::NotRunning)
        return;
    server.terminate();
    // Ten seconds after SIGTERM, then a kill with five more seconds to be reaped.
    if (!server.waitForFinished(10000)) {
        server.kill();
        server.waitForFinished(5000);
    }
}

void settle() {
    // Five rounds, so that events posted while one round is being handled are delivered in the
    // next.
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

bool processUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    // The condition is tested before the clock, so one that already holds returns true even with
    // ms 0. Time is checked only between rounds, so the wait can overshoot by one round.
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void typeKeys(QWidget* w, const QString& text) {
    for (QChar c : text)  // Qt names a letter's key by its capital
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

void onNextModal(std::function<void(QWidget*)> fn) {
    auto* poll = new QTimer;
    // The counter sits in a shared_ptr so that the lambda's copy keeps its count across timeouts:
    // 500 tries at 10 ms each is about five seconds.
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, fn] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            // The timer is stopped before fn runs, so it cannot fire again while fn, which may run
            // a nested event loop, is still going.
            poll->stop();
            poll->deleteLater();
            fn(w);
        } else if (++*tries > 500) {
            poll->stop();
            poll->deleteLater();
            ADD_FAILURE() << "no modal box appeared";
        }
    });
    poll->start(10);
}

Form* findForm(const QString& name) {
    // Keeps the last match in allWidgets' order, not the first.
    Form* found = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* f = qobject_cast<Form*>(w); f && f->formName() == name && !f->isUnloaded() && f->isVisible())
            found = f;
    return found;
}

QByteArray usersFile(const QStringList& names) {
    // leftJustified with truncation makes every record exactly 16 bytes. Example: {"ann","bo"}
    // gives " 2", "ann" and "bo", each padded with spaces to 16, for 48 bytes.
    auto record = [](const QString& t) { return ansi::encode(t).leftJustified(16, ' ', true); };
    QByteArray b = record(QStringLiteral(" %1").arg(names.size()));
    for (const QString& n : names)
        b += record(n);
    return b;
}

namespace {

// What a poppler tool says of the PDF, or a note saying why it could not read it.
QString popplerSays(const QString& tool, const QStringList& args, const QString& pdf) {
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("<%1 is not a readable PDF: %2%3>")
            .arg(pdf, p.errorString(), QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

QString pdfText(const QString& pdf) {
    return popplerSays(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}, pdf);
}

QSizeF pdfPageSize(const QString& pdf) {
    const QString info = popplerSays(QStringLiteral("pdfinfo"), {pdf}, pdf);
    // Example: "Page size:      595.276 x 841.89 pts (A4)" yields QSizeF(595.276, 841.89).
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts"))
                                          .match(info);
    EXPECT_TRUE(m.hasMatch()) << info.toStdString();
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

QByteArray logFile(const QString& text) {
    const QByteArray body = text.toLatin1();
    QByteArray b;
    // The length is stored low byte first. Example: 300 characters give the bytes 0x2C, 0x01; only
    // the low 16 bits of the length are kept.
    b.append(char(body.size() & 0xFF));
    b.append(char((body.size() >> 8) & 0xFF));
    return b + body;
}

QString logFileText(const QByteArray& bytes) {
    if (bytes.size() < 2)
        return {};
    // Reads the same little-endian length back; mid stops at the end of the bytes when fewer than
    // n follow.
    const int n = uint8_t(bytes[0]) | (uint8_t(bytes[1]) << 8);
    return QString::fromLatin1(bytes.mid(2, n));
}

}  // namespace testsupport
