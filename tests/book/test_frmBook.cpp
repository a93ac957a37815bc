// The book window in Reading: every page of the sample books forward and back, the page
// buttons, the placements at several scales, the measured words, the font step-down, the
// preload, the activity line, busy refusals, F1, the menus and the roads back to the menu.
#include "book/frmBook.h"

#include <QAction>
#include <QFontMetricsF>
#include <QMenu>
#include <QTest>
#include <set>

#include "BookWindowFixture.h"
#include "book/BookButtonArt.h"
#include "book/frmCloze.h"
#include "core/Catalogue.h"
#include "core/Layout.h"
#include "platform/Boxes.h"
#include "platform/Controls.h"
#include "platform/Help.h"
#include "platform/Lang.h"
#include "platform/Paths.h"
#include "platform/Screen.h"
#include "platform/WaveDevice.h"
#include "support/BookProbe.h"
#include "support/Press.h"

using testsupport::choose;
using testsupport::click;
using testsupport::probe;
using testsupport::pullDown;

using booktest::bookOf;
using booktest::BookWindowTest;
using booktest::kOwnTitle;
using booktest::line;
using booktest::page;
using booktest::readFile;
using booktest::settle;
using booktest::shown;
using booktest::sizeForScale;

namespace {

// The probe of a const window, which the helpers below get, only looks: it writes none of the
// window's state, runs none of its procedures, handlers or ticks, and drives none of the
// controls, devices and windows it reaches, as the probe of a window does.
template <class Probe>
concept WritesState = requires(Probe p) { p.MaxBlocks = 1; };
// Each concept holds when the expression in its requires clause compiles for the probe type, so
// the static_asserts below check at compile time which members a probe hands out for writing or
// calling; nothing in them is ever run.
template <class Probe>
concept RunsProcedures = requires(Probe p) { p.ShowFrame(); };
// A button's click handler called directly on the probe, without going through the button.
template <class Probe>
concept RunsHandlers = requires(Probe p) { p.cmdNext_Click(); };
// A timer's tick handler, here the cloze timer's, called through the probe.
template <class Probe>
concept Ticks = requires(Probe p) { p.cloze_timer_Timer(); };
// Reaching a child control and calling a non-const member on it, so a looking probe passes only if
// it hands out its controls as const.
template <class Probe>
concept ClicksControls = requires(Probe p) { p.cmdNext->click(); };
// The same for a control held in one of the window's indexed arrays; an empty string is enough,
// since only whether the call compiles matters.
template <class Probe>
concept DrivesControlArrays = requires(Probe p) { p.text[1]->setText(QString()); };
// A command string sent to the sound control; an empty one suffices for the same reason.
template <class Probe>
concept CommandsDevices = requires(Probe p) { p.MMControl1->Command(QString()); };
// A window the book reaches, hidden through the probe.
template <class Probe>
concept DrivesOtherWindows = requires(Probe p) { p.ChoicesWindow->hide(); };
using DrivingProbe = decltype(probe(std::declval<frmBook*>()));
using LookingProbe = decltype(probe(std::declval<const frmBook*>()));
// The probe of a non-const window must allow all four kinds of change. A probe that lost these
// members would fail here, so the negative checks below cannot pass merely because the members are
// gone.
static_assert(WritesState<DrivingProbe> && RunsProcedures<DrivingProbe> && RunsHandlers<DrivingProbe> &&
              Ticks<DrivingProbe>);
// The probe of a const window, taken with decltype from probe on a const frmBook*, must allow none
// of them.
static_assert(!WritesState<LookingProbe> && !RunsProcedures<LookingProbe> && !RunsHandlers<LookingProbe> &&
              !Ticks<LookingProbe>);
// The driving probe must also reach into controls, arrays, devices and other windows, which pins
// the positive side of the four messages that follow.
static_assert(ClicksControls<DrivingProbe> && DrivesControlArrays<DrivingProbe> && CommandsDevices<DrivingProbe> &&
              DrivesOtherWindows<DrivingProbe>);
// Each of these four checks is separate and has its own message, so a compile failure names which
// kind of reach the looking probe has gained.
static_assert(!ClicksControls<LookingProbe>, "a looking probe clicks no button");
static_assert(!DrivesControlArrays<LookingProbe>, "a looking probe changes no control of an array");
static_assert(!CommandsDevices<LookingProbe>, "a looking probe sends no command to a sound device");
static_assert(!DrivesOtherWindows<LookingProbe>, "a looking probe drives no other window");

// A control's pixel rectangle against a twip rectangle: within a pixel each way.
void expectPlaced(const QWidget* w, const TwipRect& r, const char* what) {
    // Labels every failure below with the control's name, because one test checks many controls
    // with the same four expectations.
    SCOPED_TRACE(what);
    // Twips become pixels by dividing by 15. The tolerance of 1.0 covers the window rounding or
    // truncating differently: 1081 twips, for example, is 72.07 pixels.
    EXPECT_NEAR(w->x(), r.left / 15, 1.0);
    EXPECT_NEAR(w->y(), r.top / 15, 1.0);
    EXPECT_NEAR(w->width(), r.width / 15, 1.0);
    EXPECT_NEAR(w->height(), r.height / 15, 1.0);
}

// Gathers the five stored values of block i on frame f, in BlockRect's index order 1 to 5, so the
// booklayout rectangle helpers get the same raw numbers the window used.
std::array<int, 5> blockOf(const frmBook* b, int i, int f) {
    // A probe of a const window, so reading the layout through it cannot change the window.
    auto in = probe(b);
    return {in.Book.BlockRect(1, i, f), in.Book.BlockRect(2, i, f), in.Book.BlockRect(3, i, f),
            in.Book.BlockRect(4, i, f), in.Book.BlockRect(5, i, f)};
}

// The same for picture j: its four stored values, which stretchedPictureRect turns into the
// expected scaled placement.
std::array<int, 4> pictureOf(const frmBook* b, int j, int f) {
    auto in = probe(b);
    return {in.Book.PictureRect(1, j, f), in.Book.PictureRect(2, j, f), in.Book.PictureRect(3, j, f),
            in.Book.PictureRect(4, j, f)};
}

// What the page shows for frame f: texts, pictures, credits, page buttons and the sound.
void expectPage(frmBook* b, int f) {
    // The window is taken as non-const, but the helper only reads through the probe.
    auto in = probe(b);
    SCOPED_TRACE("frame " + std::to_string(f));
    // ASSERT ends the helper at once if the window is on another frame, since every check below
    // compares against frame f's data.
    ASSERT_EQ(gFrame, f);
    int words = 0;
    // A block exists on the frame when its first value is positive. Its label must be shown
    // exactly then, and only present blocks add to the expected word count.
    for (int i = 1; i <= in.MaxBlocks; ++i) {
        const bool present = in.Book.BlockRect(1, i, f) > 0;
        EXPECT_EQ(shown(in.label[size_t(i)]), present) << "label " << i;
        if (present) {
            EXPECT_EQ(in.label[size_t(i)]->Caption(), in.Book.BlockText(i, f));
            // Words are the runs between single spaces after trimming, with empty runs dropped, so
            // doubled spaces add no words; "Peck, peck, peck!" counts 3.
            words += int(lang::Trim(in.Book.BlockText(i, f)).split(u' ', Qt::SkipEmptyParts).size());
        }
    }
    // The window's own count must equal the sum over every shown block.
    EXPECT_EQ(in.FrameWordCount(), words);
    // A present picture must be shown with an image loaded, not as an empty frame.
    for (int j = 1; j <= in.MaxPictures; ++j) {
        const bool present = in.Book.PictureRect(1, j, f) > 0;
        EXPECT_EQ(shown(in.picframe[size_t(j)]), present) << "picture " << j;
        if (present) {
            EXPECT_FALSE(in.picframe[size_t(j)]->picture().isNull()) << "picture " << j;
        }
    }
    // Credits appear only on the title page, Back on every page but the first, and Next on every
    // page but the last, where Start takes its place.
    EXPECT_EQ(shown(in.lblCredits), f == 1);
    EXPECT_EQ(shown(in.cmdBack), f != 1);
    EXPECT_EQ(shown(in.cmdNext), f != gFrameCount);
    EXPECT_EQ(shown(in.cmdRestart), f == gFrameCount);
    EXPECT_TRUE(shown(in.cmdMenu));
    EXPECT_TRUE(shown(in.cmdEar));
    // The small Hear button and Stop stay hidden on every Reading page.
    EXPECT_FALSE(shown(in.cmdEarSmall));
    EXPECT_FALSE(shown(in.cmdCancel));
    // The sentence sound is open and waits for "Hear".
    const QString sound = resolvePath(gDataRoot, booklayout::sentenceSoundFileName(gBookCode, f));
    // The sound control's file must be the path resolved from the data root for this book code and
    // frame. It must be open but stopped, not playing.
    EXPECT_EQ(in.MMControl1->FileName, sound);
    EXPECT_EQ(in.MMControl1->Mode(), mci::ModeStop);
}

}  // namespace

// ---- pages ----

TEST_F(BookWindowTest, EverySamplePageForwardAndBackWithItsButtons) {
    // Runs the whole walk for each sample book. Unloading and closing all windows at the end of
    // each pass lets the next book start fresh.
    for (const QString& code : booktest::sampleBooks()) {
        SCOPED_TRACE(code.toStdString());
        gBookCode = code;
        frmBook* b = openBook();
        auto in = probe(b);
        ASSERT_FALSE(b->isUnloaded());
        // At least three frames give a title, a middle page and a last page, each with its own set
        // of buttons.
        ASSERT_GE(gFrameCount, 3);
        EXPECT_EQ(b->caption(), GetBookTitle(code));
        expectPage(b, 1);
        // Goes forward from frame 2 to the last, checking each page, then back down to 1.
        for (int f = 2; f <= gFrameCount; ++f) {
            click(in.cmdNext);
            expectPage(b, f);
        }
        // The last page shows Start in place of Next, the first no Back (expectPage sees to it).
        for (int f = gFrameCount - 1; f >= 1; --f) {
            click(in.cmdBack);
            expectPage(b, f);
        }
        // Returns to the last page without checks, so that Start can be shown to bring back the
        // title page.
        for (int f = 2; f <= gFrameCount; ++f)
            click(in.cmdNext);
        click(in.cmdRestart);
        expectPage(b, 1);
        b->Unload();
        booktest::closeAllWindows();
    }
}

TEST_F(BookWindowTest, TitlePageCentresTheTitleAndShowsTheCredits) {
    frmBook* b = openBook();
    auto in = probe(b);
    const QString title = in.Book.BlockText(1, 1);
    // TextWidth gives the title's width in twips, as the division by 15 below shows.
    const double w = in.TextWidth(title);
    Label* l = in.label[1];
    // The title label is sized to its text, within a pixel.
    EXPECT_NEAR(l->width(), w / 15, 1.0);
    // The centre is x plus half the width. 5160 twips is 344 pixels, and 1.5 pixels are allowed
    // for the separate roundings of x and width.
    EXPECT_NEAR(l->x() + l->width() / 2.0, 5160.0 / 15, 1.5);  // centred on 5160 twips
    EXPECT_EQ(in.lblCredits->Caption(),
              QStringLiteral("Story ") + gAuthor + QStringLiteral(".    Pictures by ") + gIllustrator + u'.');
    // The credits use a fixed 8.25-point font whatever the book's font size.
    EXPECT_NEAR(in.lblCredits->font().pointSizeF(), 8.25, 0.01);
    expectPlaced(in.lblCredits, booklayout::kCredits, "credits");
}

// Each case opens the window at a size chosen to give the scale factors sx by sy, including
// unequal ones such as 0.8 by 0.6.
TEST_F(BookWindowTest, PlacementsFollowTheScaleFactors) {
    struct Case {
        double sx, sy;
    } cases[] = {{1, 1}, {0.8, 0.8}, {0.6, 0.6}, {0.8, 0.6}, {1.5, 1.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.sx) + " x " + std::to_string(c.sy));
        frmBook* b = openBook(sizeForScale(c.sx, c.sy));
        auto in = probe(b);
        // gScale is a single factor the window derives alongside gScaleX and gScaleY; the test
        // reads it rather than computing it.
        const double sx = gScaleX, sy = gScaleY, s = gScale;
        EXPECT_NEAR(sx, c.sx, 0.01);
        EXPECT_NEAR(sy, c.sy, 0.01);
        // The loop only moves forward, so the frames must be listed in rising order; it stops as
        // soon as gFrame reaches f.
        for (int f : {1, 2, 4}) {  // the title, a page with one picture, a page with two
            while (gFrame < f)
                click(in.cmdNext);
            SCOPED_TRACE("frame " + std::to_string(f));
            for (int j = 1; j <= in.MaxPictures; ++j) {
                if (in.Book.PictureRect(1, j, f) <= 0)
                    continue;
                ImageBox* p = in.picframe[size_t(j)];
                // A picture is stretched exactly when the overall scale is not 1. At scale 1 it
                // keeps its own pixel size, as the else branch checks.
                EXPECT_EQ(p->Stretch(), s != 1.0f);
                if (p->Stretch()) {
                    // The last argument is true only for the title page's first picture, which
                    // stretchedPictureRect places by its own rule.
                    expectPlaced(p, booklayout::stretchedPictureRect(pictureOf(b, j, f), sx, sy, s, f == 1 && j == 1),
                                 "stretched picture");
                } else {
                    // Its own size at its unscaled place.
                    EXPECT_EQ(p->pos(), QPoint(in.Book.PictureRect(1, j, f) / 15, in.Book.PictureRect(2, j, f) / 15));
                    EXPECT_EQ(p->size(), p->picture().size());
                }
            }
            for (int i = 1; i <= in.MaxBlocks; ++i) {
                // Title-page blocks are skipped here because the title label is sized to its text
                // and centred, which is checked separately below.
                if (in.Book.BlockRect(1, i, f) <= 0 || f == 1)
                    continue;
                expectPlaced(in.label[size_t(i)], booklayout::blockLabelRect(blockOf(b, i, f), sx, sy), "label");
                // Block fonts scale with gScale: a 26-point book font at scale 0.8 becomes 20.8
                // points.
                EXPECT_NEAR(in.label[size_t(i)]->font().pointSizeF(), in.BookFontSize * s, 0.01);
            }
            if (f == 1) {
                // The title centre is 5160 twips scaled by sx, so at 0.6 it sits at 206.4 pixels.
                EXPECT_NEAR(in.label[1]->x() + in.label[1]->width() / 2.0, 5160 * sx / 15, 1.5);
            }
        }
        // Buttons and the margin are placed by scaling their fixed twip rectangles by sx and sy
        // separately.
        expectPlaced(in.cmdNext, scaledTwips(booklayout::kNextPlace, sx, sy), "Next");
        expectPlaced(in.cmdBack, scaledTwips(booklayout::kBackPlace, sx, sy), "Back");
        expectPlaced(in.cmdEar, scaledTwips(booklayout::kEarPlace, sx, sy), "Hear");
        expectPlaced(in.cmdMenu, scaledTwips(booklayout::kMenuPlace, sx, sy), "Menu");
        expectPlaced(in.shpmargin, scaledTwips(layout::kMargin, sx, sy), "margin");
        // The margin line's x is 705 twips scaled; at sx 1.5 that is 70.5 pixels.
        EXPECT_NEAR(in.linmargin->x(), 705 * sx / 15, 1.0);
        b->Unload();
        booktest::closeAllWindows();
    }
}

// Scale 4.5 on the small book pushes twip coordinates past what a signed 16-bit field holds.
TEST_F(BookWindowTest, LargeScaleCoordinatesBeyondSixteenBits) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook(sizeForScale(4.5, 4.5));
    auto in = probe(b);
    // 8160 times 4.5 is 36720, above 32767.
    click(in.cmdNext);  // 8160-twip blocks are 36720 twips wide at this scale
    const TwipRect label = booklayout::blockLabelRect(blockOf(b, 1, 2), gScaleX, gScaleY);
    // Confirms the case really exceeds 16 bits, so the placement checks below test coordinates
    // that would overflow a 16-bit field.
    ASSERT_GT(label.width, 32767.0);
    expectPlaced(in.label[1], label, "label");
    expectPlaced(in.picframe[1], booklayout::stretchedPictureRect(pictureOf(b, 1, 2), gScaleX, gScaleY, gScale, false),
                 "picture");
    EXPECT_GT(in.FrameWordCount(), 0);
    // The last word's left must lie beyond the first's, so word positions did not wrap around at
    // this size.
    EXPECT_GT(in.Words.FrameWordLeft.back(), in.Words.FrameWordLeft.front());
}

TEST_F(BookWindowTest, ResizingLaysTheSamePageOutAgainAndSwitchesTheButtonPictures) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook(sizeForScale(1, 1));
    auto in = probe(b);
    // Two clicks reach frame 3, the page the resizes must keep.
    click(in.cmdNext);
    click(in.cmdNext);
    // Each page button with the strip cell of its picture and its caption, each caption keeping
    // its ampersand access key.
    const struct {
        GraphicalButton* button;
        int cell;
        const char* caption;
    } rows[] = {{in.cmdBack, bookbuttonart::cell::Back, "&Back"},     {in.cmdNext, bookbuttonart::cell::Next, "&Next"},
                {in.cmdRestart, bookbuttonart::cell::Start, "&Start"}, {in.cmdEar, bookbuttonart::cell::Hear, "&Hear"},
                {in.cmdEarSmall, bookbuttonart::cell::Clue, "&Clue"},  {in.cmdMenu, bookbuttonart::cell::Menu, "&Menu"}};
    auto expectButtons = [&](bool big) {
        for (const auto& r : rows) {
            SCOPED_TRACE(r.caption);
            EXPECT_EQ(r.button->Caption(), QString::fromLatin1(r.caption));  // its access key at every size
            // At the larger size the caption is drawn over the picture; at the smaller size only
            // the picture shows.
            EXPECT_EQ(r.button->captionDrawn(), big);
            // The button's picture is the cell cut from the big or the small strip, chosen by
            // size.
            EXPECT_EQ(r.button->picture(), bookbuttonart::stripCell(big ? in.picclipbig : in.picclipsmall, r.cell));
            EXPECT_FALSE(r.button->icon().isNull());
        }
        EXPECT_EQ(in.cmdCancel->Caption(), QStringLiteral("&Stop"));  // at every size
    };
    expectButtons(true);

    // Resizing to scale 0.6 must lay out frame 3 again, not go back to the title.
    resizeBook(b, sizeForScale(0.6, 0.6));
    EXPECT_NEAR(gScale, 0.6, 0.01);
    EXPECT_EQ(gFrame, 3);
    expectPlaced(in.label[1], booklayout::blockLabelRect(blockOf(b, 1, 3), gScaleX, gScaleY), "label after resize");
    expectButtons(false);

    resizeBook(b, sizeForScale(1, 1));
    EXPECT_EQ(gFrame, 3);
    expectButtons(true);
    // gRelayout must be zero once both resizes have finished.
    EXPECT_EQ(gRelayout, 0);
}

// ---- words ----

TEST_F(BookWindowTest, MeasuredWordsRunLeftToRightWithTheirMarksInside) {
    // Two sample books, each checked on frames 2 to 4.
    for (const QString& code : {QStringLiteral("01PIP"), QStringLiteral("12BEAR")}) {
        SCOPED_TRACE(code.toStdString());
        gBookCode = code;
        frmBook* b = openBook();
        auto in = probe(b);
        for (int f = 2; f <= 4; ++f) {
            click(in.cmdNext);
            SCOPED_TRACE("frame " + std::to_string(f));
            const booklayout::FrameWordTable& w = in.Words;
            // n counts words across the shown labels in order, so the table is indexed by word
            // number on the whole page, label after label.
            int n = 0;
            for (int i = 1; i <= in.MaxBlocks; ++i) {
                Label* l = in.label[size_t(i)];
                if (l->isHidden())
                    continue;
                const QString line = l->Caption();
                const int count = int(line.split(u' ', Qt::SkipEmptyParts).size());
                for (int k = n; k < n + count; ++k) {
                    // Each word's top is the label's top in twips, and its height is the label
                    // font's line height within a twip.
                    EXPECT_EQ(w.FrameWordTop[k], l->y() * 15);
                    EXPECT_NEAR(w.FrameWordHeight[k], QFontMetricsF(l->font()).height() * 15, 1.0);
                    // The mark lies inside the word's box. It may start later and end earlier than
                    // the word, but never outside it.
                    EXPECT_GE(w.FrameWordMarkLeft[k], w.FrameWordLeft[k]);
                    EXPECT_LE(w.FrameWordMarkLeft[k] + w.FrameWordMarkWidth[k], w.FrameWordLeft[k] + w.FrameWordWidth[k]);
                    EXPECT_GT(w.FrameWordMarkWidth[k], 0);
                    if (k > n) {
                        // Words of one label never overlap: each starts at or after the end of the
                        // word before.
                        EXPECT_GE(w.FrameWordLeft[k], w.FrameWordLeft[k - 1] + w.FrameWordWidth[k - 1]);
                    }
                }
                // The words start at the label and end where the label's own font ends the line.
                EXPECT_EQ(w.FrameWordLeft[n], l->x() * 15);
                const int last = n + count - 1;
                // The last word's right edge matches the label's left plus the advance of the
                // whole line within 20 twips, a little over a pixel, which allows for rounding
                // when words are measured one by one.
                EXPECT_NEAR(w.FrameWordLeft[last] + w.FrameWordWidth[last],
                            l->x() * 15 + QFontMetricsF(l->font()).horizontalAdvance(line) * 15, 20.0);
                n += count;
            }
            EXPECT_EQ(in.FrameWordCount(), n);
        }
        b->Unload();
        booktest::closeAllWindows();
    }
}

TEST_F(BookWindowTest, QuotesAndPunctuationStayOutsideTheMarks) {
    // One page whose single line mixes quotes and punctuation with the words.
    useOwnBook(bookOf({page({kOwnTitle}), page({line(4500, QStringLiteral("\"I'm too hot,\" says Bear."))})}));
    frmBook* b = openBook();
    auto in = probe(b);
    click(in.cmdNext);
    const booklayout::FrameWordTable& w = in.Words;
    ASSERT_GE(w.FrameWordCount(), 5);
    // The first word's mark starts after its opening quote, by the width of that one character.
    EXPECT_GT(w.FrameWordMarkLeft[0], w.FrameWordLeft[0]);  // the opening quote is left out
    EXPECT_NEAR(w.FrameWordMarkLeft[0] - w.FrameWordLeft[0], in.TextWidth(w.FrameWords[0].left(1)), 1.0);
    // Index 2 is hot," and its mark is as wide as hot alone; index 4 is Bear. with its mark as
    // wide as Bear.
    EXPECT_NEAR(w.FrameWordMarkWidth[2], in.TextWidth(QStringLiteral("hot")), 1.0);  // hot," marked as hot
    EXPECT_NEAR(w.FrameWordMarkWidth[4], in.TextWidth(QStringLiteral("Bear")), 1.0);  // Bear. marked as Bear
}

TEST_F(BookWindowTest, ALineTooWideShrinksTheFontTwoPointsAtATime) {
    const QString longLine = QStringLiteral("This line is far too long for the narrow label it has");
    // The third argument of line narrows the long line's block to 3000 twips, so the line cannot
    // fit at the book's size.
    useOwnBook(bookOf({page({kOwnTitle}, {{2460, 1320, 4200, 3750, QStringLiteral("COVER")}}),
                       page({line(4500, longLine, 3000), line(5340, QStringLiteral("Short."))},
                            {{1560, 240, 4200, 3750, QStringLiteral("PIC")}})}));
    frmBook* b = openBook();
    auto in = probe(b);
    click(in.cmdNext);
    const double size = in.label[1]->font().pointSizeF();
    // The font falls below the book's size by a whole number of 2-point steps.
    EXPECT_LT(size, in.BookFontSize);
    EXPECT_DOUBLE_EQ(std::fmod(in.BookFontSize - size, 2.0), 0.0);  // 2-point steps
    // The short block shares the reduced size even though it would fit at full size.
    EXPECT_DOUBLE_EQ(in.label[2]->font().pointSizeF(), size);        // every block follows
    // After shrinking, the long line's measured width fits the label's width in twips.
    EXPECT_LE(in.TextWidth(longLine), in.label[1]->width() * 15);
    // Twelve words in the long line and one in Short.
    EXPECT_EQ(in.FrameWordCount(), 12 + 1);
    // The next page starts from the book's size again.
    click(in.cmdBack);
    // The title label on frame 1 is at the book's full size, so the reduction held only for the
    // page that needed it.
    EXPECT_DOUBLE_EQ(in.label[1]->font().pointSizeF(), in.BookFontSize);
}

// A tab inside a block text is shown and measured as a blank: the line is never drawn wider
// than it was measured, so a line too wide makes the font smaller instead of being cut.
TEST_F(BookWindowTest, ATabInABlockTextIsMeasuredAsTheBlankItIsShownAs) {
    // In each case a tab separates words as a blank would, so "Pip sat\ton\t\tthe mat." has 5
    // words even with two tabs together.
    const struct {
        const char* text;
        int words;
        bool smaller;  // the line is too wide at the book's size
    } cases[] = {{"Pip\tsat.", 2, false},
                 {"Pip sat\ton\t\tthe mat.", 5, true},
                 {"The dog sat on\tthe big red mat at last.", 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        useOwnBook(bookOf({page({kOwnTitle}), page({line(4500, QString::fromLatin1(c.text), 3000)})}));
        frmBook* b = openBook();
        auto in = probe(b);
        click(in.cmdNext);
        Label* l = in.label[1];
        ASSERT_TRUE(l->isVisible());
        // The label needs no more room to draw its text than it has.
        EXPECT_LE(l->sizeHint().width(), l->width());
        EXPECT_EQ(in.FrameWordCount(), c.words);
        EXPECT_EQ(l->font().pointSizeF() < in.BookFontSize, c.smaller);
        const booklayout::FrameWordTable& w = in.Words;
        const int last = w.FrameWordCount() - 1;
        // The last word, trimmed, ends at or before the label's right edge in twips.
        EXPECT_LE(w.FrameWordLeft[last] + in.TextWidth(lang::Trim(w.FrameWords[last])), l->x() * 15 + l->width() * 15);
        // Each case opens its own book, so all windows close before the next one.
        booktest::closeAllWindows();
    }
}

TEST_F(BookWindowTest, ALineThatNeverFitsStopsAtOnePoint) {
    // A block 30 twips wide, two pixels, which no point size can fit.
    useOwnBook(bookOf({page({kOwnTitle}),
                       page({line(4500, QStringLiteral("Nothing fits in two pixels at all"), 30)})}));
    frmBook* b = openBook();
    auto in = probe(b);
    click(in.cmdNext);
    // The page still turns even though nothing fits.
    EXPECT_EQ(gFrame, 2);
    // The step-down goes on until one point and stops there.
    EXPECT_DOUBLE_EQ(in.label[1]->font().pointSizeF(), 1.0);
    EXPECT_DOUBLE_EQ(in.fontSize(), 1.0);
    // All seven words are measured and laid out although they overflow the label.
    EXPECT_EQ(in.FrameWordCount(), 7);  // laid out as it is, overflowing
}

TEST_F(BookWindowTest, TheBookFontIsFittedToTheTitleBlockAtLoad) {
    // The book asks for a 200-point font, far too tall for the title block.
    useOwnBook(bookOf({page({kOwnTitle}), page({line(4500, QStringLiteral("Hi."))})}, 200));
    frmBook* b = openBook();
    auto in = probe(b);
    ASSERT_LT(in.BookFontSize, 200);
    // The line height in twips of the title label's font at a given point size.
    auto heightAt = [&](int points) {
        QFont f = in.label[1]->font();
        f.setPointSizeF(points);
        return QFontMetricsF(f).height() * 15;
    };
    // The fitted size is the largest whole point size whose line height fits 780 twips; one point
    // more does not fit.
    EXPECT_LE(heightAt(in.BookFontSize), 780);
    EXPECT_GT(heightAt(in.BookFontSize + 1), 780);
}

TEST_F(BookWindowTest, TheTeachersTextFontIsTheFontShownAndMeasured) {
    useOwnBook(booktest::smallBook());
    QString family;
    // Tries the families in order and keeps the first that resolves to a family other than
    // Arial's, so the check can tell the teacher's font from the default.
    for (const char* name : {"Liberation Serif", "DejaVu Serif", "Liberation Mono", "DejaVu Sans Mono"}) {
        family = screen::fontFamilyFor(QLatin1String(name));
        if (!family.isEmpty() && family != screen::fontFamilyFor(QStringLiteral("Arial")))
            break;
        family.clear();
    }
    // With no such font installed the test cannot tell the fonts apart and is skipped.
    if (family.isEmpty())
        GTEST_SKIP() << "no font other than Arial's is installed";
    ActiveSettings.TextFont.setText(family);
    frmBook* b = openBook();
    auto in = probe(b);
    click(in.cmdNext);
    auto expectShownAsMeasured = [&] {
        EXPECT_EQ(in.fontName().toStdString(), family.toStdString());
        for (int i = 1; i <= 2; ++i) {
            SCOPED_TRACE("label " + std::to_string(i));
            EXPECT_EQ(in.label[size_t(i)]->font().family().toStdString(), family.toStdString());
            // The text boxes take the teacher's font as well as the labels.
            EXPECT_EQ(in.text[size_t(i)]->font().family().toStdString(), family.toStdString());
        }
        // The first word's rectangle is as wide as the label draws it.
        ASSERT_GT(in.FrameWordCount(), 0);
        const QFontMetricsF shown(in.label[1]->font());
        // The first word's width matches the label's own advance for it within 15 twips, one
        // pixel.
        EXPECT_NEAR(in.Words.FrameWordWidth[0], shown.horizontalAdvance(in.Words.FrameWords[0]) * 15, 15.0);
    };
    expectShownAsMeasured();
    // After the relayout the labels must still be drawn and measured in the same font.
    resizeBook(b, sizeForScale(0.8, 0.8));  // the layout runs again
    expectShownAsMeasured();
    // The credits keep Arial's family whatever the teacher's font is.
    EXPECT_EQ(in.lblCredits->font().family().toStdString(), screen::fontFamilyFor(QStringLiteral("Arial")).toStdString());
}

// ---- preload ----

TEST_F(BookWindowTest, ThePreloadedPictureServesTheNextPageOnFewColourDisplays) {
    // With 8 bits of colour the window reads the next page's picture ahead.
    gColourBits = 8;
    frmBook* b = openBook();
    auto in = probe(b);
    // After the title page, COLPIP02, the next page's picture, is held ready.
    EXPECT_EQ(in.PreloadedPictureName, QStringLiteral("COLPIP02"));
    ASSERT_FALSE(in.ImageNext.isNull());
    const QImage preloaded = in.ImageNext;
    click(in.cmdNext);
    // Both images are converted to RGB32 first, so a difference in format alone does not fail the
    // check.
    EXPECT_EQ(in.picframe[1]->picture().toImage().convertToFormat(QImage::Format_RGB32),
              preloaded.convertToFormat(QImage::Format_RGB32));
    // Showing a page moves the read-ahead on to the following page's picture.
    EXPECT_EQ(in.PreloadedPictureName, QStringLiteral("COLPIP03"));

    booktest::closeAllWindows();
    // At 24 bits nothing is read ahead, as the check of the name and image below shows.
    gColourBits = 24;
    b = openBook();
    EXPECT_EQ(probe(b).PreloadedPictureName, QString());  // more than 256 colours: nothing read ahead
    EXPECT_TRUE(probe(b).ImageNext.isNull());
}

TEST_F(BookWindowTest, AFailedPreloadNeverLeavesAPageWithoutItsPicture) {
    // The third argument of page names the picture to read ahead: the title names AAA, page two
    // names GONE, and page three shows AAA again. GONE is also passed separately to useOwnBook,
    // and the read-ahead later finds no file for it.
    useOwnBook(bookOf({page({kOwnTitle}, {{2460, 1320, 4200, 3750, QStringLiteral("COVER")}}, QStringLiteral("AAA")),
                       page({line(4500, QStringLiteral("Page two."))}, {{1560, 240, 4200, 3750, QStringLiteral("AAA")}},
                            QStringLiteral("GONE")),
                       page({line(4500, QStringLiteral("Page three."))},
                            {{1560, 240, 4200, 3750, QStringLiteral("AAA")}})}),
               {QStringLiteral("GONE")});
    gColourBits = 8;
    frmBook* b = openBook();
    auto in = probe(b);
    EXPECT_EQ(in.PreloadedPictureName, QStringLiteral("AAA"));
    click(in.cmdNext);  // the preload of GONE finds no file
    // A failed read-ahead empties the name rather than keeping the earlier AAA.
    EXPECT_EQ(in.PreloadedPictureName, QString());
    click(in.cmdNext);  // AAA again: read from its file, not from the emptied preload
    ASSERT_TRUE(shown(in.picframe[1]));
    EXPECT_FALSE(in.picframe[1]->picture().isNull());
    // Page three shows a real decoded picture of 280 by 250 pixels, not an empty image.
    EXPECT_EQ(in.picframe[1]->picture().size(), QSize(280, 250));
}

// ---- pictures that cannot be loaded ----

class CutPictureTest : public BookWindowTest {
protected:
    // The own book of a title page showing `cover` and linking to `second`, the picture of the
    // second page, with the picture `cut` kept to its first 100 bytes.
    void useBookWithCutPicture(const QString& cover, const QString& second, const QString& cut) {
        // The title shows cover and reads second ahead; page two shows second.
        useOwnBook(bookOf({page({kOwnTitle}, {{2460, 1320, 4200, 3750, cover}}, second),
                           page({line(4500, QStringLiteral("Page two."))}, {{1560, 240, 4200, 3750, second}})}));
        const QByteArray picture = readFile(booktest::sampleInstallation() + QStringLiteral("/BMPS/01PIP/COLPIP01.BMP"));
        // The file for cut under BMPS/OWN holds only the first 100 bytes of a real bitmap, so it
        // exists but cannot be decoded.
        own.write(QStringLiteral("BMPS/OWN/") + cut + QStringLiteral(".BMP"), picture.left(100));
        // The fatal message box gets its OK answer in advance, so the test does not wait on it.
        boxes.answer(mb::OK);
    }

    // The program ended at `action` with the fatal message naming the picture file.
    void expectFatalNaming(const QString& file, const std::function<void()>& action) {
        // action must throw ProgramEnded; reaching FAIL means it returned normally.
        try {
            action();
            FAIL() << "a picture cut short did not end the program";
        } catch (const ProgramEnded& e) {
            // A fatal error ends with status 1, unlike Exit's 0.
            EXPECT_EQ(e.status, 1);
        }
        // Exactly one message box is shown.
        ASSERT_EQ(boxes.msgBoxes().size(), 1u);
        const QString text = boxes.msgBoxes()[0].text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("Fatal error.\r\n\r\nThis file is missing or unavailable:\r\n\r\n")))
            << text.toStdString();
        // Exactly one fatal entry is journalled, of the file kind, ending with the cut file's
        // path.
        const QStringList fatal = journalOf(QStringLiteral("fatal"));
        ASSERT_EQ(fatal.size(), 1);
        EXPECT_TRUE(fatal[0].startsWith(QStringLiteral("fatal\tfile\t"))) << fatal[0].toStdString();
        EXPECT_TRUE(fatal[0].endsWith(QStringLiteral("/OWN/") + file)) << fatal[0].toStdString();
        // The path after the second tab of the journal entry appears in the box's text, so the
        // message and the journal name the same file.
        EXPECT_TRUE(text.contains(fatal[0].section(u'\t', 2))) << text.toStdString();
    }
};

TEST_F(CutPictureTest, ATitlePagePictureCutShortEndsTheProgramNamingIt) {
    useBookWithCutPicture(QStringLiteral("COVER"), QStringLiteral("AAA"), QStringLiteral("COVER"));
    // The cover itself is cut, so opening the book ends the program.
    expectFatalNaming(QStringLiteral("COVER.BMP"), [this] { openBook(); });
    // The program ends before the main menu is ever opened.
    EXPECT_EQ(menuOpened, 0);
}

TEST_F(CutPictureTest, ThePreloadPassesOverAPictureCutShortAndItsPageEndsTheProgram) {
    // Here the picture to read ahead is the cut one.
    useBookWithCutPicture(QStringLiteral("COVER"), QStringLiteral("CUT"), QStringLiteral("CUT"));
    gColourBits = 8;
    frmBook* b = openBook();
    auto in = probe(b);
    // The read-ahead passes over it with no message box and no fatal entry, and leaves nothing
    // loaded.
    EXPECT_TRUE(boxes.msgBoxes().empty());
    EXPECT_TRUE(journalOf(QStringLiteral("fatal")).isEmpty());
    EXPECT_EQ(in.PreloadedPictureName, QString());
    EXPECT_TRUE(in.ImageNext.isNull());
    // Only showing page two, which needs the picture, ends the program.
    expectFatalNaming(QStringLiteral("CUT.BMP"), [&] { click(in.cmdNext); });
}

// ---- activation, closing, the activity line ----

TEST_F(BookWindowTest, OnlyTheFirstActivationTurnsToTheTitlePage) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook();
    EXPECT_EQ(gFrame, 1);
    click(probe(b).cmdNext);
    // Hiding and showing again activates the window a second time.
    b->hide();  // as when a dialog or another window takes over
    b->show();
    // Lets the pending events run, so a wrong turn to the title page would have happened by now.
    settle();
    EXPECT_EQ(gFrame, 2);
}

TEST_F(BookWindowTest, TheActivityLineOfAShortAndALongerVisit) {
    // The title is padded with spaces or cut to exactly 30 characters, as the log line expects.
    const QString padded = (GetBookTitle(QStringLiteral("01PIP")) + QString(30, u' ')).left(30);
    ASSERT_FALSE(lang::Trim(padded).isEmpty());
    struct Case {
        double seconds;
        int stepSeconds;  // the clock of the day set on or back by this halfway through
        QString minutes;
    } cases[] = {
        {9, 0, QStringLiteral("  0 mins")},
        {70, 0, QStringLiteral("  2 mins")},
        {9, -3600, QStringLiteral("  0 mins")},
        {70, 3600, QStringLiteral("  2 mins")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stepSeconds);
        gActivityLog.clear();
        frmBook* b = openBook();
        // Half the visit passes, the clock of the day jumps, then the other half passes. The
        // minutes follow the elapsed time: 70 seconds logs 2 and 9 seconds logs 0, whatever the
        // clock did.
        clock.advance(c.seconds / 2);
        clock.setNow(clock.now().addSecs(c.stepSeconds));
        clock.advance(c.seconds / 2);
        ASSERT_EQ(probe(b).MMControl1->Mode(), mci::ModeStop);
        ASSERT_TRUE(b->Unload());
        // The log line holds the activity name, the padded title, a blank and the minutes, and
        // ends with a carriage return and line feed.
        EXPECT_EQ(gActivityLog, QStringLiteral("   Reading     ") + padded + u' ' + c.minutes + QStringLiteral("\r\n"));
        EXPECT_EQ(probe(b).MMControl1->Mode(), mci::ModeNotOpen);  // the sounds close with the window
        // The last journal entry for MMControl2 is a Close, so the second sound control closes
        // with the window too.
        EXPECT_TRUE(journalOf(QStringLiteral("sound")).filter(QStringLiteral("MMControl2")).last().contains(
            QStringLiteral("\tClose")));
        booktest::closeAllWindows();
    }
}

TEST_F(BookWindowTest, MenuButtonClosesTheBookAndShowsTheMainMenu) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook();
    click(probe(b).cmdNext);
    click(probe(b).cmdMenu);
    // The Menu button unloads the book and opens the main menu once.
    EXPECT_TRUE(b->isUnloaded());
    EXPECT_EQ(menuOpened, 1);
    // Leaving by the menu writes the Reading line to the activity log.
    EXPECT_TRUE(gActivityLog.startsWith(QStringLiteral("   Reading     ")));
    // The mouse pointer is back to the default after leaving.
    EXPECT_EQ(mouse::pointer(), mouse::Default);
}

TEST_F(BookWindowTest, WhileBusyTheButtonsMenusAndCloseBoxRefuseWithABeep) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook();
    auto in = probe(b);
    click(in.cmdNext);
    // While gBusy is 1, every way of turning the page or leaving is refused.
    gBusy = 1;
    const int beepsBefore = int(journalOf(QStringLiteral("beep")).size());
    click(in.cmdNext);
    click(in.cmdBack);
    EXPECT_EQ(gFrame, 2);
    gBusy = 0;
    click(in.cmdNext);  // the last page, with Start
    gBusy = 1;
    click(in.cmdRestart);
    EXPECT_EQ(gFrame, 3);
    click(in.cmdMenu);
    choose(in.mnuMenu);
    // Exit while busy must not end the program, so no ProgramEnded is thrown.
    EXPECT_NO_THROW(choose(in.mnuExit));
    EXPECT_FALSE(b->close());
    EXPECT_FALSE(b->Unload());
    EXPECT_FALSE(b->isUnloaded());
    EXPECT_EQ(menuOpened, 0);
    // Nothing is logged, because the visit has not ended.
    EXPECT_TRUE(gActivityLog.isEmpty());
    // Eight refusals, one beep each: Next, Back, Start, Menu, mnuMenu, Exit, the close box and
    // Unload.
    EXPECT_EQ(int(journalOf(QStringLiteral("beep")).size()) - beepsBefore, 8);

    // Once gBusy is 0 again, the window works as before.
    gBusy = 0;
    click(in.cmdBack);
    EXPECT_EQ(gFrame, 2);
    EXPECT_TRUE(b->Unload());
}

TEST_F(BookWindowTest, ExitEndsTheProgram) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook();
    try {
        choose(probe(b).mnuExit);
        FAIL() << "Exit did not end the program";
    } catch (const ProgramEnded& e) {
        // Exit ends the program with status 0, unlike the 1 of a fatal error.
        EXPECT_EQ(e.status, 0);
    }
}

// ---- keys and help ----

TEST_F(BookWindowTest, F1OpensTheActivitysHelpWhereverTheFocusIs) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook();
    auto in = probe(b);
    click(in.cmdNext);
    // The window itself and several of its controls, so F1 is caught wherever the focus sits.
    QWidget* targets[] = {b, in.cmdNext, in.cmdBack, in.cmdEar, in.cmdMenu, in.label[1], in.picframe[1]};
    int helps = 0;
    for (QWidget* w : targets) {
        QTest::keyClick(w, Qt::Key_F1);
        const QStringList h = journalOf(QStringLiteral("help"));
        // One more help entry is journalled for each F1.
        ASSERT_EQ(int(h.size()), ++helps) << w->metaObject()->className();
        // Each entry ends with the same two fields used for Reading's help.
        EXPECT_TRUE(h.last().endsWith(QStringLiteral("\t1\t90"))) << h.last().toStdString();
    }
    // F2 adds no help entry and does not turn the page.
    QTest::keyClick(in.cmdNext, Qt::Key_F2);  // other keys are left alone
    EXPECT_EQ(int(journalOf(QStringLiteral("help")).size()), helps);
    EXPECT_EQ(gFrame, 2);
    booktest::closeAllWindows();

    // Writing has its own fields in the entry, checked here with the focus in the title box.
    gActivity = activity::Writing;  // Writing: its own topic, with the focus in a text box
    b = openBook();
    QTest::keyClick(probe(b).TextTitle, Qt::Key_F1);
    EXPECT_TRUE(journalOf(QStringLiteral("help")).last().endsWith(QStringLiteral("\t1\t100")));
}

TEST_F(BookWindowTest, HelpItemsAndTheirCaptions) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook();
    auto in = probe(b);
    // Before the Help menu opens, the item has a generic caption.
    EXPECT_EQ(in.mnuHelpLocal->text(), QStringLiteral("&Help on whatever"));
    pullDown(in.mnuHelp);
    // Pulling the Help menu down renames the item for the activity and shows its key.
    EXPECT_EQ(in.mnuHelpLocal->text(), QStringLiteral("&Help on Reading             F1"));
    in.mnuHelpLocal->trigger();
    in.mnuHelpContents->trigger();
    in.mnuHelpSearch->trigger();
    // Three entries in the order triggered, each ending in its own pair of fields.
    const QStringList h = journalOf(QStringLiteral("help"));
    ASSERT_EQ(h.size(), 3);
    EXPECT_TRUE(h[0].endsWith(QStringLiteral("\t1\t90")));
    EXPECT_TRUE(h[1].endsWith(QStringLiteral("\t3\t0")));
    EXPECT_TRUE(h[2].endsWith(QStringLiteral("\t261\t0")));
    // Reading's help entry names Reader.hlp.
    EXPECT_TRUE(h[0].contains(QStringLiteral("Reader.hlp")));
}

// ---- menus and the activity table ----

TEST_F(BookWindowTest, MenusCarryTheirCaptionsInOrder) {
    useOwnBook(booktest::smallBook());
    frmBook* b = openBook();
    auto in = probe(b);
    QStringList file;
    // Separators are recorded as "-", so the list also checks where they fall.
    for (QAction* a : in.mnuFile->actions())
        file << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(file, (QStringList{"&Open", "&Save", "Save &As...", "-", "To &menu", "-", "E&xit"}));
    QStringList helpItems;
    for (QAction* a : in.mnuHelp->actions())
        helpItems << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(helpItems, (QStringList{"&Help on whatever", "&Contents", "&Search for help on...", "-",
                                      "&About Kestrow Readers ..."}));
    EXPECT_EQ(in.mnuFile->title(), QStringLiteral("&File"));
    EXPECT_EQ(in.mnuHelp->title(), QStringLiteral("H&elp"));
    EXPECT_EQ(in.mnuPrint->title(), QStringLiteral("&Print"));
    EXPECT_EQ(in.mnuPlayAll->text(), QStringLiteral("&Tell story"));
}

TEST_F(BookWindowTest, ReadingFollowsItsSettings) {
    useOwnBook(booktest::smallBook());
    struct Case {
        // The settings use -1 for on and 0 for off; the checks treat any nonzero value as on.
        int16_t hear, print, tell;
    } cases[] = {{-1, -1, -1}, {0, 0, 0}, {-1, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hear) + " " + std::to_string(c.print) + " " + std::to_string(c.tell));
        ActiveSettings.ReadHearSentence = c.hear;
        ActiveSettings.ReadPrint = c.print;
        ActiveSettings.ReadTellStory = c.tell;
        frmBook* b = openBook();
        auto in = probe(b);
        EXPECT_EQ(shown(in.cmdEar), c.hear != 0);
        EXPECT_FALSE(shown(in.cmdEarSmall));
        EXPECT_EQ(in.mnuPrint->menuAction()->isEnabled(), c.print != 0);
        EXPECT_TRUE(in.mnuPrint->menuAction()->isVisible());
        EXPECT_EQ(in.mnuPlayAll->isEnabled(), c.tell != 0);
        // These items are hidden in Reading whatever the settings.
        for (QAction* a : {in.mnuFileOpen, in.mnuFileSave, in.mnuFileSaveAs, in.mnuBlank, in.mnuBlank4,
                           in.mnuPrintStory, in.mnuScale})
            EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
        EXPECT_FALSE(shown(in.Cloze));
        // yellowfudge is read from the window itself, not through the probe.
        EXPECT_FALSE(shown(b->yellowfudge));
        b->Unload();
        booktest::closeAllWindows();
    }
}

TEST_F(BookWindowTest, WritingWithSpeechSwitchedOffHidesHearAndTellStory) {
    useOwnBook(booktest::smallBook());
    gActivity = activity::Writing;
    // -1 switches speech off, so Hear and Tell story go.
    GlobalSettings.SpeechDisabled = -1;
    ActiveSettings.WriteSaveLoad = 0;
    frmBook* b = openBook();
    auto in = probe(b);
    EXPECT_FALSE(shown(in.cmdEar));
    EXPECT_FALSE(in.mnuPlayAll->isEnabled());
    // With WriteSaveLoad at 0 the file items stay visible but disabled.
    for (QAction* a : {in.mnuFileOpen, in.mnuFileSave, in.mnuFileSaveAs}) {
        EXPECT_TRUE(a->isVisible());
        EXPECT_FALSE(a->isEnabled());
    }
    EXPECT_TRUE(in.mnuPrintStory->isVisible());
    pullDown(in.mnuHelp);
    EXPECT_EQ(in.mnuHelpLocal->text(), QStringLiteral("&Help on Writing             F1"));
}

TEST_F(BookWindowTest, WritingShowsTextBoxesFramedOnePixelWide) {
    useOwnBook(booktest::smallBook());
    gActivity = activity::Writing;
    frmBook* b = openBook();
    auto in = probe(b);
    // The title page: only the title box.
    EXPECT_TRUE(shown(in.TextTitle));
    EXPECT_EQ(in.TextTitle->Text(), in.Book.BlockText(1, 1));
    // The title box holds the stored block text, which ends with a blank.
    EXPECT_TRUE(in.TextTitle->Text().endsWith(u' '));
    // LineFitMode is 2 on the title page and on a page with one block, and 0 on a page with two.
    EXPECT_EQ(in.LineFitMode, 2);
    for (int i = 1; i <= in.MaxBlocks; ++i) {
        EXPECT_FALSE(shown(in.text[size_t(i)]));
        EXPECT_FALSE(shown(in.label[size_t(i)]));
    }
    // A page with two blocks: a box each, framed one pixel outside.
    click(in.cmdNext);
    EXPECT_FALSE(shown(in.TextTitle));
    EXPECT_EQ(in.LineFitMode, 0);
    for (int i = 1; i <= 2; ++i) {
        TextBox* t = in.text[size_t(i)];
        EXPECT_TRUE(shown(t));
        EXPECT_EQ(t->Text(), in.Book.BlockText(i, 2));
        expectPlaced(t, booklayout::blockBoxRect(blockOf(b, i, 2), gScaleX, gScaleY), "text box");
        // The frame is one pixel larger than its text box on every side.
        EXPECT_EQ(in.box[size_t(i)]->geometry(), t->geometry().adjusted(-1, -1, 1, 1));
        EXPECT_TRUE(shown(in.box[size_t(i)]));
    }
    // No sentence sound is opened in Writing.
    EXPECT_EQ(in.MMControl1->FileName, QString());  // Writing speaks typed text instead
    // A page with a single block.
    click(in.cmdNext);
    EXPECT_EQ(in.LineFitMode, 2);
}

TEST_F(BookWindowTest, ClozeTypeShowsTheLabelsAndNoPageButtonsAfterTheTitle) {
    useOwnBook(booktest::smallBook());
    gActivity = activity::ClozeType;
    // -1 turns on the cloze sound, which brings the small Hear button after the title page.
    ActiveSettings.ClozeTypeSound = -1;
    frmBook* b = openBook();
    auto in = probe(b);
    EXPECT_FALSE(in.mnuPrint->menuAction()->isVisible());
    EXPECT_TRUE(shown(in.cmdNext));
    EXPECT_FALSE(shown(in.cmdEarSmall));  // not on the title page
    EXPECT_TRUE(shown(in.lblCredits));
    click(in.cmdNext);
    EXPECT_TRUE(shown(in.label[1]));
    EXPECT_TRUE(shown(in.label[2]));
    EXPECT_GT(in.FrameWordCount(), 0);
    // After the title there are no page buttons at all; only the small Hear button remains.
    EXPECT_FALSE(shown(in.cmdNext));
    EXPECT_FALSE(shown(in.cmdBack));
    EXPECT_FALSE(shown(in.cmdRestart));
    EXPECT_TRUE(shown(in.cmdEarSmall));
}

// ---- loads that cannot go on ----

TEST_F(BookWindowTest, AnUnusableWordListTakesClozeClickBackToTheMenu) {
    useOwnBook(bookOf({page({kOwnTitle}),
                       page({line(4500, QStringLiteral("One more page."))})}));  // no WORDLIST\OWN.TXT
    gActivity = activity::ClozeClick;
    // The error box gets its OK answer in advance.
    boxes.answer(mb::OK);
    // QPointer turns null if the window is deleted, so the check accepts either a deleted or an
    // unloaded window.
    const QPointer<frmBook> b = openBook();
    EXPECT_TRUE(!b || b->isUnloaded());
    EXPECT_EQ(menuOpened, 1);
    ASSERT_EQ(boxes.msgBoxes().size(), 1u);
    // A missing list reads as one with too few words.
    EXPECT_TRUE(boxes.msgBoxes()[0].text.endsWith(QStringLiteral("does not contain enough words.")));
    EXPECT_TRUE(boxes.msgBoxes()[0].text.contains(QStringLiteral("WORDLIST")));
    // The visit is logged as Cloze-click even though the load could not go on.
    EXPECT_TRUE(gActivityLog.startsWith(QStringLiteral("   Cloze-click ")));
    // The mouse pointer is back to the default after the return to the menu.
    EXPECT_EQ(mouse::pointer(), mouse::Default);
}

TEST_F(BookWindowTest, ABookThatCannotBeReadEndsTheProgramWithItsMessage) {
    // A book file whose contents are not a book's header.
    own.write(QStringLiteral("DATA/BAD.DAT"), QByteArray("\"NOT A BOOK FILE\"\r\n\"x\"\r\n"));
    own.write(QStringLiteral("TEACHER.DAT"), readFile(booktest::sampleInstallation() + QStringLiteral("/TEACHER.DAT")));
    // The whole installation is switched to the own directory, which also needs a TEACHER.DAT.
    useInstallation(own.path());
    gBookCode = QStringLiteral("BAD");
    boxes.answer(mb::OK);
    try {
        openBook();
        FAIL() << "a corrupt book did not end the program";
    } catch (const ProgramEnded& e) {
        EXPECT_EQ(e.status, 1);
    }
    EXPECT_EQ(menuOpened, 0);
    ASSERT_EQ(boxes.msgBoxes().size(), 1u);
    const auto box = boxes.msgBoxes()[0];  // a copy: msgBoxes() returns a new list
    // The box carries the program's name as its title.
    EXPECT_EQ(box.title, QStringLiteral("Kestrow Readers"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("Fatal error.\r\n\r\nThis data file is corrupt (bad header information):")))
        << box.text.toStdString();
    EXPECT_TRUE(box.text.contains(QStringLiteral("BAD.DAT")));
    const QStringList fatal = journalOf(QStringLiteral("fatal"));
    ASSERT_EQ(fatal.size(), 1);
    // The entry kind is badfile rather than file, so a corrupt file is journalled apart from a
    // missing one.
    EXPECT_TRUE(fatal[0].startsWith(QStringLiteral("fatal\tbadfile\t")));
}
