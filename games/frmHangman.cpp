/*
 * Runs two word-guessing games, Treasure and Slide, in one child window and picks one at load from
 * gActivity. The constructor builds the controls in stacking order and then the menus. Form_Load
 * enables buttons and menus from ActiveSettings, lays the window out and reads the word list,
 * which starts the first round through NewWord. Round (a GameRound) holds each round's state:
 * clicked or typed letters go through lblAlphabet_Click, which asks Round for the result and
 * redraws the word cells and either the pirate scene or the slide picture. In Slide a finished
 * word starts Timer1, whose handler plays the six-frame animation before Next is enabled. Resizes
 * rerun LayoutForm, which also redraws the current scene, so the drawing methods are written to be
 * called again at any time.
 */
#include "games/frmHangman.h"

#include <QAction>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/Layout.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Shell.h"
#include "core/Voice.h"
#include "core/WindowShaping.h"
#include "core/frmGetfile.h"
#include "core/frmKest.h"
#include "core/frmNoData.h"
#include "core/frmSplash.h"
#include "games/GameArt.h"
#include "platform/Boxes.h"
#include "platform/Clock.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/GraphicalButton.h"
#include "platform/Lang.h"
#include "platform/Mouse.h"
#include "platform/Paths.h"
#include "platform/Picture.h"
#include "platform/Screen.h"
#include "platform/Twips.h"
#include "platform/WaveDevice.h"

namespace {

using namespace gameart::colour;
// Read once, when the program's statics are initialised, and shared by the fillers, the bands and
// the panels.
const QColor kPaleYellow = layout::paleYellow();

// A layout pass that reshapes the frame may bring a nested resize; deeper nesting is a fault.
constexpr int kMaxResizeDepth = 4;

// Reads the window colour from the palette; setBack and the clue check compare against it.
QColor backOf(const QWidget* w) { return w->palette().color(QPalette::Window); }

void setBack(Label* l, const QColor& c) {
    // A palette that already holds the colour still needs setBackColor when auto-fill is off, or
    // the colour would never be painted.
    if (backOf(l) != c || !l->autoFillBackground())
        l->setBackColor(c);
}

void setFore(Label* l, const QColor& c) {
    // Only a changed colour is set, so resetting all cells and letters on each round does no
    // needless work.
    if (l->palette().color(QPalette::WindowText) != c)
        l->setForeColor(c);
}

QWidget* panel(QWidget* parent, const QColor& c) {
    auto* p = new QWidget(parent);
    layout::setBackground(p, c);
    return p;
}

// A picture with its background (white, or the given colour) shown as transparent.
QPixmap transparentPicture(const QImage& drawn, QRgb key = gameart::background()) {
    // A null image gives an empty pixmap; otherwise every pixel of the key colour becomes clear.
    return drawn.isNull() ? QPixmap() : QPixmap::fromImage(withClearKey(drawn, key));
}

QPixmap loadPicture(const QString& path) {
    // An empty path, such as a file that was not found, gives an empty picture rather than a load
    // attempt.
    if (path.isEmpty())
        return QPixmap();
    return transparentPicture(LoadPicture(path));
}

Label* picture(QWidget* parent) {
    auto* p = new Label(parent);
    // Pictures let clicks through to what lies under them, and they stay hidden until placed.
    p->setAttribute(Qt::WA_TransparentForMouseEvents);
    p->hide();
    return p;
}

// Focus on a disabled button is refused quietly.
void focus(QWidget* w) {
    if (w->isEnabled())
        w->setFocus();
}

wordgame::Scale currentScale() {
    // Built fresh on each call, so it always follows the current global scale and screen metrics.
    return wordgame::Scale{gScaleX, gScaleY, gScale, screen::twipsPerPixelX(), screen::twipsPerPixelY()};
}

}  // namespace

// ---- construction ----

frmHangman::frmHangman(QWidget* parent) : ChildForm(QStringLiteral("frmHangman"), parent) {
    setAutoFillBackground(true);
    MMControl1 = WaveDevice::create(QStringLiteral("MMControl1"));
    createControls();
    createMenus();
    // Both strips are kept; SetButtonFaces chooses one each time the scale changes.
    picclipbig = gameart::buttonStrip(true);
    picclipsmall = gameart::buttonStrip(false);
    // Typed letters and F1 are the window's wherever the focus is inside it.
    setKeyPreview(true);
}

frmHangman::~frmHangman() = default;

void frmHangman::createControls() {
    // Bottom of the stack first: the fillers, the picture panel, the pictures, the column,
    // the frames.
    createScene();
    // Creation order is stacking order: controls created later are drawn above the scene made
    // here.
    createButtons();
    createPirates();
    createAlphabet();
    createWordCells();

    Timer1 = new QTimer(this);
    // Timer1_Timer stops the timer on its first tick, so the 900 ms is a single delay between a
    // finished word and the animation.
    Timer1->setInterval(900);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void frmHangman::createScene() {
    yshape1 = new ShapeBox(this, kPaleYellow);
    yshape2 = new ShapeBox(this, kPaleYellow);
    yshape3 = new ShapeBox(this, kPaleYellow);
    yshape4 = new ShapeBox(this, kPaleYellow);
    Shape1 = new Label(this);
    Shape1->setBackColor(kSky);
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    {
        // The panel's foot is grass, level with the ground of the slide's scene.
        QLinearGradient ground(0, 0, 0, 1);
        // Object mode makes 0..1 span the label's own height at any size.
        ground.setCoordinateMode(QGradient::ObjectMode);
        ground.setColorAt(0, kSky);
        ground.setColorAt(0.875, kSky);
        // Two stops 0.0001 apart give a hard edge at 87.5% of the height instead of a blend from
        // sky to grass.
        ground.setColorAt(0.8751, kGreen);
        ground.setColorAt(1, kGreen);
        QPalette gp = Shape1->palette();
        gp.setBrush(QPalette::Window, QBrush(ground));
        Shape1->setPalette(gp);
    }
    imgslide1 = picture(this);
    imgslide1->setPixmap(transparentPicture(gameart::slideScene()));
    imgslide2 = picture(this);
    imganim.assign(1, nullptr);
    // Frames 1 to 6 are the steps the animation shows in turn.
    for (int f = 1; f <= 6; ++f) {
        imganim.push_back(picture(this));
        imganim.back()->setPixmap(transparentPicture(gameart::slideAnimFrame(f)));
    }
    shpmargin = new ShapeBox(this, layout::lightGrey());
    linmargin = new ShapeBox(this, kBlack);
}

void frmHangman::createButtons() {
    // Each button gets a light grey face colour and is wired to its handler.
    auto button = [this](void (frmHangman::*handler)()) {
        auto* b = new GraphicalButton(QString(), this);
        QPalette bp = b->palette();
        bp.setColor(QPalette::Button, layout::lightGrey());
        b->setPalette(bp);
        on(b, handler);
        return b;
    };
    cmdAgain = button(&frmHangman::cmdAgain_Click);
    cmdClue = button(&frmHangman::cmdClue_Click);
    cmdEar = button(&frmHangman::cmdEar_Click);
    cmdMenu = button(&frmHangman::cmdMenu_Click);
}

void frmHangman::createPirates() {
    Frame4 = panel(this, kSky);
    bg4 = new ShapeBox(Frame4, kPaleYellow);
    PirateLeft = picture(Frame4);
    PirateMid = picture(Frame4);
    PirateRight = picture(Frame4);
}

void frmHangman::createAlphabet() {
    Frame2 = panel(this, kPaleYellow);
    bg1 = new ShapeBox(Frame2, kPaleYellow);
    lblAlphabet.assign(1, nullptr);
    for (int k = 1; k <= 26; ++k) {
        auto* l = new Label(Frame2);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(false);
        l->setFrameStyle(QFrame::Box | QFrame::Plain);
        l->setLineWidth(1);
        l->setCursor(Qt::PointingHandCursor);
        l->hide();
        // The handler receives k, so 1 is the letter a and 26 is z; the labels stay hidden until
        // placeAlphabet shows them.
        on(l, &frmHangman::lblAlphabet_Click, k);
        lblAlphabet.push_back(l);
    }
}

void frmHangman::createWordCells() {
    Frame3 = panel(this, kPaleYellow);
    bg3 = new ShapeBox(Frame3, kPaleYellow);
    lblshow.assign(1, nullptr);
    for (int i = 1; i <= 12; ++i) {
        auto* l = new Label(Frame3);
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(false);
        // Word cells ignore the mouse; only the alphabet answers clicks.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->hide();
        lblshow.push_back(l);
    }
}

void frmHangman::createMenus() {
    mnuFile = menus()->addMenu(QStringLiteral("&File"));
    mnuFileOpen = mnuFile->addAction(QStringLiteral("&Open"));
    mnuBlank = mnuFile->addSeparator();
    addFileTail(mnuFile, true, {.toMenu = &mnuMenu, .separator = &mnuBlank2, .exit = &mnuExit},
                &frmHangman::mnuExit_Click);
    on(mnuFileOpen, &frmHangman::mnuFileOpen_Click);
    on(mnuMenu, &frmHangman::mnuMenu_Click);

    mnuGuesses = menus()->addMenu(QStringLiteral("&Guesses"));
    mnuGuess.assign(1, nullptr);
    for (int k = 1; k <= 10; ++k) {
        // Item k reads k-1, but mnuGuess_Click stores k itself in AllowedWrong: "Allow &3 wrong"
        // is item 4.
        QAction* item = mnuGuesses->addAction(QStringLiteral("Allow &%1 wrong").arg(k - 1));
        item->setCheckable(true);
        on(item, &frmHangman::mnuGuess_Click, k);
        mnuGuess.push_back(item);
    }

    addActivityHelpMenu({&mnuHelp, &mnuHelpLocal, &mnuHelpContents, &mnuHelpSearch, &mnuBlank1, &mnuHelpAbout},
                        &frmHangman::mnuHelpLocal_Click, &frmHangman::mnuHelp_Click);
}

// ---- load ----

void frmHangman::Form_Load() {
    gActivityStart = SessionClock();
    // The closure records the end time and appends the activity's line to the log; Form_Unload
    // calls end on it.
    activity_.emplace([this] {
        gActivityEnd = SessionClock();
        gActivityLog += ActivityLine(wordgame::activityName(gameActivity_), gActivityStart, gActivityEnd);
    });
    SlideAnimated = true;
    // The book code names the list until LoadGameWordList replaces it with the stem of the file
    // actually read.
    gWordListName = gBookCode;
    setCaption(GetBookTitle(gWordListName));

    for (int k = 1; k <= 26; ++k)
        lblAlphabet[size_t(k)]->setCaption(QString(QChar(u'a' + (k - 1))));
    for (int i = 1; i <= 12; ++i) {
        lblshow[size_t(i)]->hide();
        // Raising keeps the cells above the word panel's band.
        lblshow[size_t(i)]->raise();
    }

    // Treasure asked for or running; anything else is Slide.
    gameActivity_ = activity::isTreasure(gActivity) ? activity::Treasure : activity::Slide;
    // Written back so that anything reading gActivity later sees the activity actually played.
    gActivity = gameActivity_;
    const ActivitySettingsRecord& s = ActiveSettings;
    const bool t = treasure();
    // In Slide, SlideFlags bit 8 allows Open, bit 4 Hear, bit 16 Clue (checked in NewWord) and bit
    // 2 says the word at the start. In Treasure, TreasureClues bit 1 allows Hear and bit 2 allows
    // Clue.
    mnuFileOpen->setEnabled(t ? s.TreasureLoad != 0 : (s.SlideFlags & 8) != 0);
    cmdEar->setEnabled(t ? (s.TreasureClues & 1) != 0 : (s.SlideFlags & 4) != 0);
    cmdClue->setEnabled(t && (s.TreasureClues & 2) != 0);
    mnuGuesses->menuAction()->setVisible(t);
    if (t) {
        mnuGuesses->menuAction()->setEnabled(s.TreasureChooseGuesses != 0);
        // A setting outside 1..10 falls back to 10: 0 gives 10, 7 stays 7, so the mnuGuess index
        // below is always in range.
        AllowedWrong = (s.TreasureFails < 1 || s.TreasureFails > 10) ? 10 : s.TreasureFails;
        sceneAllowance_ = AllowedWrong;
        mnuGuess[size_t(AllowedWrong)]->setChecked(true);
    }
    QPalette fp = Frame3->palette();
    fp.setColor(QPalette::Window, t ? kWhite : kPaleYellow);
    Frame3->setPalette(fp);
    Shape1->setVisible(!t);
    Frame4->setVisible(t);
    // The sky scene and its fillers belong to Slide only; Frame4 takes their place in Treasure.
    for (QWidget* w : {static_cast<QWidget*>(imgslide1), static_cast<QWidget*>(yshape1), static_cast<QWidget*>(yshape2),
                       static_cast<QWidget*>(yshape3), static_cast<QWidget*>(yshape4)})
        w->setVisible(!t);
    QPalette wp = palette();
    wp.setColor(QPalette::Window, t ? kPaleYellow : kSky);
    setPalette(wp);
    // In Slide the word's cells are boxes of their own; in Treasure the letters stand on the
    // word panel.
    for (int i = 1; i <= 12; ++i) {
        Label* l = lblshow[size_t(i)];
        l->setFrameStyle(t ? QFrame::NoFrame : (QFrame::Box | QFrame::Plain));
        l->setAutoFillBackground(!t);
    }

    // With 1 here, the first load hides only cell 1 before any word has been shown.
    MaxWordLen = 1;
    // If the frame exists and has an effects player, that player is closed and reopened on the
    // WAVS\DEATH.WAV data file.
    if (frmKest* frame = frmKest::instance(); frame && frame->MM_No) {
        WaveDevice& effects = *frame->MM_No;
        effects.Command(QStringLiteral("Close"));
        effects.DeviceType = QStringLiteral("WaveAudio");
        effects.FileName = FindDataFile(QStringLiteral("WAVS\\DEATH.WAV"), 1);
        effects.Command(QStringLiteral("Open"));
    }
    MMControl1->DeviceType = QStringLiteral("WaveAudio");
    // Set before LayoutForm, which returns at once without it; Form_Resize checks it too, so
    // resizes during construction lay nothing out.
    loaded_ = true;
    LayoutForm();

    // A list that fails to load leaves the window and returns to the main menu.
    int ok = 0;
    LoadGameWordList(resolvePath(gProgramRoot, QStringLiteral("WORDLIST\\") + gBookCode + QStringLiteral(".TXT")), ok);
    if (!ok)
        returnToMenu();
    else
        mouse::setPointer(mouse::Default);
}

void frmHangman::returnToMenu() {
    // The hourglass covers the unload and the menu's appearance.
    mouse::setPointer(mouse::Hourglass);
    Unload();
    registry::showMainMenu();
    mouse::setPointer(mouse::Default);
}

void frmHangman::LoadGameWordList(const QString& path, int& ok) {
    // ok stays 0 on any failure and becomes -1 only after a successful read.
    ok = 0;
    mouse::setPointer(mouse::Hourglass);
    // Hides the previous word's cells, up to the longest word of the old list or 12, whichever is
    // smaller.
    for (int i = 1; i <= std::min(MaxWordLen, 12); ++i)
        lblshow[size_t(i)]->hide();
    const wordgame::GameWordList list = wordgame::ReadGameWordList(path);
    Words = list.words;
    // WordCount is -1 when the read fails, although Words and MaxWordLen still take what the
    // reader returned.
    WordCount = list.outcome == wordgame::GameWordList::Loaded ? int(list.words.size()) : -1;
    MaxWordLen = list.maxWordLen;
    mouse::setPointer(mouse::Default);
    if (list.outcome != wordgame::GameWordList::Loaded) {
        MsgBox(list.message, mb::Exclamation);
        return;
    }
    ok = -1;
    gWordListName = wordgame::WordListStem(path);
    setCaption(GetBookTitle(gWordListName));
    // The repaint shows the new caption before the first round is drawn.
    repaint();
    NewWord();
}

// ---- rounds ----

void frmHangman::NewWord() {
    const ActivitySettingsRecord& s = ActiveSettings;
    const bool t = treasure();
    // Next stays off until the round ends: at once in Treasure, after the animation in Slide.
    cmdAgain->setEnabled(false);
    cmdClue->setEnabled(t ? (s.TreasureClues & 2) != 0 : (s.SlideFlags & 16) != 0);
    // Cleared so that ShowSlide shows the climbing figure and can start the animation when the
    // word is complete.
    SlideAnimated = false;

    // The pick is 1-based; QStringList::value gives an empty word when pick - 1 is out of range.
    const int pick = Round.drawPick(WordCount, [] { return lang::Rnd(); });
    Round.start(t ? wordgame::Game::Treasure : wordgame::Game::Slide, Words.value(pick - 1));

    for (int i = 1; i <= 12; ++i) {
        Label* l = lblshow[size_t(i)];
        l->hide();
        l->setCaption(QString());
        setFore(l, kBlack);
        if (!t)
            setBack(l, i == 1 ? kWhite : layout::lightGrey());
    }
    const int n = int(ShownWord().size());
    placeWordCells();
    ShowWord(0);
    // The grey "?" marks the cell whose letter the child must find next.
    if (!t && n >= 1) {
        setFore(lblshow[1], layout::lightGrey());
        lblshow[1]->setCaption(QStringLiteral("?"));
        setBack(lblshow[1], kWhite);
    }

    // allowAsk 0 is passed for the word sound, while the scene pictures pass 1.
    const QString sound = FindDataFile(QStringLiteral("WAVS\\WDS\\") + FileKey(TheWord()) + QStringLiteral(".WAV"), 0);
    MMControl1->Command(QStringLiteral("Close"));
    MMControl1->DeviceType = QStringLiteral("WaveAudio");
    MMControl1->FileName = sound;
    MMControl1->Command(QStringLiteral("Open"));
    // A sound of no length (no file for this word) disables Hear whatever the settings allow.
    if (MMControl1->Length() <= 0)
        cmdEar->setEnabled(false);
    else
        cmdEar->setEnabled(t ? (s.TreasureClues & 1) != 0 : (s.SlideFlags & 4) != 0);

    for (int k = 1; k <= 26; ++k) {
        setBack(lblAlphabet[size_t(k)], kYellow);
        setFore(lblAlphabet[size_t(k)], kBlack);
    }
    if (t)
        ShowPirate();
    else
        ShowSlide();
    if (t ? s.TreasureSay != 0 : (s.SlideFlags & 2) != 0) {
        // Prev rewinds before Play, so the word is heard from its beginning every time.
        MMControl1->Command(QStringLiteral("Prev"));
        MMControl1->Command(QStringLiteral("Play"));
    }
    // Focus goes to Hear only if it is enabled.
    focus(cmdEar);
}

void frmHangman::ShowWord(int reveal) {
    const QString shown = ShownWord();
    const QString word = TheWord();
    for (int i = 1; i <= std::min(int(shown.size()), 12); ++i) {
        QChar c = shown[i - 1];
        Label* l = lblshow[size_t(i)];
        // Reveal 1 fills each '-' still in the shown word with the word's letter in light red:
        // word "cat" shown as "c-t" shows the red "a".
        if (c == u'-' && reveal == 1) {
            c = word[i - 1];
            setFore(l, kLightRed);
        }
        l->setCaption(QString(c));
        l->repaint();
    }
}

void frmHangman::lblAlphabet_Click(int index) {
    // Letters before a round, after its end, or outside 1..26 do nothing.
    if (!RoundActive() || index < 1 || index > 26)
        return;
    focus(cmdEar);
    const bool t = treasure();
    Label* letter = lblAlphabet[size_t(index)];
    auto step = [&] {
        // The letter takes its colour at once; Treasure redraws after every change.
        const bool wrong = Round.letterUsed(index) == 2;
        setBack(letter, wrong ? kLightRed : kLightGreen);
        letter->repaint();
        if (!t)
            return;
        if (!wrong)
            ShowWord(0);
        ShowPirate();
    };
    // Round.guess decides the result and calls step for the drawing it needs.
    const wordgame::GameRound::Guess g = Round.guess(index, step);
    if (g.kind == wordgame::GameRound::Guess::Ignored)
        return;
    if (!t && g.kind == wordgame::GameRound::Guess::Right) {
        // In Slide a right guess fills one cell, the position revealed first: guessing d in "dog"
        // gives 1, and the "?" moves to cell 2.
        const int placed = g.revealed.value(0);
        lblshow[size_t(placed)]->setCaption(QString(TheWord()[placed - 1]));
        if (placed + 1 <= 12) {
            Label* next = lblshow[size_t(placed + 1)];
            setFore(next, layout::lightGrey());
            next->setCaption(QStringLiteral("?"));
            setBack(next, kWhite);
        }
        setFore(lblshow[size_t(placed)], kBlack);
        ShowSlide();
        // After each right letter in Slide, every letter returns to yellow, so the colours show
        // only the guesses made for the current cell.
        for (int k = 1; k <= 26; ++k)
            setBack(lblAlphabet[size_t(k)], kYellow);
    }
    // On completion the clue is withdrawn and the word is said again; in Slide, Next waits for
    // Timer1_Timer.
    if (g.complete) {
        cmdClue->setEnabled(false);
        MMControl1->Command(QStringLiteral("Prev"));
        MMControl1->Command(QStringLiteral("Play"));
        if (t) {
            cmdAgain->setEnabled(true);
            focus(cmdAgain);
        }
    }
}

void frmHangman::cmdAgain_Click() { NewWord(); }

void frmHangman::cmdEar_Click() {
    // While the animation is pending the button only beeps.
    if (Timer1->isActive()) {
        Beep();
        return;
    }
    MMControl1->Command(QStringLiteral("Prev"));
    MMControl1->Command(QStringLiteral("Play"));
}

void frmHangman::cmdClue_Click() {
    if (!RoundActive())
        return;
    if (Timer1->isActive()) {
        Beep();
        return;
    }
    // The predicate tells Round which letters are already painted white as clues; the chosen
    // letter is painted white, and 0 means there is none to give.
    const int k = Round.clueLetter([this](int i) { return backOf(lblAlphabet[size_t(i)]) == kWhite; });
    if (k != 0)
        setBack(lblAlphabet[size_t(k)], kWhite);
    // One clue per round: the button stays off until NewWord.
    cmdClue->setEnabled(false);
}

void frmHangman::mnuGuess_Click(int index) {
    if (index < 1 || index > 10)
        return;
    // The old item is unchecked before AllowedWrong changes, so exactly one item stays checked.
    mnuGuess[size_t(AllowedWrong)]->setChecked(false);
    AllowedWrong = index;
    mnuGuess[size_t(index)]->setChecked(true);
    // Only a running Treasure round is redrawn; ShowPirate keeps an ended round's picture.
    if (RoundActive() && treasure())
        ShowPirate();
}

// ---- Treasure pictures ----

void frmHangman::showPicture(Label* image, const QString& file, const TwipRect& box, int allowAsk) {
    // Hidden while its picture and place change, then shown in one step.
    image->hide();
    image->setPixmap(loadPicture(FindDataFile(file, allowAsk)));
    layout::placePicture(image, box);
    image->show();
}

void frmHangman::ShowPirate() {
    if (isUnloaded())
        return;
    // An ended round keeps the picture it ended with: a later change of the allowance is for
    // the next round.
    if (RoundActive())
        sceneAllowance_ = AllowedWrong;
    // The scene depends on the word's length, the right and wrong counts, the allowance, the scale
    // and the round's outcome.
    const wordgame::PirateScene scene = wordgame::pirateScene(int(TheWord().size()), RightCount(), WrongCount(),
                                                              sceneAllowance_, currentScale(), Round.outcome());
    const struct {
        Label* image;
        const wordgame::ScenePicture& picture;
    } parts[] = {{PirateLeft, scene.left}, {PirateMid, scene.mid}, {PirateRight, scene.right}};
    for (const auto& p : parts) {
        if (p.picture.visible)
            showPicture(p.image, p.picture.file, p.picture.box, 1);
        else
            p.image->hide();
    }
    if (!scene.lost)
        return;
    // The middle picture is painted before the word is revealed.
    PirateMid->repaint();
    ShowWord(1);
    // The loss itself happens once: a later redraw (a resize) only draws it again.
    if (!RoundActive())
        return;
    cmdClue->setEnabled(false);
    // Ending the round here makes RoundActive false, so a later redraw of the lost scene does not
    // repeat the sound or the button changes.
    Round.end();
    cmdAgain->setEnabled(true);
    focus(cmdAgain);
    PlayClick();
}

// ---- Slide pictures and animation ----

void frmHangman::ShowSlide() {
    if (isUnloaded())
        return;
    const wordgame::Scale s = currentScale();
    const TwipRect scene = wordgame::slideSceneBox(s);
    // The scene is placed again only when its pixel geometry differs from the scaled box, so plain
    // redraws leave it alone.
    if (imgslide1->geometry() != twipsToPixels(scene, screen::twipsPerPixelX(), screen::twipsPerPixelY()))
        layout::placePicture(imgslide1, scene);
    imgslide2->hide();
    const int picture = wordgame::slidePicture(int(TheWord().size()), RightCount());
    // Once the animation has run, picture 11 is not loaded again.
    if (picture != 11 || !SlideAnimated) {
        imgslide2->setPixmap(loadPicture(FindDataFile(wordgame::slidePictureFile(picture), 1)));
        layout::placePicture(imgslide2, wordgame::slidePictureBox(picture, s));
    }
    // After the animation the climbing figure stays hidden and the last frame stands in its place.
    imgslide2->setVisible(!SlideAnimated);
    imgslide2->repaint();
    // A redraw while the animation waits leaves its countdown running.
    if (Round.complete() && !TheWord().isEmpty() && !SlideAnimated && !Timer1->isActive())
        Timer1->start();
}

void frmHangman::Timer1_Timer() {
    // Stopped first, so each finished word animates only once.
    Timer1->stop();
    // Set before the frames run, so a ShowSlide during them neither shows the figure nor restarts
    // the timer.
    SlideAnimated = true;
    // The steady clock: a clock of the day stepped back would hold the window for as long.
    const double start = appClock().monotonic();
    constexpr double kStep = 0.08;
    imgslide2->hide();
    imgslide2->repaint();
    // Step i shows frame i and hides frame i-1; step 7 hides frame 6 and repaints the scene.
    for (int i = 1; i <= 7; ++i) {
        if (i >= 2) {
            imganim[size_t(i - 1)]->hide();
            imganim[size_t(i - 1)]->repaint();
        }
        if (i <= 6) {
            imganim[size_t(i)]->show();
            imganim[size_t(i)]->raise();
            imganim[size_t(i)]->repaint();
        }
        if (i == 7)
            imgslide1->repaint();
        // No events meanwhile: the frames follow one another undisturbed.
        const double left = start + i * kStep - appClock().monotonic();
        if (left > 0)
            pause(left);
    }
    // Checked after the frames, before the buttons are touched.
    if (isUnloaded())
        return;
    cmdAgain->setEnabled(true);
    focus(cmdAgain);
}

// ---- layout ----

void frmHangman::SetButtonFaces() {
    const bool big = wordgame::bigButtonFaces(gScale);
    const QImage& strip = big ? picclipbig : picclipsmall;
    const struct {
        GraphicalButton* button;
        int cell;
        const char* caption;
    } rows[] = {{cmdEar, 3, "&Hear"}, {cmdClue, 4, "&Clue"}, {cmdMenu, 5, "&Menu"}, {cmdAgain, 1, "&Next"}};
    for (const auto& r : rows) {
        GraphicalButton* b = r.button;
        // The font size follows the scale with a floor: gScale 0.5 gives 4.125, which becomes 6.
        layout::setFont(b, std::max(6.0, 8.25 * double(gScale)), true);
        b->setCaption(QString::fromLatin1(r.caption), big);
        // The picture fills what the caption leaves of the face, keeping its shape; the strip's
        // grey ground lets the face show through.
        const QImage cell = gameart::stripCell(strip, r.cell);
        // The room for the picture leaves 4 pixels beside the caption's line height, and nothing
        // when no caption is drawn.
        const int captionRoom = b->captionDrawn() ? b->fontMetrics().height() + 4 : 0;
        const QSize room(std::max(4, b->width() - 10), std::max(4, b->height() - 12 - captionRoom));
        // With a 32 × 48 cell and a room of 70 × 40, the shape is kept at 26 × 40; the cell's
        // top-left pixel is the colour shown as clear.
        b->setPicture(cell, cell.size().scaled(room, Qt::KeepAspectRatio), cell.pixel(0, 0));
    }
}

void frmHangman::LayoutForm() {
    // Resizes before Form_Load, or during unloading, lay nothing out.
    if (!loaded_ || isUnloaded())
        return;
    using namespace wordgame::design;
    // Letters: Arial when there is one, else the smaller size of the stand-in.
    const double points = (screen::arialAvailable() ? 29.25 : 24.0) * double(gScale);
    for (int k = 1; k <= 26; ++k)
        layout::setFont(lblAlphabet[size_t(k)], points, false);
    for (int i = 1; i <= 12; ++i)
        layout::setFont(lblshow[size_t(i)], points, false);

    layout::placeMargin(shpmargin, linmargin);
    layout::placeAll({{cmdAgain, layout::column::kFirst},
                      {cmdClue, layout::column::kSecond},
                      {cmdEar, layout::column::kThird},
                      {cmdMenu, layout::column::kFourth}});
    SetButtonFaces();

    const wordgame::Scale scale = currentScale();
    // Each branch redraws its own scene after placing it, so a resize also redraws the pictures.
    if (treasure()) {
        layout::placeAll({{Frame4, kTreasurePictures}, {Frame2, kTreasureAlphabet}, {Frame3, kTreasureWord}});
        for (ShapeBox* band : {bg4, bg1, bg3})
            setGeometryTwips(band, wordgame::panelBand(kTreasureBandWidth, scale));
        placeAlphabet(kTreasureFirstLetter);
        ShowPirate();
    } else {
        layout::placeAll({{Frame2, kSlideAlphabet}, {Frame3, kSlideWord}, {bg3, kSlideWordGround}});
        setGeometryTwips(bg1, wordgame::panelBand(kSlideBandWidth, scale));
        setGeometryTwips(Shape1, wordgame::slidePicturePanel(scale));
        for (int f = 1; f <= 6; ++f)
            layout::placePicture(imganim[size_t(f)], wordgame::slideAnimBox(f, scale));
        placeAlphabet(kSlideFirstLetter);
        placeSlideFillers();
        ShowSlide();
    }
    // The word cells come last because their centring reads Frame3's new width.
    placeWordCells();
}

// The alphabet from letter A at its corner of the panel, neighbours sharing one pixel of border.
void frmHangman::placeAlphabet(const wordgame::design::Corner& letterA) {
    const int px = screen::twipsPerPixelX(), py = screen::twipsPerPixelY();
    // Letter A's size comes from cellSize for each axis; every other letter copies it.
    setGeometryTwips(lblAlphabet[1],
                     {letterA.left * gScaleX, letterA.top * gScaleY, double(wordgame::cellSize(gScaleX, px)),
                      double(wordgame::cellSize(gScaleY, py))});
    const TwipRect a = geometryTwips(lblAlphabet[1]);
    const wordgame::Game game = treasure() ? wordgame::Game::Treasure : wordgame::Game::Slide;
    for (int i = 1; i <= 26; ++i) {
        const wordgame::CellPlace c = wordgame::alphabetPlace(game, i);
        // Half-right letters shift by half a cell width, rounded half-even and truncated: a
        // 600-twip cell shifts 300.
        const double half = c.halfRight ? std::trunc(lang::RoundHalfEven(a.width) / 2) : 0.0;
        // Neighbours step by one pixel less than a cell, so their borders overlap: with width 600
        // and 15 twips per pixel, column 2 starts 1170 twips right of A.
        setGeometryTwips(lblAlphabet[size_t(i)], {a.left + c.column * (a.width - px) + half,
                                                  a.top + c.row * (a.height - py), a.width, a.height});
        lblAlphabet[size_t(i)]->show();
    }
}

// Slide: the pale yellow around the picture panel, from the margin out to the screen's edges.
void frmHangman::placeSlideFillers() {
    const TwipRect panel = geometryTwips(Shape1);
    const TwipRect margin = layout::scaled(layout::kMargin);
    const double farX = screen::widthTwips(), farY = screen::heightTwips();
    // The first filler runs from the margin's right edge to the panel's left edge.
    setGeometryTwips(yshape1, {margin.width, 0, panel.left - margin.width, margin.height});
    // Starting one pixel further left closes any gap against the first filler.
    const double fillerLeft = geometryTwips(yshape1).left - screen::twipsPerPixelX();
    // The fillers reach the screen's size, so they still cover the window when it grows.
    setGeometryTwips(yshape2, {fillerLeft, 0, farX, panel.top});
    setGeometryTwips(yshape3, {fillerLeft, panel.top + panel.height, farX, farY});
    setGeometryTwips(yshape4, {panel.left + panel.width, 0, farX, farY});
}

// The word's cells, centred on the word panel, neighbours sharing one pixel of border.
void frmHangman::placeWordCells() {
    const int px = screen::twipsPerPixelX();
    const int n = int(ShownWord().size());
    // The size is set first, keeping the old left, so the centring below uses the scaled width.
    setGeometryTwips(lblshow[1], {geometryTwips(lblshow[1]).left, 120, double(wordgame::cellSize(gScaleX, px)),
                                  double(wordgame::cellSize(gScaleY, screen::twipsPerPixelY()))});
    const double w1 = geometryTwips(lblshow[1]).width, h1 = geometryTwips(lblshow[1]).height;
    // Centred on the word panel: a 9000-twip frame with 5 cells of 600 twips at 15 twips per pixel
    // gives (9000 − 2925) / 2 = 3037.5, truncated to 3037; the top is always 120.
    setGeometryTwips(lblshow[1],
                     {std::trunc(lang::RoundHalfEven(geometryTwips(Frame3).width - (w1 - px) * n) / 2), 120, w1, h1});
    const TwipRect first = geometryTwips(lblshow[1]);
    // Words longer than 12 letters show only their first 12.
    for (int i = 1; i <= std::min(n, 12); ++i) {
        setGeometryTwips(lblshow[size_t(i)], {first.left + (i - 1) * (w1 - px), first.top, w1, h1});
        lblshow[size_t(i)]->show();
    }
}

// ---- keys, resize, closing ----

void frmHangman::Form_KeyDown(int& keyCode, int shift) {
    (void)shift;
    // F1 opens the activity's own help topic, whichever control has focus.
    if (keyCode == keycode::F1)
        mnuHelpLocal_Click();
}

void frmHangman::Form_KeyPress(int& keyAscii) {
    if (!RoundActive())
        return;
    // Lower case is moved up by 32 into upper case, so 'a' and 'A' both become 65 and letter index
    // 1.
    if (keyAscii >= 'a' && keyAscii <= 'z')
        keyAscii -= 32;
    // Other keys pass through unchanged, and no key guesses when no round is running.
    if (keyAscii >= 'A' && keyAscii <= 'Z')
        lblAlphabet_Click(keyAscii - 64);
}

void frmHangman::Form_Resize() {
    // Nested resizes from reshaping the frame are allowed down to four levels; deeper calls return
    // at once.
    if (resizeDepth_ >= kMaxResizeDepth)
        return;
    ++resizeDepth_;
    // LayoutForm runs only when ShapeChildWindow returns true and the window is loaded and not
    // being unloaded.
    if (ShapeChildWindow(*this) && loaded_ && !isUnloaded())
        LayoutForm();
    --resizeDepth_;
}

void frmHangman::Form_Unload(int& cancel) {
    (void)cancel;
    // Stopping the timer keeps the animation from starting after the window has begun to close.
    Timer1->stop();
    MMControl1->Command(QStringLiteral("Close"));
    // Ends the activity only if Form_Load opened it.
    if (activity_)
        activity_->end();
    shell::setFrameCaption(QStringLiteral("Kestrow Menu"));
}

// ---- buttons and menus that leave ----

void frmHangman::cmdMenu_Click() {
    // Leaving is refused, with a beep, while the animation is pending.
    if (Timer1->isActive()) {
        Beep();
        return;
    }
    mnuMenu_Click();
}

void frmHangman::mnuMenu_Click() { shell::replaceWithMainMenu(*this); }

void frmHangman::mnuExit_Click() { UnloadFrameAndEnd(0); }

void frmHangman::mnuFileOpen_Click() {
    // The dialog is set up through globals and returns its choice in gGetfilePath.
    gDialogRequest = QStringLiteral("NO");
    gGetfilePath = gProgramRoot + QStringLiteral("\\WORDLIST");
    gGetfilePattern = QStringLiteral("*.TXT");
    gMDIForm = frmKest::instance();
    // The pointer detects the window being deleted while the dialog ran.
    QPointer<frmHangman> self(this);
    ShowGetfileDialog();
    if (!self || isUnloaded())
        return;
    repaint();
    const QString name = gGetfilePath;
    // An empty path loads nothing and keeps the current list.
    if (name.isEmpty())
        return;
    int ok = 0;
    LoadGameWordList(resolvePath(gProgramRoot, QStringLiteral("WORDLIST\\") + name), ok);
    // A chosen list that fails to load leaves the game for the main menu.
    if (!ok)
        returnToMenu();
}

void frmHangman::mnuHelp_Click() {
    // The item is retitled for the activity in play each time the handler runs.
    mnuHelpLocal->setText(treasure() ? QStringLiteral("&Help on Treasure          F1")
                                     : QStringLiteral("&Help on Slide               F1"));
}

// Treasure and Slide each have their own help topic.
void frmHangman::mnuHelpLocal_Click() { ReaderHelpTopic(treasure() ? 140 : 130); }

// ---- opening ----

void OpenWordGameWindow() {
    // Created with no parent; shell::showChild receives the window and its menu bar.
    auto* game = new frmHangman;
    shell::showChild(game, game->menuBar());
}
