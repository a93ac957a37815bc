/*
 * Builds and runs the main menu window. The constructor creates the title labels, borders,
 * pictures and buttons. Form_Load then loads the pictures, replaces a settings book that no longer
 * reads, and lays everything out; on the run's first load only, it also runs the colour and font
 * checks. ArrangeMenu places every control from its design rectangle, scaled by gScale, and ends
 * in SetMenuButtons, which enables each activity button from ActiveSettings and gives it a cell of
 * the small or big picture strip. A button hands over to another window by setting gActivity and
 * the frame caption, unloading this menu and then opening the next window.
 */
#include "menu/frmMenu.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "core/Activity.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/Layout.h"
#include "core/Registry.h"
#include "core/Settings.h"
#include "core/Shell.h"
#include "core/Users.h"
#include "core/WindowShaping.h"
#include "core/frmKest.h"
#include "core/frmNoData.h"
#include "core/frmPass.h"
#include "core/frmSplash.h"
#include "core/frmWarning.h"
#include "menu/ButtonArt.h"
#include "menu/MenuRules.h"
#include "menu/SettingsEdit.h"
#include "menu/frmChoose.h"
#include "menu/frmOption.h"
#include "platform/Boxes.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/GraphicalButton.h"
#include "platform/Lang.h"
#include "platform/Mouse.h"
#include "platform/Picture.h"
#include "platform/Screen.h"

namespace design = menurules::design;

namespace {

// Fills the whole form through its palette, with autoFillBackground set in the constructor.
const QColor kWindowColour(160, 200, 240);
const QColor kBorderColour(0, 0, 128);
const QColor kDarkGreen(0, 128, 0);

// Bold Arial plain text on one line with no margins, so placement and fitLineCaption work on the
// bare text. The translucent background lets a label stacked on top show its copy beneath.
QLabel* titleLabel(QWidget* parent, const QString& caption, const QColor& colour) {
    auto* l = new QLabel(caption, parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(false);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setContentsMargins(0, 0, 0, 0);
    l->setAttribute(Qt::WA_TranslucentBackground);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    QFont f = l->font();
    f.setFamily(screen::arialFamily());
    f.setBold(true);
    l->setFont(f);
    return l;
}

// A transparent fill, so only the dark blue border shows over the widgets it surrounds.
ShapeBox* borderShape(QWidget* parent) {
    auto* s = new ShapeBox(parent, Qt::transparent, 2);
    s->setBorderColor(kBorderColour);
    return s;
}

// A picture file of the installation, or the same picture drawn here when the file is missing,
// unreadable or cut short, so the menu always has its pictures.
QImage pictureOrDrawn(const char* storedName, QSize expected, QImage (*draw)()) {
    const QImage img = LoadPicture(FindDataFile(QString::fromLatin1(storedName), 0));
    // An invalid expected size accepts a picture of any size, as for the two single images. A
    // strip must match its cell grid exactly, or the drawn strip is used instead.
    if (!img.isNull() && (!expected.isValid() || img.size() == expected))
        return img;
    return draw();
}

// Plain functions, so they can be passed as pictureOrDrawn's function pointer.
QImage smallStrip() { return buttonart::menuStrip(buttonart::SmallCell); }
QImage bigStrip() { return buttonart::menuStrip(buttonart::BigCell); }

}  // namespace

frmMenu::frmMenu(QWidget* parent) : ChildForm(QStringLiteral("frmMenu"), parent) {
    setCaption(QStringLiteral("Menu"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kWindowColour);
    setPalette(p);
    // Controls come before menus. Pictures and layout wait for Form_Load.
    createControls();
    createMenus();
}

void frmMenu::createControls() {
    // Bottom of the stack first: the borders, the panel, then what lies on them.
    Shape2 = borderShape(this);
    Shape1 = borderShape(this);

    frame_pupil = new QFrame(this);
    frame_pupil->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame_pupil->setAutoFillBackground(true);
    QPalette pp = frame_pupil->palette();
    pp.setColor(QPalette::Window, layout::lightGrey());
    frame_pupil->setPalette(pp);

    Image1 = new Label(frame_pupil);
    Image1->setWordWrap(false);
    Image1->setCursor(Qt::PointingHandCursor);
    // The pointing-hand cursor marks the picture as clickable; a click opens the about box.
    on(Image1, &frmMenu::Image1_Click);
    Image2 = new QLabel(this);
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // The white copy of each title line lies under the black one, 30 twips up and left.
    Label4 = titleLabel(this, QStringLiteral("KESTROW"), Qt::white);
    Label1 = titleLabel(this, QStringLiteral("KESTROW"), Qt::black);
    Label3 = titleLabel(this, QStringLiteral("talking"), kDarkGreen);
    Label5 = titleLabel(this, QStringLiteral("READERS"), Qt::white);
    Label2 = titleLabel(this, QStringLiteral("READERS"), Qt::black);

    // Every picture button shares the light grey face and is wired to its handler here. Its
    // picture comes later from SetMenuButtons.
    auto button = [this](const QString& caption, void (frmMenu::*handler)()) {
        auto* b = new GraphicalButton(caption, this);
        b->setDisabledPictureGiven(true);  // SetMenuButtons gives the disabled cell
        QPalette bp = b->palette();
        bp.setColor(QPalette::Button, layout::lightGrey());
        b->setPalette(bp);
        on(b, handler);
        return b;
    };
    cmdRead = button(QStringLiteral("&Read"), &frmMenu::cmdRead_Click);
    cmdWrite = button(QStringLiteral("&Write"), &frmMenu::cmdWrite_Click);
    cmdBook = button(QStringLiteral("&New book"), &frmMenu::cmdBook_Click);
    cmdExit = button(QStringLiteral("E&xit"), &frmMenu::cmdExit_Click);
    cmdSlide = button(QStringLiteral("&Slide"), &frmMenu::cmdSlide_Click);
    cmdHangman = button(QStringLiteral("&Treasure"), &frmMenu::cmdHangman_Click);
    cmdClozeChoose = button(QStringLiteral("&Cloze (click)"), &frmMenu::cmdClozeChoose_Click);
    cmdClozeType = button(QStringLiteral("Clo&ze (type)"), &frmMenu::cmdClozeType_Click);

    // A plain push button with no picture, so SetMenuButtons leaves it alone and it stays enabled.
    cmdTeacher = new QPushButton(QStringLiteral("Teacher &options"), this);
    on(cmdTeacher, &frmMenu::cmdTeacher_Click);
}

void frmMenu::createMenus() {
    mnuFile = menus()->addMenu(QStringLiteral("&File"));
    // "To menu" is disabled: this is the menu.
    addFileTail(mnuFile, false, {.toMenu = &mnuFileMenu, .separator = &mnuBlank, .exit = &mnuExit},
                &frmMenu::mnuExit_Click);
    addHelpMenu({&mnuHelp, &mnuHelpLocal, &mnuHelpContents, &mnuHelpSearch, &mnuBlank2, &mnuHelpAbout},
                QStringLiteral("&Help on main menu"), kMenuHelpTopic);
}

void frmMenu::loadPictures() {
    using namespace buttonart;
    // Each strip must be exactly its cell size times the column and row counts. For example, a
    // strip file one pixel short falls back to the drawn strip.
    PicClipSmall = pictureOrDrawn(SmallStripFile, QSize(SmallCell * StripColumns, SmallCell * StripRows), smallStrip);
    PicclipBig = pictureOrDrawn(BigStripFile, QSize(BigCell * StripColumns, BigCell * StripRows), bigStrip);
    image1Picture_ = pictureOrDrawn(Image1File, QSize(), menuImage1);
    image2Picture_ = pictureOrDrawn(Image2File, QSize(), menuImage2);
    // The pixmaps are set once per load. ArrangeMenu later decides whether they stretch to the
    // label size.
    Image1->setPixmap(QPixmap::fromImage(image1Picture_));
    Image2->setPixmap(QPixmap::fromImage(image2Picture_));
}

// ---- loading ----

void frmMenu::Form_Load() {
    loadPictures();
    // Read before CheckBookFile, which reads the title again only when it swaps the book.
    gBookTitle = GetBookTitle(gBookCode);
    CheckBookFile();
    setCaption(GetBookTitle(gBookCode));
    ArrangeMenu();
    // Set to -1 before the checks run, so a later load of the menu in the same run skips them.
    if (gStartChecksDone == 0) {
        gStartChecksDone = -1;
        StartChecks();
        // A warning dialog can unload the menu. In that case the buttons are not touched.
        if (isUnloaded())
            return;
    }
    SetMenuButtons();
    mouse::setPointer(mouse::Default);
}

void frmMenu::CheckBookFile() {
    // Nothing to do when the current book reads, or when there is no catalogue to pick from.
    if (BookFileReads(gBookCode) || gBookFiles.isEmpty())
        return;
    // The book in the settings is gone: the catalogue's first book that reads, and that the
    // setting can hold, takes its place for good. Without one nothing better can be stored.
    const auto usable = std::find_if(gBookFiles.cbegin(), gBookFiles.cend(), settingsedit::settableBook);
    if (usable == gBookFiles.cend())
        return;
    gBookCode = *usable;
    ActiveSettings.Book.setText(gBookCode);
    // Both the active and saved copies hold the new book before the file is written.
    SavedSettings = ActiveSettings;
    const QString file =
        GlobalSettings.UserNameFlags == 3 ? UserSettingsFile(gUserName) : QStringLiteral("TEACHER.DAT");
    SaveSettingsFile(file, 0);
    gBookTitle = GetBookTitle(gBookCode);
}

void frmMenu::StartChecks() {
    // Tracks the menu across the colour warning's dialog, which may destroy it. The font check is
    // then skipped.
    QPointer<frmMenu> self(this);
    gColourBits = screen::colourBits();
    // The colour depth either clears an earlier suppression and saves it, opens the colour
    // warning, or does nothing.
    switch (menurules::colourCheck(gColourBits, GlobalSettings.NoColourWarning)) {
    case menurules::ColourCheck::ClearSuppression:
        GlobalSettings.NoColourWarning = 0;
        SaveGlobalSettings(0);
        break;
    case menurules::ColourCheck::Warn:
        gWarningKind = QStringLiteral("Colour");
        ShowWarningDialog();
        break;
    case menurules::ColourCheck::Nothing:
        break;
    }
    if (!self)
        return;
    if (menurules::fontWarningNeeded(GlobalSettings.NoFontWarning, screen::arialAvailable())) {
        gWarningKind = QStringLiteral("Font");
        ShowWarningDialog();
    }
}

// ---- layout ----

void frmMenu::Form_Resize() {
    // ArrangeMenu runs only when ShapeChildWindow reports true.
    if (ShapeChildWindow(*this))
        ArrangeMenu();
}

// The eight picture buttons in the design's row order. cmdTeacher is left out because it is not a
// GraphicalButton.
QList<GraphicalButton*> frmMenu::pictureButtons() const {
    return {cmdRead, cmdSlide, cmdWrite, cmdHangman, cmdBook, cmdClozeChoose, cmdExit, cmdClozeType};
}

void frmMenu::ArrangeMenu() {
    const double g = gScale;
    const int tx = screen::twipsPerPixelX(), ty = screen::twipsPerPixelY();

    // Once any scale other than 1.0, or any twips-per-pixel other than 15, is seen, the images
    // stretch. Nothing here sets the flag back.
    if (g != 1.0 || tx != 15)
        imagesStretched_ = true;
    Image1->setScaledContents(imagesStretched_);
    Image2->setScaledContents(imagesStretched_);

    layout::placeAll({{frame_pupil, design::framePupil}, {Shape2, design::shape2}, {Shape1, design::shape1}});

    struct Title {
        QLabel* label;
        TwipRect rect;
        double size;
    };
    const Title titles[] = {{Label1, design::label1, design::titleFontSize},
                            {Label4, design::label4, design::titleFontSize},
                            {Label3, design::label3, design::subtitleFontSize},
                            {Label5, design::label5, design::titleFontSize},
                            {Label2, design::label2, design::titleFontSize}};
    for (const Title& t : titles) {
        // Each title's point size is its design size times g, so at g = 2 it doubles before the
        // label is placed and fitted.
        layout::setFont(t.label, t.size * g, true);
        layout::place(t.label, t.rect);
        // The stand-in sets the titles wider than the labels designed for them.
        layout::fitLineCaption(t.label);
    }

    const struct {
        QAbstractButton* button;
        TwipRect rect;
    } buttons[] = {{cmdRead, design::cmdRead},           {cmdSlide, design::cmdSlide},
                   {cmdWrite, design::cmdWrite},         {cmdHangman, design::cmdHangman},
                   {cmdBook, design::cmdBook},           {cmdClozeChoose, design::cmdClozeChoose},
                   {cmdExit, design::cmdExit},           {cmdClozeType, design::cmdClozeType},
                   {cmdTeacher, design::cmdTeacher}};
    for (const auto& b : buttons) {
        layout::setFont(b.button, design::buttonFontSize * g, true);
        layout::place(b.button, b.rect);
    }

    // Each image is centred in its design box, using the separate X and Y scales together with g
    // and the twips-per-pixel values.
    Image1->setGeometry(layout::placeCentred(design::image1X, design::image1Y, design::image1W,
                                             design::image1H, gScaleX, gScaleY, g, tx, ty));
    Image2->setGeometry(layout::placeCentred(design::image2X, design::image2Y, design::image2W,
                                             design::image2H, gScaleX, gScaleY, g, tx, ty));
    // Run after placement because the strip choice and the zoom both depend on gScale.
    SetMenuButtons();
}

void frmMenu::SetMenuButtons() {
    using menurules::MenuButton;
    // The choice of the big or small strip follows gScale. SetMenuButtons runs again on every
    // arrange, so a resize can switch strips.
    const QImage& strip = menurules::useBigStrip(gScale) ? PicclipBig : PicClipSmall;
    const QRgb clear = buttonart::cellBackground();
    // A whole-number factor, so each picture pixel becomes a square of zoom by zoom pixels.
    const int zoom = menurules::pictureZoom(gScale);
    // Whole pixels, so that a 16-colour picture stays crisp.
    auto show = [&](GraphicalButton* b, int cell) {
        const QImage picture = buttonart::stripCell(strip, cell);
        b->setPicture(picture, picture.size() * zoom, clear);
    };
    // Exit is never disabled and always shows the same cell.
    show(cmdExit, buttonart::cell::Exit);
    const struct {
        GraphicalButton* button;
        MenuButton which;
    } rows[] = {{cmdRead, MenuButton::Read},           {cmdWrite, MenuButton::Write},
                {cmdHangman, MenuButton::Treasure},    {cmdSlide, MenuButton::Slide},
                {cmdClozeType, MenuButton::ClozeType}, {cmdClozeChoose, MenuButton::ClozeChoose},
                {cmdBook, MenuButton::NewBook}};
    for (const auto& r : rows) {
        // ActiveSettings decides each activity button's enabled state and cell, so a disabled
        // exercise shows its disabled picture.
        const menurules::ButtonState s = menurules::buttonState(r.which, ActiveSettings);
        r.button->setEnabled(s.enabled);
        show(r.button, s.cell);
    }
}

// ---- buttons ----

void frmMenu::startActivity(int activity, const QString& frameCaption, bool ignoreFailure) {
    // A window this program does not have yet: the menu stays, rather than an empty frame.
    if (!registry::activityHasWindow(activity))
        return;
    // The hourglass stays until the next window sets the pointer.
    mouse::setPointer(mouse::Hourglass);
    gActivity = activity;
    shell::setFrameCaption(frameCaption);
    // The menu is unloaded before the activity window opens, so the two never share the frame.
    Unload();
    // Reading and Writing pass this as false, so their failures propagate. The others catch only
    // std::exception and leave the frame empty.
    if (!ignoreFailure) {
        registry::openActivity(activity);
        return;
    }
    // A window that fails while it loads leaves the frame without a child, as it always did.
    try {
        registry::openActivity(activity);
    } catch (const std::exception&) {
    }
}

void frmMenu::cmdRead_Click() { startActivity(activity::Reading, QStringLiteral("Kestrow Reading"), false); }
void frmMenu::cmdWrite_Click() { startActivity(activity::Writing, QStringLiteral("Kestrow Writing"), false); }
void frmMenu::cmdClozeType_Click() { startActivity(activity::ClozeType, QStringLiteral("Kestrow Cloze"), true); }
void frmMenu::cmdClozeChoose_Click() { startActivity(activity::ClozeClick, QStringLiteral("Kestrow Cloze"), true); }
void frmMenu::cmdHangman_Click() {
    startActivity(activity::TreasureRequested, QStringLiteral("Kestrow Treasure"), true);
}
void frmMenu::cmdSlide_Click() { startActivity(activity::Slide, QStringLiteral("Kestrow Slide"), true); }

void frmMenu::cmdBook_Click() {
    mouse::setPointer(mouse::Hourglass);
    // Cleared before frmChoose opens, so it starts with no request left over from an earlier
    // dialog.
    gDialogRequest = QString();
    // The menu stays loaded beneath the choice, which gives it the new book's title.
    (new frmChoose(this))->showInFrame();
}

void frmMenu::cmdTeacher_Click() {
    // The user named Teacher skips the password. Anyone else must pass askTeacherPassword.
    if (gUserName != QStringLiteral("Teacher") && !askTeacherPassword(window(), this))
        return;
    openTeacherOptions();
}

void frmMenu::openTeacherOptions() {
    mouse::setPointer(mouse::Hourglass);
    gActivity = activity::TeacherOptions;
    shell::setFrameCaption(QStringLiteral("Kestrow"));
    // If the menu does not unload, the options window is not shown. The caption and gActivity have
    // already been set by then.
    if (!Unload())
        return;
    (new frmOption)->showInFrame();
}

// Both Exit paths end the program the same way.
void frmMenu::cmdExit_Click() { UnloadFrameAndEnd(0); }
void frmMenu::mnuExit_Click() { UnloadFrameAndEnd(0); }

// ---- pictures and help ----

void frmMenu::Image1_Click() { ShowAboutBox(); }
