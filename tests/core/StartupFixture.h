#pragma once
// What the core's window tests share on top of testsupport::WindowTest: a small installation in
// a temporary folder and helpers that act on a modal dialog once it is up.
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/Globals.h"
#include "core/Registry.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/Startup.h"
#include "core/frmKest.h"
#include "platform/Form.h"
#include "platform/Journal.h"
#include "platform/Program.h"
#include "platform/Screen.h"
#include "support/FakeClock.h"
#include "support/SettingsFolder.h"
#include "support/StartedGlobals.h"
#include "support/TestEnv.h"
#include "support/WindowTest.h"

namespace startuptest {

using testsupport::findForm;
using testsupport::processUntil;
// USERS.DAT and LOG.DAT as the program writes them.
constexpr auto& userRecords = testsupport::usersFile;
constexpr auto& logRecord = testsupport::logFile;

inline const QString kLogHeader = QStringLiteral("Kestrow Readers - Log File\r\n\r\n");

// The installation: settings, users, log and one book.
struct Installation : testsupport::SettingsFolder {
    Installation() {
        global.TrackingOn = 1;
        teacher.Book.setText(QStringLiteral("ONE"));
        teacher.ReadOn = -1;
        writeGlobal();
        writeTeacher();
        dir.write(QStringLiteral("USERS.DAT"), userRecords({QStringLiteral("Ann"), QStringLiteral("Bob"),
                                                            QStringLiteral("Teacher")}));
        dir.write(QStringLiteral("LOG.DAT"), logRecord(kLogHeader));
        dir.write(QStringLiteral("DATA/ONE.DAT"), QByteArray("book"));
    }
};

// The installation with what the word-square programs need too (their sounds, a word list), so
// that each of the three programs starts to its working window in it.
struct ProgramsInstallation : Installation {
    ProgramsInstallation() { testsupport::writeSquareProgramFiles(dir); }
};

// The journal line of a program's working window: the main menu, or the word-square window.
inline QString workingWindowShown(const QString& program) {
    return program == u"Kestrow" ? QStringLiteral("show\tfrmMenu") : QStringLiteral("show\tfrmSquare");
}

// The sample installation for a real program to use and change: the records and stories
// copied, the books, word lists, pictures and sounds linked; the data folder its own.
inline void copySampleInstallation(testsupport::SettingsFolder& to) {
    const QDir from(testsupport::sampleInstallation());
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = from.relativeFilePath(source);
        const QString target = to.dir.file(relative);
        const bool readOnly = relative.contains(u'/') && !relative.startsWith(QStringLiteral("TEXT/"));
        if (QFileInfo(source).isExecutable() && !relative.contains(u'/'))
            continue;  // the programs come through RealProgram
        const bool linked =
            readOnly && ::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
        if (!linked) {
            ASSERT_TRUE(QFile::copy(source, target)) << relative.toStdString();
        }
    }
    to.global = to.storedGlobal();
    to.global.DataFolder.setText(QString());
    to.writeGlobal();
}

using testsupport::closeAllWindows;

// Runs fn on the form once it is up (a modal dialog opened by the code under test); polls
// the event queue, so it works inside the dialog's own loop.
inline void whenShown(const QString& name, std::function<void(Form*)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, name, fn] {
        if (Form* f = findForm(name)) {
            timer->stop();
            timer->deleteLater();
            fn(f);
        }
    });
    timer->start();
}

template <class T>
T* child(Form* f, const char* objectName) {
    return f->findChild<T*>(QString::fromLatin1(objectName));
}

}  // namespace startuptest
