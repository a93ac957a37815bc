// The main menu window: its buttons per the settings, the first-load checks, the repair of a
// missing book, the layout at two scales, the activity and teacher roads, Exit, help and About.
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <iterator>
#include <stdexcept>

#include "MenuFixture.h"
#include "core/Catalogue.h"
#include "core/Password.h"
#include "core/frmPass.h"
#include "core/frmSplash.h"
#include "core/frmWarning.h"
#include "menu/ButtonArt.h"
#include "menu/MenuRules.h"
#include "platform/Boxes.h"
#include "platform/Controls.h"
#include "platform/GraphicalButton.h"
#include "platform/Help.h"
#include "support/Press.h"

using testsupport::choose;
using testsupport::click;

using menutest::MenuTest;
using menutest::processUntil;
using menutest::settle;
using menutest::WhenShown;

namespace {

// Answers every start-up warning with "Yes - proceed" and remembers what it said.
struct WarningAnswerer {
    // Holds the gWarningKind value read at the moment each warning appeared, in the order they
    // appeared.
    QStringList kinds;
    QStringList texts;
    // Members are built in declaration order, so both lists exist before this watcher can fire.
    // The watcher records the label and then clicks Command1 to proceed, so start-up never stops
    // at a modal warning.
    WhenShown watcher{QStringLiteral("frmWarning"), [this](Form* f) {
                          auto* w = static_cast<frmWarning*>(f);
                          kinds << gWarningKind;
                          texts << w->Label1->text();
                          click(w->Command1);
                      }};
};

// Lists the eight buttons that carry a strip picture. cmdTeacher is left out and is checked apart
// from these.
QList<GraphicalButton*> pictureButtons(frmMenu* m) {
    return {m->cmdRead, m->cmdWrite, m->cmdBook, m->cmdExit, m->cmdSlide, m->cmdHangman, m->cmdClozeChoose,
            m->cmdClozeType};
}

}  // namespace

// ---- buttons and pictures ----

TEST_F(MenuTest, ButtonsFollowTheSettingsWithTheirPictures) {
    struct Case {
        const char* what;
        void (*set)(ActivitySettingsRecord&);
    } cases[] = {
        {"everything on", [](ActivitySettingsRecord&) {}},
        {"everything off",
         [](ActivitySettingsRecord& s) {
             // "Everything off" zeroes the flags and sets SlideFlags and ClozeChoose to values.
             // Whether each button ends up off is decided by menurules::buttonState, which the
             // loop below asks.
             s.ReadOn = s.WriteOn = s.TreasureOn = s.ClozeTypeOn = s.BookChoice = 0;
             s.SlideFlags = 2;
             s.ClozeChoose = 4;
         }},
        {"read and book choice 2 only",
         [](ActivitySettingsRecord& s) {
             s.WriteOn = s.TreasureOn = s.ClozeTypeOn = 0;
             s.SlideFlags = 0;
             s.ClozeChoose = 3;
             s.BookChoice = 2;
         }},
    };
    WarningAnswerer warnings;
    for (const Case& c : cases) {
        // Each case starts again from all-on, so one case's changes never carry into the next.
        ActiveSettings = menutest::allOn();
        c.set(ActiveSettings);
        frmMenu* m = openMenu();
        const QImage& strip = m->PicclipBig;  // scale 1
        using menurules::MenuButton;
        const std::pair<GraphicalButton*, MenuButton> rows[] = {
            {m->cmdRead, MenuButton::Read},           {m->cmdWrite, MenuButton::Write},
            {m->cmdHangman, MenuButton::Treasure},    {m->cmdSlide, MenuButton::Slide},
            {m->cmdClozeType, MenuButton::ClozeType}, {m->cmdClozeChoose, MenuButton::ClozeChoose},
            {m->cmdBook, MenuButton::NewBook}};
        for (auto [button, which] : rows) {
            // The expected state comes from the menu rules rather than fixed values. The test
            // therefore checks that the window follows menurules::buttonState, both the enabled
            // flag and the strip cell, for every case.
            const auto st = menurules::buttonState(which, ActiveSettings);
            EXPECT_EQ(button->isEnabled(), st.enabled) << c.what << ": " << button->text().toStdString();
            EXPECT_EQ(button->picture(), buttonart::stripCell(strip, st.cell))
                << c.what << ": " << button->text().toStdString();
            // A disabled button still stays visible.
            EXPECT_TRUE(button->isVisible()) << c.what;
        }
        EXPECT_TRUE(m->cmdExit->isEnabled());
        EXPECT_EQ(m->cmdExit->picture(), buttonart::stripCell(strip, buttonart::cell::Exit));
        EXPECT_TRUE(m->cmdTeacher->isEnabled());
        EXPECT_TRUE(m->cmdTeacher->isVisible());
        // Unload and settle before the next case, so the next openMenu builds a fresh window.
        m->Unload();
        settle();
    }
    EXPECT_TRUE(warnings.kinds.isEmpty());
}

TEST_F(MenuTest, PicturesComeFromTheInstallationAndAreDrawnWhenMissing) {
    // No BMPS folder: the strips are drawn in memory.
    frmMenu* drawn = openMenu();
    EXPECT_EQ(drawn->PicclipBig, buttonart::menuStrip(buttonart::BigCell));
    EXPECT_EQ(drawn->PicClipSmall, buttonart::menuStrip(buttonart::SmallCell));
    drawn->Unload();
    settle();

    // A strip in the installation (found without regard to case) is the one used.
    QImage own = buttonart::menuStrip(buttonart::BigCell).convertToFormat(QImage::Format_RGB32);
    // A solid red strip makes any pixel that comes from the file easy to tell apart from the drawn
    // strips.
    own.fill(Qt::red);
    // The lower-case folder name checks that the strip is found without regard to case.
    ASSERT_TRUE(buttonart::saveBmp(own, dir.file(QStringLiteral("bmps/Menu64.bmp"))));
    frmMenu* m = openMenu();
    // OR-ing in 0xff000000 forces full alpha, so only the colour is compared.
    EXPECT_EQ(m->cmdRead->picture().pixel(5, 5) | 0xff000000u, qRgb(255, 0, 0));
    // A file of the wrong size is not taken for the strip.
    m->Unload();
    settle();
    // A 100 x 100 crop has the wrong size, so the drawn strip must be used again.
    ASSERT_TRUE(buttonart::saveBmp(own.copy(0, 0, 100, 100), dir.file(QStringLiteral("bmps/Menu64.bmp"))));
    frmMenu* again = openMenu();
    EXPECT_EQ(again->PicclipBig, buttonart::menuStrip(buttonart::BigCell));
}

// A picture file cut short is no picture: the menu paints, at both strip sizes, what it paints
// when the files are missing, not the part of each file that is there.
TEST_F(MenuTest, CutPictureFilesAreTakenForMissingOnes) {
    const QSize sizes[] = {testsupport::kDesignSize, QSize(560, 387)};  // the big strip, the small one
    QList<QImage> withoutFiles;
    for (QSize size : sizes) {
        frmMenu* m = openMenu(size);
        // The pictures painted with no files are grabbed first, one per size, as the reference.
        withoutFiles << m->grab().toImage();
        m->Unload();
        settle();
    }
    QStringList written;
    ASSERT_TRUE(buttonart::writeMenuPictures(dir.path(), &written));
    ASSERT_EQ(written.size(), 4);
    for (const QString& path : written) {
        const QByteArray whole = testsupport::readFile(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each file is cut to the first half of its bytes, rounded down. For example, a 1001-byte
        // file keeps 500 bytes.
        ASSERT_EQ(file.write(whole.left(whole.size() / 2)), whole.size() / 2);
    }
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        frmMenu* m = openMenu(sizes[i]);
        EXPECT_TRUE(m->grab().toImage() == withoutFiles[i]) << "painted otherwise at " << sizes[i].width() << " wide";
        m->Unload();
        settle();
    }
}

TEST_F(MenuTest, ADisabledButtonIgnoresClicksAndItsAccessKey) {
    std::vector<int> opened;
    // The opener records each activity instead of opening it, so the test can see whether any
    // click got through.
    registry::setActivityOpener([&opened](int a) { opened.push_back(a); });
    ActiveSettings.ReadOn = 0;
    frmMenu* m = openMenu();
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    // Both the mouse click and Alt+R go to the disabled Read button.
    QTest::mouseClick(m->cmdRead, Qt::LeftButton);
    QTest::keyClick(m, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(250);  // an access key clicks the button after a short animation
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(m->isUnloaded());

    // The enabled Write button answers its access key.
    QTest::keyClick(m, Qt::Key_W, Qt::AltModifier);
    // The access key clicks after a delay, so the events are processed until something opens,
    // rather than checked straight away.
    EXPECT_TRUE(processUntil([&opened] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<int>{activity::Writing});
}

// ---- the activities ----

TEST_F(MenuTest, ActivityButtonsSetTheActivityAndCaptionThenOpenIt) {
    struct Case {
        // Each case names its button through a pointer to member, so the same case list works on
        // each new menu.
        GraphicalButton* frmMenu::*button;
        int activity;
        const char* caption;
    } cases[] = {{&frmMenu::cmdRead, activity::Reading, "Kestrow Reading"},
                 {&frmMenu::cmdWrite, activity::Writing, "Kestrow Writing"},
                 {&frmMenu::cmdClozeType, activity::ClozeType, "Kestrow Cloze"},
                 {&frmMenu::cmdClozeChoose, activity::ClozeClick, "Kestrow Cloze"},
                 {&frmMenu::cmdHangman, activity::TreasureRequested, "Kestrow Treasure"},
                 {&frmMenu::cmdSlide, activity::Slide, "Kestrow Slide"}};
    frmKest* frame = openFrame();
    for (const Case& c : cases) {
        frmMenu* m = shownMenu();
        ASSERT_NE(m, nullptr);
        bool menuGoneWhenOpened = false;
        int pointerWhenOpened = -1;
        int opened = 0;
        // The opener takes note of the state at the moment it runs: by then the menu must already
        // be unloaded and the pointer must show the hourglass.
        registry::setActivityOpener([&](int a) {
            opened = a;
            menuGoneWhenOpened = m->isUnloaded();
            pointerWhenOpened = mouse::pointer();
        });
        QTest::mouseClick(m->*c.button, Qt::LeftButton);
        settle();
        EXPECT_EQ(gActivity, c.activity) << c.caption;
        EXPECT_EQ(opened, c.activity) << c.caption;
        EXPECT_TRUE(menuGoneWhenOpened) << c.caption;
        EXPECT_EQ(pointerWhenOpened, mouse::Hourglass) << c.caption;
        // Both cloze buttons set the same frame caption.
        EXPECT_EQ(frame->caption(), QString::fromLatin1(c.caption));
        EXPECT_EQ(shownMenu(), nullptr);
        registry::showMainMenu();  // as the activity's window does when it closes
        settle();
    }
}

// An activity whose window is not part of the program yet leaves the menu as it is: no empty
// frame, no caption of an activity that never comes.
TEST_F(MenuTest, AnActivityWithoutAWindowDoesNothing) {
    std::vector<int> opened;
    registry::setActivityOpener([&opened](int a) { opened.push_back(a); });
    // Only activity 1 passes the window check, so the Hangman and Slide clicks must change
    // nothing.
    registry::setActivityWindows([](int a) { return a == 1; });
    frmKest* frame = openFrame();
    frmMenu* m = shownMenu();
    ASSERT_NE(m, nullptr);
    // gActivity is cleared first, so any change made by a click would show.
    gActivity = activity::None;
    QTest::mouseClick(m->cmdHangman, Qt::LeftButton);
    QTest::mouseClick(m->cmdSlide, Qt::LeftButton);
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(shownMenu(), m);
    EXPECT_EQ(gActivity, activity::None);
    EXPECT_EQ(frame->caption(), QStringLiteral("Kestrow Menu"));
    EXPECT_EQ(mouse::pointer(), mouse::Default);
    QTest::mouseClick(m->cmdRead, Qt::LeftButton);
    settle();
    EXPECT_EQ(opened, std::vector<int>{activity::Reading});
    // An empty function replaces the window check set above.
    registry::setActivityWindows({});
}

TEST_F(MenuTest, AFailingActivityWindowIsIgnoredOnlyWhereThatIsTheRule) {
    // Every activity opener throws here. The menu swallows the error for the cloze, treasure and
    // slide buttons, and lets it through for Read.
    registry::setActivityOpener([](int) { throw std::runtime_error("window failed"); });
    frmMenu* m = openMenu();
    EXPECT_NO_THROW(click(m->cmdClozeType));
    // The menu is unloaded before the opener runs, so it stays gone even though the window failed.
    EXPECT_TRUE(m->isUnloaded());
    settle();
    for (auto button : {&frmMenu::cmdClozeChoose, &frmMenu::cmdHangman, &frmMenu::cmdSlide}) {
        frmMenu* again = openMenu();
        EXPECT_NO_THROW(click(again->*button));
        settle();
    }
    frmMenu* reading = openMenu();
    EXPECT_THROW(click(reading->cmdRead), std::runtime_error);
}

// ---- first-load checks ----

TEST_F(MenuTest, ColourWarningPerDepthAndSettings) {
    struct Case {
        int depth;
        int16_t suppress;
        bool warned;
        int16_t storedAfter;
        bool fileWritten;
    } cases[] = {
        {4, 0, true, 0, false},
        {4, -1, false, -1, false},
        {4, 1, false, 1, false},
        {8, 0, false, 0, false},
        {24, -1, false, 0, true},  // reset, so the warning can come back on a poorer display
        {24, 1, false, 1, false},
    };
    for (const Case& c : cases) {
        // Each case starts from closed windows and reset state, with its own screen depth.
        closeAllWindowsAndReset();
        screen::setOverride(800, 600, 96, c.depth);
        global.NoColourWarning = c.suppress;
        // The setting is written to GLOBSET.DAT and also copied into memory, so the file and
        // GlobalSettings agree before the menu loads.
        writeGlobal();
        GlobalSettings = global;
        const QByteArray before = dir.read(QStringLiteral("GLOBSET.DAT"));
        // Zero marks the first-load checks as not yet done. After the load they must read -1.
        gStartChecksDone = 0;
        WarningAnswerer warnings;
        frmMenu* m = openMenu();
        EXPECT_EQ(gColourBits, c.depth);
        EXPECT_EQ(gStartChecksDone, -1);
        EXPECT_EQ(warnings.kinds.size(), c.warned ? 1 : 0) << c.depth << " bits, " << c.suppress;
        if (c.warned) {
            EXPECT_EQ(warnings.kinds.value(0), QStringLiteral("Colour"));
            EXPECT_TRUE(warnings.texts.value(0).contains(QStringLiteral("allows only 16 colours.")))
                << warnings.texts.value(0).toStdString();
        }
        EXPECT_EQ(GlobalSettings.NoColourWarning, c.storedAfter) << c.depth << " bits, " << c.suppress;
        const QByteArray after = dir.read(QStringLiteral("GLOBSET.DAT"));
        // GLOBSET.DAT is rewritten only when the stored value changes, which happens only in the
        // 24-bit, -1 case.
        EXPECT_EQ(after != before, c.fileWritten) << c.depth << " bits, " << c.suppress;
        // Decoding the file checks that the value on disk matches the value in memory.
        EXPECT_EQ(GlobalSettingsRecord::decode(after).NoColourWarning, c.storedAfter);
        EXPECT_FALSE(m->isUnloaded());
    }
}

TEST_F(MenuTest, NoFontWarningWhereArialOrItsStandInIsThere) {
    ASSERT_TRUE(screen::arialAvailable()) << "the test machine lacks Liberation Sans";
    gStartChecksDone = 0;
    WarningAnswerer warnings;
    openMenu();
    EXPECT_TRUE(warnings.kinds.isEmpty());
}

TEST_F(MenuTest, TheChecksRunOnTheFirstLoadOnly) {
    screen::setOverride(800, 600, 96, 4);
    gStartChecksDone = 0;
    WarningAnswerer warnings;
    frmMenu* first = openMenu();
    EXPECT_EQ(warnings.kinds.size(), 1);
    first->Unload();
    settle();
    // Clearing the suppress flag leaves gStartChecksDone as the only thing that can stop a second
    // warning.
    GlobalSettings.NoColourWarning = 0;
    openMenu();
    EXPECT_EQ(warnings.kinds.size(), 1);
}

// ---- the missing book ----

TEST_F(MenuTest, AMissingBookIsReplacedByTheFirstAndSavedForEveryone) {
    gBookCode = QStringLiteral("GONE");
    ActiveSettings.Book.setText(gBookCode);
    frmMenu* m = openMenu();
    EXPECT_EQ(gBookCode, QStringLiteral("01PIP"));
    // The stored Book field is padded with spaces to 8 characters: "01PIP" plus three spaces.
    EXPECT_EQ(ActiveSettings.Book.rawText(), QStringLiteral("01PIP   "));
    // The repaired book is saved to both SavedSettings and TEACHER.DAT, so the menu does not hit
    // the missing book again on the next load.
    EXPECT_EQ(SavedSettings, ActiveSettings);
    EXPECT_EQ(stored(QStringLiteral("TEACHER.DAT")), ActiveSettings);
    EXPECT_EQ(gBookTitle, GetBookTitle(QStringLiteral("01PIP")));
    // The caption is the code's first two characters, two spaces, then the book title.
    EXPECT_EQ(m->caption(), QStringLiteral("01  Pip the Pup"));
}

TEST_F(MenuTest, AnEmptyBookFileIsRepairedToo) {
    // A zero-length book file counts as missing, just like a file that is absent.
    dir.write(QStringLiteral("DATA/02HEN.DAT"), QByteArray());
    gBookCode = QStringLiteral("02HEN");
    openMenu();
    EXPECT_EQ(gBookCode, QStringLiteral("01PIP"));
    EXPECT_EQ(stored(QStringLiteral("TEACHER.DAT")).Book.text(), QStringLiteral("01PIP"));
}

// The repair must not choose the broken book again, nor one whose stem the Book field (8
// characters, one Windows-1252 byte each) cannot hold: it takes the first book that reads.
TEST_F(MenuTest, TheRepairTakesTheFirstBookThatReadsAndFitsTheSetting) {
    // 01PIP is emptied, 01LONGSTEM has ten characters, and the third stem holds a character
    // outside Windows-1252. Walking gBookFiles in order therefore rejects the first three and
    // settles on 02HEN.
    dir.write(QStringLiteral("DATA/01PIP.DAT"), QByteArray());
    dir.write(QStringLiteral("DATA/01LONGSTEM.DAT"), QByteArray("book"));
    dir.write(QStringLiteral("DATA/01\u0416UK.DAT"), QByteArray("book"));
    gBookFiles = {QStringLiteral("01LONGSTEM"), QStringLiteral("01PIP"), QStringLiteral("01\u0416UK"),
                  QStringLiteral("02HEN")};
    // gBookCount must match the four names given to gBookFiles.
    gBookCount = 4;
    gBookCode = QStringLiteral("01PIP");
    ActiveSettings.Book.setText(gBookCode);
    openMenu();
    EXPECT_EQ(gBookCode, QStringLiteral("02HEN"));
    EXPECT_EQ(stored(QStringLiteral("TEACHER.DAT")).Book.text(), QStringLiteral("02HEN"));
}

TEST_F(MenuTest, ThePresentBookIsFoundWithoutRegardToCaseAndNothingIsWritten) {
    dir.write(QStringLiteral("DATA/02hen.dat"), QByteArray("book"));
    // Removing the upper-case file leaves only the lower-case name, so the book can be found only
    // without regard to case.
    QFile::remove(dir.path() + "/DATA/02HEN.DAT");
    gBookCode = QStringLiteral("02HEN");
    const QByteArray before = dir.read(QStringLiteral("TEACHER.DAT"));
    frmMenu* m = openMenu();
    EXPECT_EQ(gBookCode, QStringLiteral("02HEN"));
    // TEACHER.DAT is byte-for-byte unchanged, because a book that is present needs no repair.
    EXPECT_EQ(dir.read(QStringLiteral("TEACHER.DAT")), before);
    EXPECT_EQ(m->caption(), QStringLiteral("02  The Red Hen"));
}

TEST_F(MenuTest, TheRepairGoesToTheUsersOwnFileOnlyWithIndividualSettings) {
    // Only UserNameFlags 3 sends the repaired book to the user's own file, here SAM.DAT. Flags 1
    // and 2 send it to TEACHER.DAT and create no user file.
    for (int16_t flags : {3, 1, 2}) {
        closeAllWindowsAndReset();
        QFile::remove(dir.path() + "/SAM.DAT");
        // SAM.DAT is removed and TEACHER.DAT rewritten each round, so one round's writes cannot
        // make the next round pass.
        writeTeacher();
        const QByteArray teacherBefore = dir.read(QStringLiteral("TEACHER.DAT"));
        GlobalSettings.UserNameFlags = flags;
        gUserName = QStringLiteral("Sam");
        gBookCode = QStringLiteral("GONE");
        openMenu();
        if (flags == 3) {
            EXPECT_EQ(stored(QStringLiteral("SAM.DAT")).Book.text(), QStringLiteral("01PIP"));
            EXPECT_EQ(dir.read(QStringLiteral("TEACHER.DAT")), teacherBefore);
        } else {
            EXPECT_EQ(stored(QStringLiteral("TEACHER.DAT")).Book.text(), QStringLiteral("01PIP")) << flags;
            EXPECT_FALSE(QFile::exists(dir.path() + "/SAM.DAT")) << flags;
        }
    }
}

// A hand-made list may name a user "Log": his settings are the teacher's, so the repair writes
// those and LOG.DAT keeps the log.
TEST_F(MenuTest, TheRepairNeverWritesAnInstallationFileAsAUsersSettings) {
    dir.write(QStringLiteral("LOG.DAT"), testsupport::logFile(QStringLiteral("Kestrow Readers - Log File\r\n\r\n")));
    const QByteArray log = dir.read(QStringLiteral("LOG.DAT"));
    // With flags 3, the user "Log" would map to LOG.DAT. The log file must keep its bytes, and the
    // book goes to TEACHER.DAT instead.
    GlobalSettings.UserNameFlags = 3;
    gUserName = QStringLiteral("Log");
    gBookCode = QStringLiteral("GONE");
    openMenu();
    EXPECT_EQ(dir.read(QStringLiteral("LOG.DAT")), log);
    EXPECT_EQ(stored(QStringLiteral("TEACHER.DAT")).Book.text(), QStringLiteral("01PIP"));
}

// ---- layout ----

TEST_F(MenuTest, LayoutAtScaleOneAndFourFifths) {
    struct Case {
        QSize window;
        double scale;
        int icon;
    } cases[] = {{{640, 442}, 1.0, 64}, {{512, 354}, 0.8, 32}};
    for (const Case& c : cases) {
        closeAllWindowsAndReset();
        frmMenu* m = openMenu(c.window);
        ASSERT_NEAR(gScale, c.scale, 0.002);
        const double s = c.scale;
        // Design values are in twips; dividing by 15 and multiplying by the scale gives pixels.
        // For example, cmdRead's left of 600 twips is 40 pixels at scale 1 and 32 at 0.8, each
        // within 1.5.
        auto expectNear = [&](QWidget* w, int l, int t, int wd, int h, const char* name) {
            const QRect g = w->geometry();
            EXPECT_NEAR(g.left(), l * s / 15, 1.5) << name << " at " << s;
            EXPECT_NEAR(g.top(), t * s / 15, 1.5) << name << " at " << s;
            EXPECT_NEAR(g.width(), wd * s / 15, 1.5) << name << " at " << s;
            EXPECT_NEAR(g.height(), h * s / 15, 1.5) << name << " at " << s;
        };
        expectNear(m->cmdRead, 600, 3240, 1290, 1455, "cmdRead");
        expectNear(m->cmdExit, 4920, 3240, 1290, 1455, "cmdExit");
        expectNear(m->cmdClozeType, 4920, 4800, 1290, 1455, "cmdClozeType");
        expectNear(m->cmdTeacher, 6600, 3240, 2460, 375, "cmdTeacher");
        expectNear(m->frame_pupil, 360, 3000, 8895, 3375, "frame_pupil");
        expectNear(m->Shape1, 240, 2880, 9135, 3615, "Shape1");
        expectNear(m->Label1, 600, 210, 4695, 975, "Label1");
        expectNear(m->Label4, 570, 180, 4695, 975, "Label4");
        expectNear(m->Label3, 600, 1200, 4695, 855, "Label3");
        // Pictures keep their shape around their centre; Image1 lies in the panel.
        expectNear(m->Image1, 7297 - 2835 / 2, 1980 - 2520 / 2, 2835, 2520, "Image1");
        expectNear(m->Image2, 7080 - 3360 / 2, 1425 - 2520 / 2, 3360, 2520, "Image2");
        EXPECT_EQ(m->Image1->parentWidget(), m->frame_pupil);

        // The white copy of a title line lies 30 twips up and left of the black one.
        EXPECT_NEAR(m->Label1->x() - m->Label4->x(), 30 * s / 15, 1.0);
        EXPECT_NEAR(m->Label1->y() - m->Label4->y(), 30 * s / 15, 1.0);
        EXPECT_EQ(m->Label1->font().bold(), true);

        // Nothing is cut off: the title lines fit their labels, the captions their buttons,
        // every control lies inside the window and the panel's image inside the panel.
        for (QLabel* l : {m->Label1, m->Label2, m->Label3, m->Label4, m->Label5})
            EXPECT_LE(QFontMetricsF(l->font()).horizontalAdvance(l->text()), l->width() + 0.5)
                << l->text().toStdString() << " at " << s;
        for (QWidget* w : std::initializer_list<QWidget*>{m->cmdRead, m->cmdWrite, m->cmdBook, m->cmdExit,
                                                          m->cmdSlide, m->cmdHangman, m->cmdClozeChoose,
                                                          m->cmdClozeType, m->cmdTeacher, m->Image2,
                                                          m->frame_pupil, m->Label1, m->Label2})
            EXPECT_TRUE(m->rect().contains(w->geometry())) << w->metaObject()->className() << " at " << s;
        EXPECT_TRUE(m->frame_pupil->rect().contains(m->Image1->geometry()));
        for (GraphicalButton* b : pictureButtons(m)) {
            EXPECT_EQ(b->iconSize(), QSize(c.icon, c.icon)) << b->text().toStdString();
            EXPECT_EQ(b->picture().size(), QSize(c.icon, c.icon));
            EXPECT_LE(b->sizeHint().height(), b->height() + 2) << b->text().toStdString() << " at " << s;
            QString caption = b->text();
            // The '&' marks the access key and takes no width, so it is removed before the caption
            // is measured.
            caption.remove(u'&');
            EXPECT_LE(QFontMetricsF(b->font()).horizontalAdvance(caption), b->width())
                << caption.toStdString() << " at " << s;
        }
        // 9.75 points times the scale: 9.75 at scale 1, 7.8 at 0.8.
        EXPECT_NEAR(m->cmdRead->font().pointSizeF(), 9.75 * s, 0.01);
        EXPECT_TRUE(m->cmdRead->font().bold());
    }
}

TEST_F(MenuTest, PicturesStretchOffTheDesignScaleOrOnAnotherPixelSize) {
    frmMenu* m = openMenu(QSize(640, 442));
    EXPECT_FALSE(m->imagesStretched());
    EXPECT_FALSE(m->Image1->hasScaledContents());
    // 960 x 663 is scale 1.5, which is off the design scale, so the pictures must stretch.
    m->resize(960, 663);
    settle();
    EXPECT_TRUE(m->imagesStretched());
    m->resize(640, 442);  // back at scale 1 it keeps the stretch it had
    settle();
    EXPECT_EQ(gScale, 1.0);
    EXPECT_TRUE(m->Image1->hasScaledContents());
    m->Unload();
    settle();

    // 12 twips a pixel: stretched even at a scale of exactly 1 (800 x 552 pixels).
    screen::setOverride(800, 600, 120, 24);
    // A window 553 high lets the picture area come out at exactly scale 1, yet the pixel size
    // alone forces the stretch.
    frmMenu* fine = openMenu(QSize(800, 553));
    EXPECT_EQ(gScale, 1.0);
    EXPECT_TRUE(fine->imagesStretched());
}

TEST_F(MenuTest, AResizeAcrossNineTenthsSwitchesEveryPicture) {
    frmMenu* m = openMenu(QSize(640, 442));
    for (GraphicalButton* b : pictureButtons(m))
        EXPECT_EQ(b->iconSize(), QSize(64, 64));
    m->resize(560, 387);  // 0.875
    settle();
    EXPECT_LT(gScale, 0.9);
    for (GraphicalButton* b : pictureButtons(m))
        EXPECT_EQ(b->iconSize(), QSize(32, 32)) << b->text().toStdString();
    // Below 0.9 every picture is taken from the small strip, shown here by the Exit cell.
    EXPECT_EQ(m->cmdExit->picture(), buttonart::stripCell(m->PicClipSmall, buttonart::cell::Exit));

    // Well above the design size the big pictures are shown twice their size, and still fit.
    m->resize(1536, 1061);  // 2.4
    settle();
    for (GraphicalButton* b : pictureButtons(m)) {
        EXPECT_EQ(b->iconSize(), QSize(128, 128)) << b->text().toStdString();
        // The icon area doubles to 128, but the picture stays the 64-pixel cell and is drawn at
        // twice its size.
        EXPECT_EQ(b->picture().size(), QSize(64, 64));
        EXPECT_LE(b->sizeHint().height(), b->height()) << b->text().toStdString();
    }
}

TEST_F(MenuTest, InsideTheFrameItsMenusReplaceTheFrames) {
    frmKest* frame = openFrame();
    frmMenu* m = shownMenu();
    ASSERT_NE(m, nullptr);
    // Inside the frame, the menu's own menu bar is the one in use. Its File menu is disabled and
    // F1 opens the local help.
    EXPECT_EQ(frame->menuBarInUse(), m->menuBar());
    EXPECT_FALSE(m->mnuFileMenu->isEnabled());
    EXPECT_EQ(m->mnuHelpLocal->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(m->geometry(), frame->clientArea()->rect());
    EXPECT_EQ(mouse::pointer(), mouse::Default);
}

// ---- teacher options ----

TEST_F(MenuTest, ThePasswordRoad) {
    struct Case {
        const char* user;
        const char* password;  // stored; "" none
        const char* typed;     // nullptr: no dialog expected
        bool wrongBox;
        bool opens;            // the teacher options come up
    } cases[] = {
        {"Teacher", "SECRET", nullptr, false, true},  // the teacher is never asked
        {"teacher", "SECRET", "secret", false, true}, // other case: asked; the match ignores case
        {"Ann", "SECRET", "WRONG", true, false},
        {"Ann", "SECRET", "", false, false},          // nothing typed: silently back
        {"Ann", "", nullptr, false, true},            // no password set: nobody is asked
    };
    for (const Case& c : cases) {
        closeAllWindowsAndReset();
        gUserName = QString::fromLatin1(c.user);
        // The password is stored scrambled into 8 characters, in the same form the menu checks
        // against.
        GlobalSettings.Password.setText(ScramblePassword(QString::fromLatin1(c.password), 8));
        QString typed = c.typed ? QString::fromLatin1(c.typed) : QString();
        // Each time the password dialog shows, this types the case's text and clicks OK.
        WhenShown pass(QStringLiteral("frmPass"), [typed](Form* f) {
            auto* p = static_cast<frmPass*>(f);
            p->Text1->setText(typed);
            click(p->cmdOK);
        });
        // An OK answer is queued only when the "Wrong password" box is expected, so it can be
        // dismissed.
        if (c.wrongBox)
            boxes.answer(mb::OK);
        frmMenu* m = openMenu();
        click(m->cmdTeacher);
        settle();
        EXPECT_EQ(pass.count(), c.typed ? 1 : 0) << c.user << "/" << c.password;
        const auto shown = boxes.msgBoxes();
        ASSERT_EQ(shown.size(), c.wrongBox ? 1u : 0u) << c.user << "/" << c.password;
        if (c.wrongBox) {
            EXPECT_EQ(shown[0].text, QStringLiteral("Wrong password"));
            EXPECT_EQ(shown[0].title, QStringLiteral("Password"));
            EXPECT_EQ(shown[0].style, 48);
        }
        // Through the road the menu gives way to the teacher options, with activity 6.
        EXPECT_EQ(m->isUnloaded(), c.opens) << c.user << "/" << c.password;
        EXPECT_EQ(menutest::findForm(QStringLiteral("frmOption")) != nullptr, c.opens) << c.user;
        EXPECT_EQ(gActivity, c.opens ? activity::TeacherOptions : activity::None);
        // The recorded boxes are cleared, so the next case counts only its own.
        boxes.clear();
    }
}

// ---- leaving, help, About ----

TEST_F(MenuTest, ExitUnloadsTheFrameAndEndsTheProgram) {
    frmKest* frame = openFrame();
    // QPointer is used because Exit may delete the menu, and a plain pointer would then dangle.
    QPointer<frmMenu> m = shownMenu();
    ASSERT_TRUE(m);
    // Exit ends the program by throwing ProgramEnded. Reaching FAIL means nothing was thrown.
    try {
        click(m->cmdExit);
        FAIL() << "the program did not end";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 0);
    }
    EXPECT_TRUE(frame->isUnloaded());
    EXPECT_EQ(frmKest::instance(), nullptr);
    EXPECT_TRUE(!m || m->isUnloaded());
    const QStringList unloads = journalOf(QStringLiteral("unload"));
    EXPECT_TRUE(unloads.contains(QStringLiteral("unload\tfrmMenu")));
    EXPECT_TRUE(unloads.contains(QStringLiteral("unload\tfrmKest")));
    // The menu is unloaded before the frame that holds it.
    EXPECT_LT(unloads.indexOf(QStringLiteral("unload\tfrmMenu")), unloads.indexOf(QStringLiteral("unload\tfrmKest")));
}

TEST_F(MenuTest, HelpItemsOpenTheReaderHelp) {
    frmMenu* m = openMenu();
    choose(m->mnuHelpLocal);
    settle();
    EXPECT_EQ(help::shownAnchor(), QStringLiteral("topic-80"));
    choose(m->mnuHelpContents);
    choose(m->mnuHelpSearch);
    settle();
    EXPECT_TRUE(help::findBoxShown());
    const QString file = MakeFilePath(gProgramRoot, QStringLiteral("Reader.hlp"));
    // Three help calls are journaled in the order they were chosen, local topic, contents, then
    // search, each naming Reader.hlp under the program root.
    EXPECT_EQ(journalOf(QStringLiteral("help")),
              QStringList({"help\t" + file + "\t1\t80", "help\t" + file + "\t3\t0", "help\t" + file + "\t261\t0"}));
    // Any help window left open is closed, so it does not outlive the test.
    if (QWidget* w = help::window())
        w->close();
}

TEST_F(MenuTest, ThePictureAndTheMenuItemShowTheAboutBox) {
    WhenShown about(QStringLiteral("frmSplash"), [](Form* f) { click(static_cast<frmSplash*>(f)->cmdOK); });
    frmMenu* m = openMenu();
    // A click at (20, 20) lands inside Image1. The About box is then shown once from the picture
    // and once from the menu item, and each time it is closed with OK.
    QTest::mouseClick(m->Image1, Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_EQ(about.count(), 1);
    choose(m->mnuHelpAbout);
    settle();
    EXPECT_EQ(about.count(), 2);
}
