/*
 * Runs the word-square window in two modes. The teacher edition builds squares with the answers
 * shaded for printing. The pupil edition shows a square with a word list and lets the pupil find
 * words by clicking their letters. Form_Load picks the mode, the list and the size from the
 * settings. The first activation builds the square, and each later build goes through MakeSquare,
 * which for a pupil resets the solver and refits the list. SquarePicture hands painting and clicks
 * to the window. Cell sizes are kept in twips and turned into pixels when drawn.
 */
#include "square/frmSquare.h"

#include <QAction>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/Activity.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/Layout.h"
#include "core/Registry.h"
#include "core/Shell.h"
#include "core/WindowShaping.h"
#include "core/frmGetfile.h"
#include "core/frmKest.h"
#include "core/frmNoData.h"
#include "core/frmSplash.h"
#include "platform/Boxes.h"
#include "platform/Controls.h"
#include "platform/Dialogs.h"
#include "platform/FileDialogs.h"
#include "platform/GraphicalButton.h"
#include "platform/Help.h"
#include "platform/Journal.h"
#include "platform/Lang.h"
#include "platform/Mouse.h"
#include "platform/Program.h"
#include "platform/Screen.h"
#include "platform/Twips.h"
#include "platform/WaveDevice.h"
#include "square/SquareSettings.h"
#include "square/SquareWordList.h"
#include "square/WordListFit.h"
#include "square/frmSqSet.h"
#include "square/frmSqbig.h"

namespace {

// The window's design (9600 x 6630 twips) right of the margin and its button.
namespace design {
constexpr TwipRect kPupilHint{840, 6075, 5895, 495};     // under the square: how to mark a word
constexpr TwipRect kAnswerNotice{885, 6015, 8655, 615};  // the teacher's: what the picture shows
constexpr TwipRect kListPanel{6810, 15, 2760, 6600};     // the pupil's word list
// In the list panel: the lists and the word at the end.
constexpr TwipRect kList{120, 240, 2055, 6135};
// LayoutSquare places the second column here first, and for a pupil ShowWordList places it again
// at once.
constexpr TwipRect kList2{840, 840, 855, 735};
constexpr TwipRect kFinished{240, 960, 2415, 615};
// The list as it is shown: one column, or two side by side (the second as tall as the first).
constexpr TwipRect kOneColumn{120, 360, 2565, 6210};
constexpr TwipRect kFirstOfTwo{75, 360, 1320, 6215};
// Only the left edge and the width are used. ShowWordList takes the top and height from the first
// column.
constexpr TwipRect kSecondOfTwo{1410, 0, 1320, 0};
}  // namespace design

const QColor kPictureColour = QBColor(11);  // light cyan
const QColor kMarginColour(0, 128, 128);

// Display text: the labels break lines at LF.
QString shown(const QString& text) {
    // Each CRLF pair becomes a single LF; a lone CR is kept.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// The "&Next" button's picture: a green arrow to the right, drawn to the size on a clear ground.
QImage nextPicture(int size) {
    // The points are fractions of the side, so the arrow scales with the button. At size 40 the
    // tip is at x 36.8, y 20.
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath arrow;
    arrow.moveTo(size * 0.10, size * 0.38);
    arrow.lineTo(size * 0.52, size * 0.38);
    arrow.lineTo(size * 0.52, size * 0.15);
    arrow.lineTo(size * 0.92, size * 0.50);
    arrow.lineTo(size * 0.52, size * 0.85);
    arrow.lineTo(size * 0.52, size * 0.62);
    arrow.lineTo(size * 0.10, size * 0.62);
    arrow.closeSubpath();
    // The outline is 4% of the side wide, and never under one pixel.
    p.setPen(QPen(QColor(0, 90, 0), std::max(1.0, size * 0.04)));
    p.setBrush(QColor(0, 170, 0));
    p.drawPath(arrow);
    return img;
}

// Where lang::IntDiv gives no value, the result is 0.
long long intDiv(double a, double b) { return lang::IntDiv(a, b).value_or(0); }

}  // namespace

// ---- the picture ----

SquarePicture::SquarePicture(frmSquare* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("pic"));
    setAutoFillBackground(false);
}

void SquarePicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Drawing is left to the window, which holds the grid, the marks and the cell sizes.
    owner_->paintSquare(p);
}

void SquarePicture::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    // The click point is turned from pixels into twips, the unit of the cell sizes. At 15 twips a
    // pixel, x 40 becomes 600.
    owner_->pic_MouseDown(int(e->button()), 0, float(pos.x() * screen::twipsPerPixelX()),
                          float(pos.y() * screen::twipsPerPixelY()));
}

void SquarePicture::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    owner_->PaintSuppressed = -1;
    update();
    owner_->PaintSuppressed = 0;
}

// ---- the window ----

frmSquare::frmSquare() : ChildForm(QStringLiteral("frmSquare")), square(lang::Rnd), solver(square) {
    layout::setBackground(this, layout::paleYellow());
    createControls();
    createMenus();
    MMControl1 = WaveDevice::create(QStringLiteral("MMControl1"));
}

frmSquare::~frmSquare() = default;

bool frmSquare::teacher() const { return gSquareMode == squaremode::Teacher; }

void frmSquare::createControls() {
    shpmargin = new ShapeBox(this, kMarginColour);
    shpmargin->setObjectName(QStringLiteral("shpmargin"));
    linmargin = new ShapeBox(this, Qt::black);
    linmargin->setObjectName(QStringLiteral("linmargin"));

    cmdAgain = new GraphicalButton(QStringLiteral("&Next"), this);
    cmdAgain->setObjectName(QStringLiteral("cmdAgain"));
    cmdAgain->setFocusPolicy(Qt::TabFocus);  // a click leaves the focus where it was
    on(cmdAgain, &frmSquare::cmdAgain_Click);

    pic = new SquarePicture(this, this);

    lblPupil = new Label(this);
    lblPupil->setObjectName(QStringLiteral("lblPupil"));
    lblWarning = new Label(this);
    lblWarning->setObjectName(QStringLiteral("lblWarning"));
    lblWarning->setCaption(QStringLiteral(
        "What you can see here is the ANSWER SHEET - the words are highlighted.  You have the choice of printing "
        "this ANSWER SHEET, or the WORD SQUARE (where there is no shading or colouring)."));

    frameList = new QGroupBox(QStringLiteral("Word List"), this);
    frameList->setObjectName(QStringLiteral("frameList"));
    lblList = new Label(frameList);
    lblList->setObjectName(QStringLiteral("lblList"));
    lblList2 = new Label(frameList);
    lblList2->setObjectName(QStringLiteral("lblList2"));
    // With no word wrap, lines break only at the text's own line ends, one word a line, which is
    // what the fit measures.
    for (Label* l : {lblList, lblList2}) {
        l->setWordWrap(false);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    well_done = new Label(frameList);
    well_done->setObjectName(QStringLiteral("well_done"));
    well_done->setCaption(QStringLiteral("Finished!"));
    well_done->setAlignment(Qt::AlignCenter);
    well_done->setForeColor(QColor(192, 0, 0));
    // Hidden until the last word of the list is found.
    well_done->hide();
}

void frmSquare::createMenus() {
    mnuFile = menus()->addMenu(QStringLiteral("&File"));
    mnuFileOpen = mnuFile->addAction(QStringLiteral("&Open"));
    mnuFile->addSeparator();
    mnuExit = mnuFile->addAction(QStringLiteral("E&xit"));
    on(mnuFileOpen, &frmSquare::mnuFileOpen_Click);
    on(mnuExit, &frmSquare::mnuExit_Click);

    mnusizetop = menus()->addMenu(QStringLiteral("&Size"));
    for (int i = 4; i <= 14; ++i) {
        // Sizes under 10 get an access key on their digit. From 10 on, the caption shows the row
        // count from RowsFor.
        const QString caption = i < 10 ? QStringLiteral("&%1x%1").arg(i) : QStringLiteral("%1x%2").arg(i).arg(RowsFor(i));
        // Slots 4 to 14 of mnusize are filled here, indexed by column count.
        mnusize[i] = mnusizetop->addAction(caption);
        mnusize[i]->setCheckable(true);
        // Each item passes its own column count to mnusize_Click.
        on(mnusize[i], &frmSquare::mnusize_Click, i);
    }

    mnuCase = menus()->addMenu(QStringLiteral("&Case"));
    mnuCaseUpper = mnuCase->addAction(QStringLiteral("&Upper Case"));
    mnuCaseLower = mnuCase->addAction(QStringLiteral("&Lower Case"));
    mnuCaseUpper->setCheckable(true);
    mnuCaseLower->setCheckable(true);
    on(mnuCaseUpper, &frmSquare::mnuCaseUpper_Click);
    on(mnuCaseLower, &frmSquare::mnuCaseLower_Click);

    mnuBlanksTop = menus()->addMenu(QStringLiteral("&Blanks"));
    mnuBlanks = mnuBlanksTop->addAction(QStringLiteral("&Choose letters to fill blanks"));
    on(mnuBlanks, &frmSquare::mnuBlanks_Click);

    mnuPrint = menus()->addMenu(QStringLiteral("&Print"));
    mnuprintWL = mnuPrint->addAction(QStringLiteral("&Tavlorin with word list"));
    mnuPrintW = mnuPrint->addAction(QStringLiteral("Tavlorin  only"));
    mnuPrint->addSeparator();
    mnuPrintAL = mnuPrint->addAction(QStringLiteral("&Answer square with word list"));
    mnuPrintA = mnuPrint->addAction(QStringLiteral("Answer square only"));
    on(mnuprintWL, &frmSquare::mnuprintWL_Click);
    on(mnuPrintW, &frmSquare::mnuPrintW_Click);
    on(mnuPrintAL, &frmSquare::mnuPrintAL_Click);
    on(mnuPrintA, &frmSquare::mnuPrintA_Click);

    mnuSettingTop = menus()->addMenu(QStringLiteral("&Settings"));
    mnuSettings = mnuSettingTop->addAction(QStringLiteral("&Alter the settings"));
    on(mnuSettings, &frmSquare::mnuSettings_Click);

    mnuHelp = menus()->addMenu(QStringLiteral("H&elp"));
    mnuHelpContents = mnuHelp->addAction(QStringLiteral("&Contents"));
    mnuHelpCreate = mnuHelp->addAction(QStringLiteral("Creating &wordlists"));
    mnuHelpSearch = mnuHelp->addAction(QStringLiteral("&Search for help on ..."));
    mnuHelp->addSeparator();
    mnuHelpAbout = mnuHelp->addAction(QStringLiteral("&About Kestrow Readers ..."));
    on(mnuHelpContents, &frmSquare::mnuHelpContents_Click);
    on(mnuHelpCreate, &frmSquare::mnuHelpCreate_Click);
    on(mnuHelpSearch, &frmSquare::mnuHelpSearch_Click);
    on(mnuHelpAbout, &frmSquare::mnuHelpAbout_Click);
}

void frmSquare::Form_Load() {
    // filebox holds the .txt names of WORDLIST, and its first entry is the fallback list.
    filebox = ListFolderFiles(MakeFilePath(gProgramRoot, QStringLiteral("WORDLIST")), QStringLiteral("*.txt"));

    gWordListName = ActiveSettings.SquareWordList.text();
    ActiveSettings.SquareWordList.setText(gWordListName);
    // A missing name or the *DUMMY* marker falls back to the folder's first file, without its
    // .txt. With no files the name stays empty.
    if (gWordListName.isEmpty() || gWordListName == u"*DUMMY*") {
        gWordListName = filebox.isEmpty() ? QString() : filebox.first();
        if (lang::UCase(gWordListName).endsWith(u".TXT"))
            gWordListName.chop(4);
    }

    // Pupil mode is assumed first. The teacher edition then overrides the mode, the help file, the
    // help item and the list.
    gSquareMode = squaremode::Pupil;
    gHelpFileName = QStringLiteral("SQPUP.HLP");
    mnuHelpCreate->setVisible(false);
    QString frameCaption = QStringLiteral("Tavlorin");
    if (IsTeacherEdition(gEditionName)) {
        gSquareMode = squaremode::Teacher;
        gHelpFileName = QStringLiteral("SQTEACH.HLP");
        mnuHelpCreate->setVisible(true);
        // The teacher edition always starts from this list, whatever the settings hold.
        gWordListName = QStringLiteral("_001_030");
        frameCaption = QStringLiteral("Tavlorin Generator");
    }
    shell::setFrameCaption(frameCaption);

    square.BlankFillText.clear();
    setListCaption(GetBookTitle(gWordListName));
    // An unreadable list ends the program inside LoadSquareWordList, which is why the unload check
    // follows.
    LoadSquareWordList(ProgramFile(QStringLiteral("WORDLIST/") + gWordListName + QStringLiteral(".TXT")));
    if (isUnloaded())
        return;

    const int flags = ActiveSettings.SquareFlags;
    // The teacher starts at 5 columns. The pupil's start size comes from the flags.
    SquareCols = teacher() ? 5 : StartColumns(flags);
    SquareRows = RowsFor(SquareCols);
    for (int i = 4; i <= 14; ++i)
        mnusize[i]->setChecked(i == SquareCols);

    square.GridLetters.resize(1, 1);
    square.GridFlags.resize(1, 1);

    // -1 means upper case and 0 lower case. Every case check in this window compares with these
    // values.
    ShowUpperCase = (flags & squareflag::UpperCase) ? -1 : 0;
    mnuCaseUpper->setChecked(ShowUpperCase == -1);
    mnuCaseLower->setChecked(ShowUpperCase != -1);

    // The SizeLocked flag takes the size menu from a pupil, and OpenLocked takes File Open. The
    // teacher keeps both.
    mnusizetop->setEnabled(teacher() || !(flags & squareflag::SizeLocked));
    mnuBlanksTop->menuAction()->setVisible(teacher());
    mnuFileOpen->setEnabled(teacher() || !(flags & squareflag::OpenLocked));
    mnuPrint->menuAction()->setVisible(teacher());
    mnuSettingTop->menuAction()->setVisible(!teacher());

    lblWarning->setVisible(teacher());
    lblPupil->setVisible(!teacher());
    lblList->setVisible(!teacher());
    frameList->setVisible(!teacher());
    // The second column is shown only when ShowWordList chooses two.
    lblList2->hide();

    QFont pf = pic->font();
    pf.setFamily(screen::arialFamily());
    // 40 points is only a starting size; fitLetterFont adjusts it to the cells.
    pf.setPointSizeF(40);
    pf.setBold(true);
    pic->setFont(pf);

    // The frame's two players are switched to this window's sounds, replacing those the frame's
    // load opened.
    if (frmKest* frame = frmKest::instance()) {
        OpenFramePlayer(*frame->MM_Yes, QStringLiteral("WAVS\\CHEER.WAV"));
        OpenFramePlayer(*frame->MM_No, QStringLiteral("WAVS\\CLICK.WAV"));
    }
    MMControl1->DeviceType = QStringLiteral("WaveAudio");

    mouse::setPointer(mouse::Default);
    // Sizes 11 to 14 are for the teacher only, so the pupil's menu stops at 10.
    for (int i = 11; i <= 14; ++i)
        mnusize[i]->setVisible(teacher());
    LayoutSquare();
}

void frmSquare::Form_Activate() {
    // buildOnActivate_ lets this run once, and later activations keep the square on show.
    if (!buildOnActivate_)
        return;
    buildOnActivate_ = false;
    MakeSquare();
    showTeacherNotice();
}

// Once after each load of the splash window: at start, and again after the About box.
void frmSquare::showTeacherNotice() {
    // Shown only while gTeacherNoteShown is 0, which it then sets to -1.
    if (teacher() && gTeacherNoteShown == 0 && !isUnloaded()) {
        gTeacherNoteShown = -1;
        const QString gap = gCrLf + gCrLf;
        MsgBox(QStringLiteral("Please note that this is a utility for creating and printing tavlorins.") + gap +
                   QStringLiteral("You can use the wordlists provided, or you can make your own (as described in "
                                  "'Help').") +
                   gap + QStringLiteral("This software is intended for use by teachers rather than students."),
               mb::OKOnly + mb::Information, QStringLiteral("Tavlorin generator"));
    }
}

void frmSquare::Form_Unload(int& cancel) {
    (void)cancel;
    MMControl1->Command(QStringLiteral("Close"));
}

void frmSquare::Form_Resize() {
    if (ShapeChildWindow(*this))
        LayoutSquare();
}

void frmSquare::setListCaption(const QString& caption) {
    setCaption(caption);
    // The frame shows the maximised child's caption after its own.
    const QString base = teacher() ? QStringLiteral("Tavlorin Generator") : QStringLiteral("Tavlorin");
    shell::setFrameCaption(caption.isEmpty() ? base : base + QStringLiteral(" - [") + caption + u']');
}

// ---- word lists ----

bool frmSquare::LoadSquareWordList(const QString& path) {
    mouse::setPointer(mouse::Hourglass);
    const SquareWordListRead read = ReadSquareWordList(path);
    mouse::setPointer(mouse::Default);
    square.SquareWords = read.words;
    switch (read.outcome) {
    case SquareWordListRead::Unreadable:
        journal::write(QStringLiteral("fatal"), {QStringLiteral("wordlist"), path});
        MsgBox(SquareWordListMessage(read.outcome, path), mb::OKOnly + mb::Critical);
        // An unreadable list unloads the frame and ends the program with status 1.
        registry::unloadFrame();
        EndProgram(1);
    case SquareWordListRead::NotSuitable:
    case SquareWordListRead::TooFewWords:
        MsgBox(SquareWordListMessage(read.outcome, path), mb::OKOnly + mb::Exclamation);
        // The caption "None" shows that no list loaded. Callers get false and build no new square.
        setListCaption(QStringLiteral("None"));
        return false;
    case SquareWordListRead::Loaded:
        break;
    }
    // The stem from the read, not the path given, becomes the list's name.
    gWordListName = read.stem;
    return true;
}

void frmSquare::mnuFileOpen_Click() {
    // Only the teacher asks for OTHERFILES, and only an OTHER_FILE answer leads to the open-file
    // dialog.
    gDialogRequest = teacher() ? QStringLiteral("OTHERFILES") : QString();
    const QString folder = MakeFilePath(gProgramRoot, QStringLiteral("WORDLIST"));
    gGetfilePath = folder;
    gGetfilePattern = QStringLiteral("*.TXT");
    gMDIForm = shell::frame();
    // The window may be unloaded and deleted while the dialog is up. The QPointer tells afterwards
    // whether it still exists.
    QPointer<frmSquare> self(this);
    ShowGetfileDialog();
    if (!self || isUnloaded())
        return;
    // The dialog's answer comes back in gGetfilePath, and an empty answer leaves the square as it
    // is.
    const QString answer = gGetfilePath;
    if (answer.isEmpty())
        return;
    if (answer == u"OTHER_FILE") {
        OpenWordListDialog();
        return;
    }
    if (LoadSquareWordList(MakeFilePath(folder, answer))) {
        // Here the caption is the book title. After a file from outside the folder,
        // OpenWordListDialog uses the bare list name.
        setListCaption(GetBookTitle(gWordListName));
        MakeSquare();
    }
}

void frmSquare::OpenWordListDialog() {
    FileDialogRequest r;
    r.filter = QStringLiteral("Text files (*.TXT *.txt)|*.TXT;*.txt");
    r.initDir = MakeFilePath(gProgramRoot, QStringLiteral("WORDLIST"));
    QPointer<frmSquare> self(this);
    const std::optional<QString> path = fileDialogs().openFile(r);
    if (!self || isUnloaded() || !path)
        return;
    if (LoadSquareWordList(*path)) {
        setListCaption(gWordListName);
        MakeSquare();
    }
}

// ---- building and drawing ----

void frmSquare::MakeSquare() {
    mouse::setPointer(mouse::Hourglass);
    well_done->hide();
    // A pupil's Next button stays hidden until the list is finished. The teacher keeps it.
    if (!teacher())
        cmdAgain->hide();
    lblList->setCaption(QString());
    lblList2->setCaption(QString());
    // The cells are sized to the current SquareCols and SquareRows before the square is filled.
    ComputeCellSize(0);
    const bool built = square.MakeSquare();
    mouse::setPointer(mouse::Default);
    if (!built) {
        // Nothing of the last square stays on show or open to clicks.
        solver.reset();
        pic->update();
        MsgBox(CannotBuildMessage(), mb::OKOnly + mb::Critical);
        return;
    }
    // Only the pupil's solver and list are rebuilt. The teacher's picture is drawn from the grid
    // flags.
    if (!teacher()) {
        solver.reset();
        ShowWordList();
    }
    pic->update();
}

void frmSquare::LayoutSquare() {
    using namespace design;
    layout::placeMargin(shpmargin, linmargin);
    // The square's line has always stood one pixel clear of its strip.
    linmargin->move(linmargin->x() + 1, linmargin->y());
    layout::placeAll({{cmdAgain, layout::column::kFirst},
                      {lblPupil, kPupilHint},
                      {lblWarning, kAnswerNotice},
                      {frameList, kListPanel},
                      {lblList, kList},
                      {lblList2, kList2},
                      {well_done, kFinished}});
    layout::setFonts({lblPupil, lblWarning}, 9.75 * gScale, false);
    layout::setFont(frameList, 10, false);
    layout::setFonts({lblList, lblList2}, 10, true);
    layout::setFont(well_done, 24 * gScale, true);
    lblPupil->setCaption(
        QStringLiteral("When you have found a word, click on each letter of it in turn\nstarting with the first."));
    // The big picture with its caption, or on a small screen the small one alone.
    const bool big = gScale > 0.74;
    // The picture is 70% of the button's shorter side at a big scale and 50% otherwise, never
    // under 8 pixels. A 60 x 40 button at a big scale gives 28.
    const int side = std::max(8, int(std::min(cmdAgain->width(), cmdAgain->height()) * (big ? 0.7 : 0.5)));
    cmdAgain->setPicture(nextPicture(side), QSize(side, side), std::nullopt);
    cmdAgain->setCaption(QStringLiteral("&Next"), big);
    layout::setFont(cmdAgain, 10 * gScale, true);
    // ShowWordList measures the labels at their new places, so it comes after the placing above.
    if (!teacher())
        ShowWordList();
    ComputeCellSize(0);
    pic->update();
}

// keepPicture 0 also moves and sizes the picture; any other value refits only the letter font.
void frmSquare::ComputeCellSize(int keepPicture) {
    if (SquareCols <= 0 || SquareRows <= 0)
        return;
    if (keepPicture == 0) {
        // Pupil squares, and teacher squares up to 10 columns, share a 6000-twip width. Larger
        // teacher squares take 600 twips a column, so 14 columns fill the 8400 band.
        const int w = (!teacher() || SquareCols <= 10) ? 6000 : 600 * SquareCols;
        const double band = teacher() ? 8400 : 6000;
        const double bandLeft = teacher() ? 960 : 750;
        CellWidth = int(intDiv(std::round(gScaleX * w), SquareCols));
        CellHeight = int(intDiv(std::round(gScaleY * 6000), SquareRows));
        // What the band leaves beside the cells is halved into the left offset to centre the
        // picture. For a teacher's 7 columns at scale 1, each cell is 857, leaving 8400 - 5999 =
        // 2401, so left is 960 + 1200.
        const long spareW = std::lround(gScaleX * band - double(CellWidth) * SquareCols);
        const long spareH = std::lround(gScaleY * 6000 - double(CellHeight) * SquareRows);
        const double left = gScaleX * bandLeft + double(spareW / 2);
        const double top = gScaleY * 15 + double(spareH / 2);
        // One pixel is added each way so that the right and bottom border lines fall inside the
        // picture.
        setGeometryTwips(pic, TwipRect{left, top, double(CellWidth) * SquareCols + screen::twipsPerPixelX(),
                                       double(CellHeight) * SquareRows + screen::twipsPerPixelY()});
    }
    fitLetterFont();
}

void frmSquare::fitLetterFont() {
    if (CellWidth <= 0 || CellHeight <= 0)
        return;
    // A letter aims at 90% of the cell: a 600-twip cell allows a glyph under 540 twips.
    const long wAim = std::lround(0.9 * CellWidth);
    const long hAim = std::lround(0.9 * CellHeight);
    QFont f = pic->font();
    auto fits = [&](double size) {
        f.setPointSizeF(std::max(1.0, size));
        const QFontMetrics m(f);
        // The width is measured on "W", the height on the font's line height.
        return long(m.horizontalAdvance(u'W')) * screen::twipsPerPixelX() < wAim &&
               long(m.height()) * screen::twipsPerPixelY() < hAim;
    };
    // The search starts one point above the current size, rounded, so the last fit is the first
    // guess.
    double size = std::round(f.pointSizeF() + 1);
    // Grow while the next size still fits, then shrink until it fits; never below one point.
    while (size < 400 && fits(size + 2))
        size += 2;
    while (size > 1 && !fits(size))
        size -= 2;
    f.setPointSizeF(std::max(1.0, size));
    pic->setFont(f);
}

int frmSquare::cellMode(int col, int row) const {
    // A pupil's cell shows the solver's marks where the mark grid covers it. The teacher's cell
    // shows the answer from the grid flags.
    if (!teacher())
        return solver.CellMarks.covers(col, row) ? solver.mark(col, row) : cellmark::Plain;
    const int flags = square.GridFlags.at(col, row);
    if (flags == 0)
        return cellmark::Plain;
    // A letter joined to the next letter of its word across, down or both gets matching band bits.
    // DrawCell turns these into white strips that reach into the next cell.
    int mode = cellmark::InWord;
    if (gridflag::joinsAcross(flags))
        mode |= cellmark::AcrossBand;
    if (gridflag::joinsDown(flags))
        mode |= cellmark::DownBand;
    return mode;
}

void frmSquare::paintSquare(QPainter& p) {
    p.fillRect(pic->rect(), kPictureColour);
    if (SquareCols <= 0 || SquareRows <= 0 || CellWidth <= 0 || CellHeight <= 0)
        return;
    p.setPen(Qt::black);
    // Grid lines sit one pixel before each cell boundary. With 600-twip cells at 15 twips a pixel,
    // the first line is at pixel 39.
    for (int k = 1; k < SquareRows; ++k) {
        const int y = twipsToPixels(double(CellHeight) * k - screen::twipsPerPixelY(), screen::twipsPerPixelY());
        p.drawLine(0, y, pic->width(), y);
    }
    for (int k = 1; k < SquareCols; ++k) {
        const int x = twipsToPixels(double(CellWidth) * k - screen::twipsPerPixelX(), screen::twipsPerPixelX());
        p.drawLine(x, 0, x, pic->height());
    }
    p.drawRect(pic->rect().adjusted(0, 0, -1, -1));
    // While PaintSuppressed is -1, or before a square is built (cell 1,1 holds 0), only the empty
    // grid is drawn.
    if (PaintSuppressed == -1 || square.GridLetters.at(1, 1) == 0)
        return;
    p.setFont(pic->font());
    // Cells count from 1 in both directions.
    for (int r = 1; r <= SquareRows; ++r)
        for (int c = 1; c <= SquareCols; ++c)
            DrawCell(p, QChar(square.GridLetters.at(c, r)), c, r, cellMode(c, r));
}

void frmSquare::DrawCell(QPainter& p, QChar letter, int col, int row, int mode) {
    const double cw = double(CellWidth) / screen::twipsPerPixelX();
    const double ch = double(CellHeight) / screen::twipsPerPixelY();
    // The inset is a sixteenth of the cell's smaller side in pixels. A 40 x 36 cell gives an inset
    // of 2 and an inner box 34 wide and 30 high.
    const int m = int(std::min(std::lround(cw), std::lround(ch)));
    const int inset = m / 16;
    const int outer = 2 * inset + 2;
    const double left = (col - 1) * cw + inset;
    const double top = (row - 1) * ch + inset;
    const QRectF inner(left, top, cw - outer, ch - outer);
    const QColor white = QBColor(15);
    // Plain cells get the picture colour inside the inset, cells in a word get white, and a
    // selected cell is filled over last.
    if (mode == cellmark::Plain)
        p.fillRect(inner, kPictureColour);
    if (mode & cellmark::InWord) {
        // The word's band: within the cell, or on to the next cell across, down or both.
        const bool across = mode & cellmark::AcrossBand, down = mode & cellmark::DownBand;
        if (!across && !down)
            p.fillRect(inner, white);
        // An across band runs the cell's full width so that it meets the next cell's band. A down
        // band runs the full height in the same way.
        if (across)
            p.fillRect(QRectF(left, top, cw, inner.height()), white);
        if (down)
            p.fillRect(QRectF(left, top, inner.width(), ch), white);
    }
    if (mode & cellmark::Selected)
        p.fillRect(inner, QBColor(14));
    // Letters are centred in the whole cell, not in the inset box.
    const QString text = ShowUpperCase == -1 ? lang::UCase(QString(letter)) : lang::LCase(QString(letter));
    p.setPen(Qt::black);
    p.drawText(QRectF((col - 1) * cw, (row - 1) * ch, cw, ch), Qt::AlignCenter, text);
}

void frmSquare::redrawAll() { pic->update(); }

// ---- menus ----

void frmSquare::mnusize_Click(int index) {
    SquareCols = index;
    SquareRows = RowsFor(index);
    for (int i = 4; i <= 14; ++i)
        mnusize[i]->setChecked(i == index);
    // Changing the size builds a new square at once.
    MakeSquare();
}

void frmSquare::mnuCaseUpper_Click() {
    // Qt has already toggled the clicked item. Restoring both checks first keeps a click on the
    // case already chosen from unticking it.
    mnuCaseUpper->setChecked(ShowUpperCase == -1);
    mnuCaseLower->setChecked(ShowUpperCase != -1);
    if (ShowUpperCase == -1)
        return;
    ShowUpperCase = -1;
    mnuCaseUpper->setChecked(true);
    mnuCaseLower->setChecked(false);
    redrawAll();
    // The list is rebuilt from PlacedWords in the new case. Found words were cleared there, so
    // they stay blank.
    if (!teacher())
        ShowWordList();
}

void frmSquare::mnuCaseLower_Click() {
    mnuCaseUpper->setChecked(ShowUpperCase == -1);
    mnuCaseLower->setChecked(ShowUpperCase != -1);
    if (ShowUpperCase == 0)
        return;
    ShowUpperCase = 0;
    mnuCaseUpper->setChecked(false);
    mnuCaseLower->setChecked(true);
    redrawAll();
    if (!teacher())
        ShowWordList();
}

void frmSquare::mnuBlanks_Click() {
    // With 3 blanks the prompt ends "This square has 3 blanks."
    QString count;
    if (square.BlankCount == 0)
        count = QStringLiteral(" no blanks!");
    else if (square.BlankCount == 1)
        count = QStringLiteral(" one blank.");
    else
        count = QString::number(square.BlankCount) + QStringLiteral(" blanks.");
    const QString prompt =
        QStringLiteral("Any blank squares will be filled in with letters, in order, from this word or sentence (and "
                       "then with random letters).  It is best to pick a word with exactly the right number of "
                       "letters.") +
        gCrLf + gCrLf + QStringLiteral("This square has ") + count;
    // The text stays on the square and is offered again until Form_Load clears it.
    square.BlankFillText = InputBox(prompt, QStringLiteral("Blanks"), square.BlankFillText, 3000, 1500);
    // No square on show: nothing to fill.
    if (square.GridLetters.at(1, 1) == 0)
        return;
    square.FillBlanks();
    redrawAll();
}

void frmSquare::mnuExit_Click() { UnloadFrameAndEnd(0); }

void frmSquare::mnuHelpContents_Click() { Help(SquareHelpFile(), help::Contents, 0); }

void frmSquare::mnuHelpCreate_Click() { Help(SquareHelpFile(), help::Context, 200); }

void frmSquare::mnuHelpSearch_Click() { Help(SquareHelpFile(), help::PartialKey, 0); }

void frmSquare::mnuHelpAbout_Click() {
    // The window may be gone when the About box returns, and the QPointer says so.
    QPointer<frmSquare> self(this);
    ShowAboutBox();
    // The square on show and the pupil's finds stay; only the notice comes again.
    if (self && !isUnloaded())
        showTeacherNotice();
}

void frmSquare::mnuSettings_Click() { OpenPupilSettings(this); }

// ---- the pupil's solving ----

void frmSquare::pic_MouseDown(int button, int shift, float x, float y) {
    (void)button;
    (void)shift;
    // Clicks are ignored in teacher mode and before the cells have a size.
    if (teacher() || CellWidth <= 0 || CellHeight <= 0)
        return;
    // Twips become a cell number, from 1 and capped at the last cell. x 1250 with 600-twip cells
    // is column 3.
    const int col = std::min(int(intDiv(std::round(x), CellWidth)) + 1, SquareCols);
    const int row = std::min(int(intDiv(std::round(y), CellHeight)) + 1, SquareRows);
    // Ignored changes nothing and skips the redraw. Refused plays the no sound. Found speaks the
    // word unless Silent is set, and strikes it from the list.
    switch (solver.click(col, row)) {
    case SquareSolver::Ignored:
        return;
    case SquareSolver::Refused:
        PlayNoSound();
        break;
    case SquareSolver::Selected:
        break;
    case SquareSolver::Found: {
        const QString word = solver.foundWord();
        if (!(ActiveSettings.SquareFlags & squareflag::Silent))
            sayWord(word);
        MarkWordFound(word);
        // Cleared after marking, so the next click starts a new word.
        solver.clearSelection();
        break;
    }
    }
    pic->update();
}

void frmSquare::sayWord(const QString& word) {
    // The player is closed and reopened on each word's own sound file before it plays.
    MMControl1->Command(QStringLiteral("Close"));
    MMControl1->DeviceType = QStringLiteral("WaveAudio");
    MMControl1->FileName = FindDataFile(
        QStringLiteral("WAVS\\WDS\\") + WordSoundName(word, ActiveSettings.AasAy) + QStringLiteral(".WAV"), 0);
    MMControl1->Command(QStringLiteral("Open"));
    MMControl1->Command(QStringLiteral("Play"));
}

namespace {

// The word's line in a list text replaced by a blank; the text unchanged when it has none.
QString withoutWord(const QString& list, const QString& word, const QString& crlf) {
    // Both sides are wrapped in CRLF so that only a whole line matches: "cat" does not match
    // inside "cats". Because the wrapped text has a leading CRLF, p is exactly where the word
    // starts in the list itself.
    const qsizetype p = (crlf + list + crlf).indexOf(crlf + word + crlf);
    if (p < 0)
        return list;
    // Only the first matching line is replaced, and by one space, so the line count stays the
    // same.
    return list.left(p) + u' ' + list.mid(p + word.size());
}

// A column of the word list stays below the frame's caption and inside its border: below 14
// pixels and above the frame's height less 3 as designed, and within what the frame's style
// leaves free inside its border, which may be less.
void placeListColumn(const QGroupBox* frame, Label* l, QRect r) {
    const QRect inside = frame->contentsRect();
    // The label is kept below both 14 and the contents' top. A design top of 10 with a contents
    // top of 18 moves it to 18.
    if (r.top() < std::max(14, inside.top()))
        r.moveTop(std::max(14, inside.top()));
    // QRect's bottom is inclusive, so a height less 3 gives a bottom of height less 4.
    r.setBottom(std::min({r.bottom(), frame->height() - 3 - 1, inside.bottom()}));
    r.setRight(std::min(r.right(), inside.right()));
    l->setGeometry(r);
}

// A column label as the fit sees it: the room inside its margin, and a text measured as the
// label paints it.
WordListColumn listColumn(const Label* l) {
    const int m = l->margin();
    // The room is the label's contents less its margin on every side. The measure uses the label's
    // own font at the size asked.
    return {l->contentsRect().adjusted(m, m, -m, -m).size(), [l](const QString& text, double points) {
                return layout::paintedTextSize(l, layout::fontFor(l, points, true), text);
            }};
}

}  // namespace

void frmSquare::MarkWordFound(const QString& found) {
    // The word is matched in the case the list shows, because withoutWord compares exactly.
    const QString w = ShowUpperCase == -1 ? lang::UCase(found) : lang::LCase(found);
    // Every placed copy is cleared, ignoring case, so a later rebuild of the list leaves it out.
    for (QString& e : square.PlacedWords)
        if (lang::UCase(e) == lang::UCase(w))
            e.clear();
    ListText = withoutWord(ListText, w, gCrLf);
    if (ListColumns == 1)
        lblList->setCaption(shown(ListText));
    // Text with no letters left reads the same in both cases. Equality therefore means that every
    // word has been found.
    const bool finished = lang::UCase(ListText) == lang::LCase(ListText);
    // Both halves are updated whichever layout is on show.
    ListText1 = withoutWord(ListText1, w, gCrLf);
    ListText2 = withoutWord(ListText2, w, gCrLf);
    if (ListColumns == 2) {
        lblList->setCaption(shown(ListText1));
        lblList2->setCaption(shown(ListText2));
    }
    if (finished) {
        well_done->show();
        well_done->raise();
        cmdAgain->show();
        // The spoken word is stopped before PlayYesSound, which uses the frame's yes player that
        // Form_Load opened on CHEER.WAV.
        MMControl1->Command(QStringLiteral("Stop"));
        PlayYesSound();
    }
}

void frmSquare::ShowWordList() {
    // Both places of the list and the room each leaves: two columns side by side (the second as
    // tall as the first), and one alone, where the list stands unless it takes two.
    placeListColumn(frameList, lblList, layout::scaledPixels(design::kFirstOfTwo));
    // Kept because the one-column placing below moves the same label.
    const QRect firstOfTwo = lblList->geometry();
    const QRect column2 = layout::scaledPixels(design::kSecondOfTwo);
    placeListColumn(frameList, lblList2, QRect(column2.left(), firstOfTwo.top(), column2.width(), firstOfTwo.height()));
    // The width of one of the two columns grows with the window like the rest.
    WordListRoom room{.one = {},
                      .first = listColumn(lblList),
                      .second = listColumn(lblList2),
                      .twoColumnWidth = layout::scaledPixels(design::kFirstOfTwo).width()};
    // room.one is measured here, so the label stays in its one-column place unless two columns are
    // chosen.
    placeListColumn(frameList, lblList, layout::scaledPixels(design::kOneColumn));
    room.one = listColumn(lblList);

    QStringList words;
    for (const QString& e : square.PlacedWords)
        words << (ShowUpperCase == -1 ? lang::UCase(e) : lang::LCase(e));
    const WordListText text = wordListText(words, gCrLf);
    ListText = text.all;
    ListText1 = text.first;
    ListText2 = text.second;

    // The search starts at 48 points times the scale, rounded: gScale 0.75 gives 36.
    const WordListFit fit = fitWordList(text, std::round(gScale * 48), room);
    ListColumns = fit.columns;
    // Two columns need the first column's place put back.
    if (ListColumns == 2)
        lblList->setGeometry(firstOfTwo);
    lblList2->setVisible(ListColumns == 2);
    layout::setFonts({lblList, lblList2}, fit.points, true);
    if (ListColumns == 1) {
        lblList->setCaption(shown(ListText));
    } else {
        lblList->setCaption(shown(ListText1));
        lblList2->setCaption(shown(ListText2));
    }
}

void frmSquare::cmdAgain_Click() {
    MakeSquare();
    if (!teacher())
        cmdAgain->hide();
}

void OpenSquareWindow() {
    // Made fresh each time, so its load and first activation build the square.
    auto* w = new frmSquare;
    shell::showChild(w, w->menuBar());
}
