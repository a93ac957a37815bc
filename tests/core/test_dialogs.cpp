// The shared dialogs: the start-up warning, the file chooser, the data-folder dialog behind
// FindDataFile, and the user name dialog's layout and find mode.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QDir>
#include <QTest>

#include "StartupFixture.h"
#include "core/Password.h"
#include "core/Startup.h"
#include "core/frmGetfile.h"
#include "core/frmNoData.h"
#include "core/frmPass.h"
#include "core/frmUserName.h"
#include "core/frmWarning.h"
#include "platform/Controls.h"
#include "platform/Program.h"
#include "support/Press.h"

using testsupport::click;
using testsupport::doubleClick;

using namespace startuptest;

// Test fixture for the shared dialogs: the temporary installation `inst` is a member, so it is
// built and its files are written before SetUp runs. SetUp then points the program root and the
// data root at that folder and loads its settings into GlobalSettings. The helpers used below
// (journalOf, boxes, clock) come from WindowTest.
class Dialog : public testsupport::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        gProgramRoot = inst.path();
        gDataRoot = inst.path();
        // GlobalSettings starts as a copy of what was written to disk, where TrackingOn is 1.
        // Tests can change the in-memory copy and then compare it with storedGlobal() to tell
        // whether a save happened.
        GlobalSettings = inst.global;
    }
    // USERS.DAT lists Ann, Bob and Teacher, so rows 0, 1 and 2 of the name list stand for these
    // names in the tests below.
    Installation inst;
};

// ---- frmWarning ----

TEST_F(Dialog, ColourWarningText) {
    gWarningKind = QStringLiteral("Colour");
    // Four bits give 2^4 = 16 colours, the figure that the expected text quotes.
    gColourBits = 4;
    auto* w = new frmWarning;
    w->Load();
    EXPECT_EQ(w->Label1->Caption(),
              QStringLiteral("The software includes colour illustrations which are designed for display on a screen "
                             "showing at least 256 colours.  Your present Windows setup allows only 16 colours.\n\n"
                             "You may proceed, but any colour pictures will be of poor quality, and on some systems "
                             "the software may run very slowly.\n\nDo you want to proceed?"));
    EXPECT_EQ(w->Command1->text(), QStringLiteral("Yes - proceed"));
    EXPECT_EQ(w->Command2->text(), QStringLiteral("No - quit"));
    EXPECT_EQ(w->Check3D1->text(), QStringLiteral("  Omit this warning in future."));
    EXPECT_EQ(w->caption(), QStringLiteral("Kestrow Readers"));
}

TEST_F(Dialog, FontWarningText) {
    gWarningKind = QStringLiteral("Font");
    auto* w = new frmWarning;
    w->Load();
    // The font warning quotes no colour count, so gColourBits is not set for this case.
    EXPECT_EQ(w->Label1->Caption(),
              QStringLiteral("This software needs the \"Arial\" font, normally supplied with Windows.  This font "
                             "cannot be found.  Please install it.\n\nWithout it, the software will try to use an "
                             "alternative font, but the results are not guaranteed.\n\nDo you wish to proceed?"));
    EXPECT_EQ(w->Command2->text(), QStringLiteral("No - quit"));
}

TEST_F(Dialog, TickedWarningIsStoredOnProceed) {
    // Each click on the tick box flips it. Ticking it and then proceeding stores -1 in the flag
    // for that warning kind. Two clicks leave it unticked, yet the settings are still written,
    // with both flags at 0.
    struct Case {
        const char* kind;
        int clicks;  // on the tick box, each turning it over
        int16_t colour, font;
    } cases[] = {
        {"Colour", 1, -1, 0},
        {"Colour", 2, 0, 0},  // saved with the warning still on
        {"Font", 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + ", clicks " + std::to_string(c.clicks));
        // Rewrites the settings file and reloads memory from inst.global, so the flags and
        // TrackingOn saved by the previous case do not carry over.
        inst.writeGlobal();
        GlobalSettings = inst.global;
        // The file holds 1, so finding 7 on disk shows that the whole in-memory record was
        // written, not just one flag.
        GlobalSettings.TrackingOn = 7;  // shows that a save happened
        gWarningKind = QString::fromLatin1(c.kind);
        auto* w = new frmWarning;
        w->Load();
        for (int i = 0; i < c.clicks; ++i)
            click(w->Check3D1);
        // An odd number of clicks leaves the box ticked (-1) and an even number leaves it clear: 1
        // click gives -1, 2 clicks give 0.
        EXPECT_EQ(w->Check3D1->Value(), c.clicks % 2 ? -1 : 0);
        click(w->Command1);
        EXPECT_TRUE(w->isUnloaded());
        const GlobalSettingsRecord stored = inst.storedGlobal();
        EXPECT_EQ(stored.TrackingOn, 7);
        EXPECT_EQ(stored.NoColourWarning, c.colour);
        EXPECT_EQ(stored.NoFontWarning, c.font);
    }
}

TEST_F(Dialog, UntouchedWarningSavesNothingAndQuitStoresNothing) {
    gWarningKind = QStringLiteral("Font");
    GlobalSettings.TrackingOn = 7;
    auto* w = new frmWarning;
    w->Load();
    click(w->Command1);
    // Proceeding without touching the box wrote nothing: the file still holds the TrackingOn of 1
    // from the installation.
    EXPECT_EQ(inst.storedGlobal().TrackingOn, 1);

    auto* q = new frmWarning;
    q->Load();
    click(q->Check3D1);
    // Quit must end the program by throwing ProgramEnded. If the click returns instead,
    // ADD_FAILURE reports it.
    try {
        click(q->Command2);
        ADD_FAILURE() << "the program did not end";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    // The box was ticked, but quitting stores no flag.
    EXPECT_EQ(inst.storedGlobal().NoFontWarning, 0);
    // Quitting from the warning unloads no frmKest, so the journal has no unload line for it.
    EXPECT_TRUE(journalOf(QStringLiteral("unload")).filter(QStringLiteral("frmKest")).isEmpty());
}

// ---- frmGetfile ----

class Getfile : public Dialog {
protected:
    void SetUp() override {
        Dialog::SetUp();
        // The files go into a lower-case "wordlist" folder, while gGetfilePath names "\WORDLIST"
        // in Windows form. Listing them therefore relies on a case-insensitive lookup of that
        // path. Under *.TXT, 02HEN.DAT is filtered out.
        for (const char* name : {"02HEN.TXT", "12bear.txt", "01XANT.TXT", "_001_030.TXT", "NOTITLE.TXT", "02HEN.DAT"})
            inst.dir.write(QStringLiteral("wordlist/") + QString::fromLatin1(name), "*WORDLIST*");
        gGetfilePath = gProgramRoot + QStringLiteral("\\WORDLIST");
        gGetfilePattern = QStringLiteral("*.TXT");
    }
    // The request is set before Load because Load reads it and then clears it. "OTHERFILES" adds
    // the "Open some other file ..." row, and "NO" adds no such row.
    frmGetfile* open(const QString& request) {
        gDialogRequest = request;
        auto* d = new frmGetfile;
        d->Load();
        return d;
    }
    // Collects the shown text of every row, top to bottom.
    static QStringList rows(frmGetfile* d) {
        QStringList out;
        for (int i = 0; i < d->list->count(); ++i)
            out << d->list->item(i)->text();
        return out;
    }
};

TEST_F(Getfile, TitledFilesAreListedUnderTheirTitles) {
    frmGetfile* d = open(QStringLiteral("NO"));
    // A row reads number, optional letter, tab, title, except the "_001_030" range row, which has
    // no tab. NOTITLE.TXT appears in neither list. ListedFiles matches the rows index for index.
    EXPECT_EQ(rows(d), (QStringList{QStringLiteral("1X\tThe Ant Hill"), QStringLiteral("2 \tThe Red Hen"),
                                    QStringLiteral("12 \tBear Can't Sleep"), QStringLiteral("Books 1 to 30")}));
    EXPECT_EQ(d->ListedFiles, (QStringList{QStringLiteral("01XANT.TXT"), QStringLiteral("02HEN.TXT"),
                                           QStringLiteral("12bear.txt"), QStringLiteral("_001_030.TXT")}));
    // Cleared on load, so a cancel leaves them empty.
    EXPECT_TRUE(gGetfilePath.isEmpty());
    EXPECT_TRUE(gDialogRequest.isEmpty());
    // In "NO" mode with no word list named, no row starts selected.
    EXPECT_TRUE(d->list->selectedItems().isEmpty());
    EXPECT_EQ(d->caption(), QStringLiteral("Choose a wordlist"));
}

TEST_F(Getfile, TheWordListInUseIsPreselectedAndEnterTakesIt) {
    // "12BEAR" matches "12bear.txt" whatever the case and without the extension. Four titled rows
    // plus the other-file row give a count of 5, with the match at row 2 and the other-file row at
    // row 4.
    gWordListName = QStringLiteral("12BEAR");
    frmGetfile* d = open(QStringLiteral("OTHERFILES"));
    EXPECT_EQ(d->list->count(), 5);
    EXPECT_EQ(d->list->item(4)->text(), QStringLiteral("Open some other file ..."));
    EXPECT_EQ(d->list->currentRow(), 2);
    QTest::keyClick(d->list, Qt::Key_Return);
    EXPECT_TRUE(d->isUnloaded());
    // On a pick, the globals now carry the result: the chosen file name in gGetfilePath and the
    // row text in gDialogRequest.
    EXPECT_EQ(gGetfilePath, QStringLiteral("12bear.txt"));
    EXPECT_EQ(gDialogRequest, QStringLiteral("12 \tBear Can't Sleep"));
}

TEST_F(Getfile, WithoutAMatchTheOtherFileRowIsPreselected) {
    gWordListName = QStringLiteral("99NONE");
    frmGetfile* d = open(QStringLiteral("OTHERFILES"));
    // With no file matching, the last row (the other-file row) is current. Taking it returns the
    // marker "OTHER_FILE".
    EXPECT_EQ(d->list->currentRow(), 4);
    doubleClick(d->list);
    EXPECT_EQ(gGetfilePath, QStringLiteral("OTHER_FILE"));
    EXPECT_EQ(gDialogRequest, QStringLiteral("Open some other file ..."));
}

TEST_F(Getfile, EscAnywhereCancels) {
    for (int target = 0; target < 3; ++target) {
        SCOPED_TRACE(target);
        // The previous cancel cleared the path, so it is set again before each open.
        gGetfilePath = gProgramRoot + QStringLiteral("\\WORDLIST");
        frmGetfile* d = open(QStringLiteral("NO"));
        d->list->setCurrentRow(1);
        // Esc goes in turn to the list, OK and Cancel. Each time it must close the dialog and
        // leave both globals empty, even with a row selected.
        QWidget* w = target == 0 ? static_cast<QWidget*>(d->list)
                   : target == 1 ? static_cast<QWidget*>(d->cmdYes)
                                 : static_cast<QWidget*>(d->cmdNo);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_TRUE(d->isUnloaded());
        EXPECT_TRUE(gGetfilePath.isEmpty());
        EXPECT_TRUE(gDialogRequest.isEmpty());
    }
}

TEST_F(Getfile, NoTitledFilesGiveAnEmptyListAndOKIsACancel) {
    gGetfilePattern = QStringLiteral("*.DAT");
    // With *.DAT, only 02HEN.DAT gets a row. ZZZ.DAT is left out, which shows that untitled files
    // are dropped under any pattern. The path with forward and trailing slashes is also accepted.
    inst.dir.write(QStringLiteral("wordlist/ZZZ.DAT"), "x");
    gGetfilePath = gProgramRoot + QStringLiteral("/wordlist/");
    frmGetfile* d = open(QStringLiteral("NO"));
    EXPECT_EQ(rows(d), QStringList{QStringLiteral("2 \tThe Red Hen")});
    gGetfilePath = inst.path() + QStringLiteral("/missing");
    frmGetfile* empty = open(QStringLiteral("NO"));
    EXPECT_EQ(empty->list->count(), 0);
    // With no rows, OK acts as a cancel and leaves both globals empty.
    click(empty->cmdYes);
    EXPECT_TRUE(gGetfilePath.isEmpty());
    EXPECT_TRUE(gDialogRequest.isEmpty());
    // The first dialog was never closed, so it is unloaded by hand.
    d->Unload();
}

TEST_F(Getfile, ADialogNearTheBottomRightIsPulledBackOnScreen) {
    // 800x600 pixels at 15 twips a pixel is 12000x9000 twips. Expected left is 12000 - 4770 = 7230
    // and top is 9000 - 3810 = 5190. Expected width is 12000*4770/9600 = 5962 and height is
    // 9000*3420/7200 = 4275.
    screen::setOverride(800, 600);
    auto* owner = new Form(QStringLiteral("frmOwner"));
    owner->setGeometry(700, 550, 50, 20);
    owner->show();
    // The owner sits near the bottom right of the screen and is made gMDIForm before the dialog
    // opens.
    gMDIForm = owner;
    frmGetfile* d = open(QStringLiteral("NO"));
    // Within a pixel of the rule.
    EXPECT_NEAR(d->twipsLeft(), 800 * 15 - 4770, 15);
    EXPECT_NEAR(d->twipsTop(), 600 * 15 - 3810, 15);
    EXPECT_NEAR(d->twipsWidth(), 800 * 15 * 4770 / 9600, 15);
    EXPECT_NEAR(d->twipsHeight(), 600 * 15 * 3420 / 7200, 15);
}

// ---- FindDataFile and frmNoData ----

TEST_F(Dialog, FindDataFileTakesTheInstallationFolderFirst) {
    // The same sound exists in both folders, and the installation's copy wins. The lookup matches
    // a backslash, upper-case request against lower-case names and accepts a leading backslash.
    // With 0 as the second argument, a missing file or a folder gives an empty string and raises
    // no message box.
    testsupport::TempDir data;
    gDataRoot = data.path();
    inst.dir.write(QStringLiteral("wavs/click.wav"), "prog");
    data.write(QStringLiteral("WAVS/CLICK.WAV"), "data");
    data.write(QStringLiteral("BMPS/ONE/PIC1.BMP"), "");  // empty counts as present
    EXPECT_EQ(FindDataFile(QStringLiteral("WAVS\\CLICK.WAV"), 0), inst.dir.file(QStringLiteral("wavs/click.wav")));
    EXPECT_EQ(FindDataFile(QStringLiteral("\\BMPS\\one\\pic1.bmp"), 0),
              data.file(QStringLiteral("BMPS/ONE/PIC1.BMP")));
    EXPECT_EQ(FindDataFile(QStringLiteral("WAVS\\NONE.WAV"), 0), QString());
    EXPECT_EQ(FindDataFile(QStringLiteral("WAVS"), 0), QString());  // a folder is no file
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Dialog, FindDataFileAsksUntilFoundAndOffersToKeepTheFolder) {
    testsupport::TempDir cd;
    cd.write(QStringLiteral("WAVS/WDS/CAT.WAV"), "x");
    QStringList texts;
    // Each handler arms the watcher for the next frmNoData before clicking Try again, so the timer
    // is already polling when that dialog opens. The [&] captures are safe because FindDataFile
    // returns before this test does.
    whenShown(QStringLiteral("frmNoData"), [&](Form* f) {
        auto* d = static_cast<frmNoData*>(f);
        texts << d->lblInstr->Caption();
        EXPECT_TRUE(d->cmdQuit->isVisible());
        // Try again with nothing changed: asked once more.
        whenShown(QStringLiteral("frmNoData"), [&](Form* f2) {
            auto* d2 = static_cast<frmNoData*>(f2);
            // Details replaces the short text with the missing file's name and both searched
            // folders. In this fixture both folders are inst.path().
            click(d2->cmdDetails);
            texts << d2->lblInstr->Caption();
            d2->Text1->setText(cd.path());
            whenShown(QStringLiteral("frmNoData"), [&](Form* f3) {
                texts << static_cast<frmNoData*>(f3)->lblInstr->Caption().section(u'\n', 0, 0);
                // The third dialog asks whether to keep the folder that worked. Clicking Yes makes
                // it the data root and saves it as DataFolder.
                click(static_cast<frmNoData*>(f3)->cmdAgain);  // Yes
            });
            click(d2->cmdAgain);
        });
        click(d->cmdAgain);
    });
    const QString found = FindDataFile(QStringLiteral("WAVS\\WDS\\CAT.WAV"), 1);
    EXPECT_EQ(found, cd.file(QStringLiteral("WAVS/WDS/CAT.WAV")));
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Data files needed by this application cannot be found.\n\n")));
    EXPECT_EQ(texts[1], QStringLiteral("The file that cannot be found is\nWAVS\\WDS\\CAT.WAV\n\n"
                                       "The expected location is the data folder\n") +
                            inst.path() + QStringLiteral("\nor the installation folder\n") + inst.path() +
                            QStringLiteral("\n(These may be the same.)\n\nTo try another location (for example if "
                                           "network or CD drive letters have been altered), type it in the box "
                                           "below then click on 'Try again'.  If you are using a CD in drive E: "
                                           "then the path should be E:\\"));
    EXPECT_EQ(texts[2], QStringLiteral("SUCCESS!"));
    EXPECT_EQ(gDataRoot, cd.path());
    EXPECT_EQ(inst.storedGlobal().DataFolder.text(), cd.path());
    EXPECT_EQ(clock.sleepCalls(), 2);
}

// A program folder named in another alphabet: a folder typed inside it is kept relative to it,
// the one form that DataFolder can give back.
TEST_F(Dialog, AFolderInsideAProgramFolderOutside1252IsKeptRelativeToIt) {
    // A program folder whose name uses characters outside code page 1252, with the data folder
    // typed inside it.
    gProgramRoot = inst.dir.file(QStringLiteral("\u0418\u0432\u0430\u043D"));
    QDir().mkpath(gProgramRoot);
    inst.dir.write(QStringLiteral("\u0418\u0432\u0430\u043D/CD/WAVS/CAT.WAV"), "x");
    const QString typed = gProgramRoot + QStringLiteral("/CD");
    int questions = 0;
    // Handles every frmNoData while `watch` lives. The keep-folder question (its button reads
    // "&Yes") is counted and answered Yes. Any other instance gets the typed folder and Try again.
    testsupport::WhenShown watch(QStringLiteral("frmNoData"), [&](Form* f) {
        auto* d = static_cast<frmNoData*>(f);
        if (d->cmdAgain->text() == QStringLiteral("&Yes"))
            ++questions;
        else
            d->Text1->setText(typed);
        click(d->cmdAgain);
    });
    EXPECT_EQ(FindDataFile(QStringLiteral("WAVS\\CAT.WAV"), 1), typed + QStringLiteral("/WAVS/CAT.WAV"));
    EXPECT_EQ(questions, 1);
    // GLOBSET.DAT of that program folder.
    const QByteArray stored = inst.dir.read(QStringLiteral("\u0418\u0432\u0430\u043D/GLOBSET.DAT"));
    // The folder is stored relative to the program folder as "CD", and DataFolderFromStored turns
    // it back into the full typed path.
    EXPECT_EQ(GlobalSettingsRecord::decode(stored).DataFolder.text(), QStringLiteral("CD"));
    EXPECT_EQ(DataFolderFromStored(QStringLiteral("CD")), typed);
    EXPECT_TRUE(boxes.calls().empty());
}

TEST_F(Dialog, RetryPauseEndsAtTheSecondButOne) {
    // At 10:00:00.400 the pause is 0.6 s, ending at 10:00:01. At .600 it is 1.4 s, ending at
    // 10:00:02.
    clock.setNow(QDateTime(QDate(2024, 3, 4), QTime(10, 0, 0, 400)));
    double before = clock.elapsed();
    RetryPause();
    EXPECT_NEAR(clock.elapsed() - before, 0.6, 0.01);
    clock.setNow(QDateTime(QDate(2024, 3, 4), QTime(10, 0, 0, 600)));
    before = clock.elapsed();
    RetryPause();
    EXPECT_NEAR(clock.elapsed() - before, 1.4, 0.01);
    // Just after midnight there is no pause.
    clock.setNow(QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1)));
    before = clock.elapsed();
    RetryPause();
    EXPECT_EQ(clock.elapsed(), before);
}

// ---- frmUserName ----

// The dialog is sized from the screen and scales by the smaller ratio, so on a wide screen
// (or a tall one) every control stays inside the window.
TEST_F(Dialog, UserNameDialogFitsAnyScreenShape) {
    // At 640x480 the size works out to exactly 5310x4110 twips (9600*5310/9600 by 7200*4110/7200).
    // At 2560x1080 it is 21240x9247 twips.
    gDialogRequest = QStringLiteral("What\r\nis your name?");
    for (QSize px : {QSize(640, 480), QSize(1920, 1080), QSize(2560, 1080), QSize(1024, 1280)}) {
        SCOPED_TRACE(px.width());
        screen::setOverride(px.width(), px.height());
        auto* d = new frmUserName;
        d->Load();
        EXPECT_NEAR(d->twipsWidth(), px.width() * 15 * 5310 / 9600, 15);
        EXPECT_NEAR(d->twipsHeight(), px.height() * 15 * 4110 / 7200, 15);
        const QRect inside = d->rect();
        for (QWidget* c : {static_cast<QWidget*>(d->Label1), static_cast<QWidget*>(d->Label2),
                           static_cast<QWidget*>(d->listnames), static_cast<QWidget*>(d->cmdOK)})
            EXPECT_TRUE(inside.contains(c->geometry())) << c->objectName().toStdString();
        // The smaller ratio sets the font size. For 2560x1080 that is min(4.0, 2.25) = 2.25,
        // giving 18*2.25 = 40.5 points.
        const double s = std::min(d->twipsWidth() / 5310.0, d->twipsHeight() / 4110.0);
        EXPECT_NEAR(d->listnames->font().pointSizeF(), 18 * s, 0.01);
        d->Unload();
    }
}

TEST_F(Dialog, FindModeHasNoWayOutButAName) {
    gDialogRequest = QStringLiteral("Find which name?");
    gUserName = QStringLiteral("Bob");
    auto* d = new frmUserName;
    d->Load();
    // In find mode the second label is hidden.
    EXPECT_FALSE(d->Label2->isVisibleTo(d));
    // F3 and Esc leave the dialog open, so only picking a name closes it.
    QTest::keyClick(d->listnames, Qt::Key_F3);
    QTest::keyClick(d->listnames, Qt::Key_Escape);
    EXPECT_FALSE(d->isUnloaded());
    // "Teacher" needs no password here; a double click is click and OK.
    GlobalSettings.Password.setText(QStringLiteral("XXXXXXXX"));
    d->listnames->setCurrentRow(2);
    doubleClick(d->listnames);
    EXPECT_TRUE(d->isUnloaded());
    EXPECT_EQ(gUserName, QStringLiteral("Teacher"));
}

TEST_F(Dialog, FindModeWithNoNamesLetsEscOut) {
    // An empty USERS.DAT, so the list has no rows.
    inst.dir.write(QStringLiteral("USERS.DAT"), userRecords({}));
    gDialogRequest = QStringLiteral("Find which name?");
    gUserName = QStringLiteral("Bob");
    auto* d = new frmUserName;
    d->Load();
    EXPECT_EQ(d->listnames->count(), 0);
    QTest::keyClick(d->listnames, Qt::Key_Return);  // no OK without a name
    EXPECT_FALSE(d->isUnloaded());
    QTest::keyClick(d->listnames, Qt::Key_Escape);
    EXPECT_TRUE(d->isUnloaded());
    // Esc clears the "Bob" set before loading, so the caller gets no name.
    EXPECT_TRUE(gUserName.isEmpty());
}

// Keys alone pick a name: the first key on a list with nothing chosen takes its first (or last)
// row, also when it holds one name, and Enter confirms it.
TEST_F(Dialog, TheKeyboardAlonePicksAName) {
    struct Case {
        QStringList names;
        QList<Qt::Key> keys;
        const char* picked;
    };
    // Up and Home also land on the first row and End on the last. Each case rewrites USERS.DAT
    // first.
    const Case cases[] = {
        {{"Ann", "Bob", "Teacher"}, {Qt::Key_Down, Qt::Key_Return}, "Ann"},
        {{"Ann", "Bob", "Teacher"}, {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "Bob"},
        {{"Ann", "Bob", "Teacher"}, {Qt::Key_Home, Qt::Key_Return}, "Ann"},
        {{"Ann", "Bob", "Teacher"}, {Qt::Key_Up, Qt::Key_Return}, "Ann"},
        {{"Ann", "Bob", "Zed"}, {Qt::Key_End, Qt::Key_Return}, "Zed"},
        {{"Ann"}, {Qt::Key_Down, Qt::Key_Return}, "Ann"},
        {{"Ann"}, {Qt::Key_End, Qt::Key_Return}, "Ann"},
    };
    for (const Case& c : cases) {
        inst.dir.write(QStringLiteral("USERS.DAT"), userRecords(c.names));
        gDialogRequest = QStringLiteral("What\r\nis your name?");
        // "Unknown" is not in any list, so a match in the check below proves a name was taken.
        gUserName = QStringLiteral("Unknown");
        auto* d = new frmUserName;
        // Show rather than Load, so that a focus widget exists to receive the keys.
        d->Show();
        QPointer<frmUserName> alive(d);
        for (Qt::Key k : c.keys) {
            // Keys go to whatever has focus, or to the dialog itself if nothing does.
            QWidget* to = d->focusWidget() ? d->focusWidget() : d;
            QTest::keyClick(to, k);
            // Stops once the dialog is deleted or unloaded, so no key reaches a destroyed widget.
            if (!alive || d->isUnloaded())
                break;
        }
        EXPECT_TRUE(!alive || d->isUnloaded()) << c.picked;
        EXPECT_EQ(gUserName, QString::fromLatin1(c.picked));
        // Closes a dialog that stayed open, so the next case starts with a fresh one.
        if (alive && !d->isUnloaded())
            d->Unload();
    }
}

// A caller that lets Esc cancel gets no name back, also with names listed.
TEST_F(Dialog, EscCancelsWhereTheCallerLetsIt) {
    gDialogRequest = QStringLiteral("Open settings for...");
    gUserName = QStringLiteral("Bob");
    // The constructor argument `true` lets Esc cancel here. Down first selects a name, yet Esc
    // still returns an empty gUserName.
    auto* d = new frmUserName(true);
    d->Load();
    ASSERT_GT(d->listnames->count(), 0);
    QTest::keyClick(d->listnames, Qt::Key_Down);
    QTest::keyClick(d->listnames, Qt::Key_Escape);
    EXPECT_TRUE(d->isUnloaded());
    EXPECT_TRUE(gUserName.isEmpty());
}

TEST_F(Dialog, EnterTakesTheClickedName) {
    gDialogRequest = QStringLiteral("What\r\nis your name?");
    auto* d = new frmUserName;
    d->Load();
    // No row is current after Load, so Enter does nothing.
    QTest::keyClick(d->listnames, Qt::Key_Return);
    EXPECT_FALSE(d->isUnloaded());  // no name clicked yet
    d->listnames->setCurrentRow(1);
    QTest::keyClick(d->listnames, Qt::Key_Return);
    EXPECT_TRUE(d->isUnloaded());
    EXPECT_EQ(gUserName, QStringLiteral("Bob"));
}

// Enter on the list is OK once: after a cancelled or wrong password the dialog stays, and the
// key that the list leaves alone must not come round to the form and ask again.
TEST_F(Dialog, EnterOnTeacherAsksThePasswordOnce) {
    // Teacher (row 2) is given a password, so taking that row opens frmPass.
    GlobalSettings.Password.setText(ScramblePassword(QStringLiteral("OWL"), 8));
    gDialogRequest = QStringLiteral("What\r\nis your name?");
    auto* d = new frmUserName;
    d->Load();
    d->listnames->setCurrentRow(2);
    int asked = 0;
    // Every password dialog that comes is counted and cancelled.
    QTimer watch;
    watch.setInterval(5);
    // `last` makes the same instance count once over many polls, while a new instance counts
    // again. The timer lives on the stack and stops when the test ends.
    QPointer<Form> last;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        Form* p = findForm(QStringLiteral("frmPass"));
        if (p && p != last) {
            last = p;
            ++asked;
            click(static_cast<frmPass*>(p)->cmdAbort);
        }
    });
    watch.start();
    QTest::keyClick(d->listnames, Qt::Key_Return);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(d->isUnloaded());
    // Cancelling the password keeps the dialog open, yet gUserName still reads "Teacher".
    EXPECT_EQ(gUserName, QStringLiteral("Teacher"));
}
