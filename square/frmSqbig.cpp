/*
 * Runs the word-square programs. RunSquareProgram sets up the application, registers frmSqbig as
 * the start-up frame and OpenSquareWindow as the main menu, then shows the splash. The frame's
 * load checks the colour depth and opens the yes and no sound players. Outside the teacher edition
 * it also asks the pupil's name and starts a session; in every edition it loads the teacher's
 * settings record into ActiveSettings. Its unload closes help and the players and logs a tracked
 * pupil session. gSquareFrame holds the frame for instance().
 */
#include "square/frmSqbig.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include "core/Activity.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/Startup.h"
#include "core/frmNoData.h"
#include "core/frmSplash.h"
#include "core/frmWarning.h"
#include "platform/Dialogs.h"
#include "platform/Help.h"
#include "platform/Program.h"
#include "platform/QtPlatform.h"
#include "platform/Screen.h"
#include "platform/WaveDevice.h"
#include "square/SquareSettings.h"
#include "square/frmSquare.h"

namespace {
// The QPointer becomes null once the frame is destroyed, so instance() never hands out a deleted
// window.
QPointer<frmSqbig> gSquareFrame;
}

frmSqbig::frmSqbig() : frmKest(QStringLiteral("frmSqbig")) {
    setCaption(QStringLiteral("Tavlorin"));
    // The frame's File menu holds Exit alone.
    mnuFile->removeAction(mnuMenu);
    mnuFile->removeAction(mnuBlank1);
    mnuHelpSearch->setText(QStringLiteral("&Search for help on..."));
    gSquareFrame = this;
}

frmSqbig* frmSqbig::instance() {
    // Returns null before the frame has loaded and after it has been unloaded, even while the
    // object still exists.
    if (gSquareFrame && gSquareFrame->isLoaded() && !gSquareFrame->isUnloaded())
        return gSquareFrame;
    return nullptr;
}

void OpenFramePlayer(WaveDevice& player, const QString& relativeName) {
    // The device is closed first, so a player already open on another sound can be opened on this
    // one.
    player.Command(QStringLiteral("Close"));
    player.DeviceType = QStringLiteral("WaveAudio");
    player.FileName = FindDataFile(relativeName, 1);
    player.Command(QStringLiteral("Open"));
}

void frmSqbig::Form_Load() {
    placeFrame();
    // Either call may leave the frame unloaded, so the load stops here when it has.
    colourCheck();
    if (isUnloaded())
        return;

    gMDIForm = this;
    OpenFramePlayer(*MM_Yes, QStringLiteral("WAVS\\YES.WAV"));
    OpenFramePlayer(*MM_No, QStringLiteral("WAVS\\NO.WAV"));

    // In the teacher edition no name is asked and no session or activity is opened.
    if (!IsTeacherEdition(gEditionName)) {
        // A declined name ends the load at once: no session and no settings.
        if (!askUserName())
            return;
        StartSession();
        // The pupil's one activity is the whole session.
        activity_.emplace(
            [] { gActivityLog = ActivityLine(QStringLiteral("   Word squares"), gSessionStart, SessionClock()); });
    }

    // The pupil edition too uses the teacher's record, whatever UserNameFlags says.
    LoadTeacherSettings(QStringLiteral("TEACHER.DAT"));
    // The active settings start as the saved record.
    ActiveSettings = SavedSettings;
    gSplashDone = 1;
}

void frmSqbig::colourCheck() {
    // Runs only once per frame.
    if (colourChecked_)
        return;
    colourChecked_ = true;
    gColourBits = screen::colourBits();
    // The count is capped at 2147483648 from 31 bits up. 8 bits gives 256, the least count that
    // passes.
    const double colours = gColourBits >= 31 ? 2147483648.0 : double(int64_t(1) << gColourBits);
    if (colours >= 256) {
        // With 256 colours or more, a stored -1 is set to 0 and saved. With fewer, the warning
        // shows only when the setting is 0.
        if (GlobalSettings.NoColourWarning == -1) {
            GlobalSettings.NoColourWarning = 0;
            SaveGlobalSettings(0);
        }
    } else if (GlobalSettings.NoColourWarning == 0) {
        gWarningKind = QStringLiteral("Colour");
        ShowWarningDialog();
    }
}

void frmSqbig::Form_Unload(int& cancel) {
    (void)cancel;
    // The guard makes help, the players and the log be handled once, even if unload is reached
    // twice.
    if (unloaded_)
        return;
    unloaded_ = true;
    Help(SquareHelpFile(), help::Quit, 0);
    MM_Yes->Command(QStringLiteral("Close"));
    MM_No->Command(QStringLiteral("Close"));
    // Logged only outside teacher mode, when the session has text and tracking is 1. The activity
    // is ended first so that its line is in gActivityLog before the log is written.
    if (gSquareMode != squaremode::Teacher && !gSessionText.isEmpty() && GlobalSettings.TrackingOn == 1) {
        if (activity_)
            activity_->end();
        WriteSessionToLog();
    }
    // A start-up splash still up goes with the frame.
    UnloadSplash();
}

QString SquareHelpFile() {
    // Before the word-square window has set it, the edition decides.
    QString name = gHelpFileName;
    if (name.isEmpty())
        name = IsTeacherEdition(gEditionName) ? QStringLiteral("SQTEACH.HLP") : QStringLiteral("SQPUP.HLP");
    return MakeFilePath(gProgramRoot, name);
}

void frmSqbig::mnuHelpContents_Click() { Help(SquareHelpFile(), help::Contents, 0); }

void frmSqbig::mnuHelpSearch_Click() { Help(SquareHelpFile(), help::PartialKey, 0); }

void SetUpSquareProgram(const QString& editionWord) {
    gEditionName = editionWord;
    setAppTitle(QStringLiteral("Tavlorin"));
    // Runs before the splash is shown, so the splash's timer builds this frame.
    registry::setStartupFrameMaker([]() -> Form* { return new frmSqbig; });
    // The frame's first activation shows its one working window.
    registry::setMainMenuOpener([] { OpenSquareWindow(); });
}

int RunSquareProgram(int argc, char** argv, const QString& editionWord) {
    // Follows the reading program's start step for step, with SetUpSquareProgram in place of its
    // window registrations.
    chooseQtPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavlorin"));
    // The program ends through its frame window, never because a window happened to close.
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList args = QApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    SetStartupArguments(QApplication::applicationDirPath(), args.join(u' '));

    SetUpSquareProgram(editionWord);
    installTerminationHandler([](int status) { UnloadFrameAndEnd(status, unload::FormControlMenu); });
    setDisplayLossKeeper(WriteSessionBeforeWindows);

    auto* splash = new frmSplash;
    splash->Show();
    return app.exec();
}
