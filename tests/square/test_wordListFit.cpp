// How the pupil's word list fits its frame: the fit itself, by a made-up measure of the text;
// and in the window at every window size, from the smallest frame to a 4K screen, and for every
// number of words a square can place: each line of the list shows whole inside the "Word List"
// frame, read from the pixels the list's text leaves.
#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "SquareFixture.h"
#include "core/WindowShaping.h"
#include "core/frmKest.h"
#include "platform/Controls.h"
#include "square/SquareSettings.h"
#include "square/WordListFit.h"
#include "support/Drawn.h"
#include "support/ThirtyWords.h"

using namespace squaretest;

namespace {

// Every word a square places takes at least one cell no earlier word took, so the largest
// square holds at most one word a cell.
constexpr int kWidest = 14;
const int kMostPlaced = kWidest * RowsFor(kWidest);

// Where the label's text leaves ink, in its frame's pixels: the text drawn as the label draws
// it (its font, alignment and the room inside its margin, at the screen's resolution and pixel
// ratio) but on a ground with room past every edge of the label, so nothing of it is cut.
QRect inkOf(const Label* l) {
    const int m = l->margin();
    const QRect room = l->contentsRect().adjusted(m, m, -m, -m).translated(l->pos());
    const QRectF need = QFontMetricsF(l->font(), l)
                            .boundingRect(QRectF(room.topLeft(), QSizeF(1e6, 1e6)), int(l->alignment()), l->text());
    const QSize ground(int(std::ceil(std::max(need.right(), double(room.right())))) + 40,
                       int(std::ceil(std::max(need.bottom(), double(room.bottom())))) + 40);
    const qreal ratio = l->devicePixelRatioF();
    QImage image(ground * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.setDotsPerMeterX(int(std::lround(l->logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(l->logicalDpiY() / 0.0254)));
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setFont(l->font());
        p.setPen(Qt::black);
        p.drawText(QRectF(room.topLeft(), QSizeF(ground.width(), ground.height())), int(l->alignment()), l->text());
    }
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                left = std::min(left, x);
                right = std::max(right, x);
            }
    }
    if (bottom < 0)
        return QRect();
    // Device pixels back to the frame's: every pixel any ink touches.
    return QRect(QPoint(int(std::floor(left / ratio)), int(std::floor(top / ratio))),
                 QPoint(int(std::ceil((right + 1) / ratio)) - 1, int(std::ceil((bottom + 1) / ratio)) - 1));
}

// n words of the pool, the pool repeated as often as it takes.
QStringList wordsOf(const QStringList& pool, int n) {
    QStringList words;
    for (int i = 0; i < n; ++i)
        words << pool.at(i % pool.size());
    return words;
}

// A made-up face: each character of a line half a point wide, each line a point high.
QSizeF measured(const QString& text, double points) {
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    qsizetype longest = 0;
    for (const QString& line : lines)
        longest = std::max(longest, line.size());
    return QSizeF(double(longest) * points / 2, double(lines.size()) * points);
}

}  // namespace

TEST(WordListFitTest, TheListIsSplitWithTheOddWordInTheFirstColumn) {
    const QString crlf = QStringLiteral("\r\n");
    const WordListText five = wordListText({"cat", "dog", "pig", "hen", "fox"}, crlf);
    EXPECT_EQ(five.all, "cat\r\ndog\r\npig\r\nhen\r\nfox");
    EXPECT_EQ(five.first, "cat\r\ndog\r\npig");
    EXPECT_EQ(five.second, "hen\r\nfox");
    const WordListText one = wordListText({"cat"}, crlf);
    EXPECT_EQ(one.first, "cat");
    EXPECT_EQ(one.second, "");
}

TEST(WordListFitTest, TheSizeStepsDownAndTwoColumnsAreTakenWhenTheWordsWouldFitThem) {
    // Unless a row says otherwise: one column 100 x 200 pixels, or two of 50 x 200; a list
    // narrower than 50 in one column would fit two.
    const QSize one(100, 200), two(50, 200);
    const struct {
        const char* what;
        int count;
        const char* word;
        double start;
        WordListFit fit;
        QSize one, two;
        int twoColumnWidth;
    } cases[] = {
        {"fits at the start", 2, "cat", 48, {1, 48}, one, two, 50},
        {"down 10 points at a time, too wide for two columns", 6, "cat", 48, {1, 28}, one, two, 50},
        {"as high as the room does not fit", 4, "abc", 50, {1, 40}, one, two, 50},
        {"as wide as the room does not fit", 1, "abcdefghij", 20, {1, 10}, one, two, 50},
        {"two columns once narrower than one of them", 12, "cat", 48, {2, 28}, one, two, 50},
        {"as wide as one of two columns stays in one", 12, "apple", 40, {1, 10}, one, two, 50},
        {"two columns start again at the first size", 12, "cat", 48, {2, 48}, one, {100, 400}, 30},
        {"down to 4, then a point at a time", 100, "cat", 48, {2, 3}, one, two, 50},
        {"1 point at last, though it does not fit", 500, "cat", 48, {2, 1}, one, two, 50},
        {"a start below 4 comes down a point at a time", 6, "cat", 3, {2, 2}, {100, 7}, {50, 7}, 50},
    };
    for (const auto& c : cases) {
        QStringList words;
        for (int i = 0; i < c.count; ++i)
            words << QString::fromLatin1(c.word);
        const WordListRoom room{.one = {c.one, measured},
                                .first = {c.two, measured},
                                .second = {c.two, measured},
                                .twoColumnWidth = c.twoColumnWidth};
        const WordListFit fit = fitWordList(wordListText(words, QStringLiteral("\r\n")), c.start, room);
        EXPECT_EQ(fit.columns, c.fit.columns) << c.what;
        EXPECT_EQ(fit.points, c.fit.points) << c.what;
    }
}

TEST(WordListFitTest, EachHalfIsHeldToTheRoomOfTheSecondColumn) {
    // Four short words in the first column (a point wide, four high) and three long ones in the
    // second (four points wide, three high); one column is too low for the seven, and from 18
    // points on they would fit two side by side.
    const QStringList words{"ox", "ox", "ox", "ox", "abcdefgh", "abcdefgh", "abcdefgh"};
    const WordListText text = wordListText(words, QStringLiteral("\r\n"));
    WordListRoom room{.one = {{100, 100}, measured},
                      .first = {{50, 1000}, measured},
                      .second = {{50, 1000}, measured},
                      .twoColumnWidth = 100};
    // The second column's words are narrower than its 50 pixels at 8 points, not at 18.
    EXPECT_EQ(fitWordList(text, 48, room), (WordListFit{2, 8}));
    // A second column cut short at the frame's edge brings the size down further.
    room.second.room.setWidth(25);
    EXPECT_EQ(fitWordList(text, 48, room), (WordListFit{2, 4}));
    // The columns are as tall as each other: the taller first half, 32 pixels at 8 points, is
    // held to the second's height.
    room.second.room = QSize(50, 33);
    EXPECT_EQ(fitWordList(text, 48, room), (WordListFit{2, 8}));
    room.second.room = QSize(50, 32);
    EXPECT_EQ(fitWordList(text, 48, room), (WordListFit{2, 4}));
}

TEST_F(SquareTest, EveryLineOfTheWordListShowsWholeInsideItsFrameAtEveryWindowSize) {
    frmSquare* w = openEdition(QStringLiteral("PUPIL"));
    ASSERT_TRUE(w);
    auto in = probe(w);
    // Short words in lower case, as a pupil sees them first, and the longest words a square
    // places (one across the widest square, the others as long as it is high) in capitals.
    QStringList longest{QStringLiteral("CHARACTERISTIC")};
    for (const char* word : {"BLACKBOARD", "PLAYGROUND", "WATERMELON", "BASKETBALL", "SUNFLOWERS"})
        longest << QString::fromLatin1(word);
    const struct {
        QStringList pool;
        int upperCase;
    } lists[] = {{testsupport::thirtyWords(), 0}, {longest, -1}};
    // Windows from the smallest frame to a 4K screen, in device-independent pixels (a 1920 x 1080
    // screen at twice the scale is 960 x 540 of them). Where a frame is maximised on a screen
    // under a window manager, the window is what the title bar and the menu bar leave of it.
    const int menuBar = shell::frame()->height() - static_cast<frmKest*>(shell::frame())->clientArea()->height();
    ASSERT_GT(menuBar, 0);
    constexpr int kTitleBar = 24;
    const QSize bars(0, kTitleBar + menuBar);
    const QSize sizes[] = {{440, 330},
                           {640, 442},
                           {800, 600},
                           QSize(960, 540) - bars,
                           {960, 540},
                           {1024, 768},
                           {1280, 720},
                           {1366, 768},
                           QSize(1920, 1080) - bars,
                           {1920, 1080},
                           {2560, 1440},
                           QSize(3840, 2160) - bars,
                           {3840, 2160}};
    const int counts[] = {1, 3, 5, 8, 9, 10, 12, 15, 20, 25, 30, 40, 50, 66, 100, kMostPlaced};

    for (QSize size : sizes) {
        shaping::setScaleFactors(size.width() * screen::twipsPerPixelX(), size.height() * screen::twipsPerPixelY());
        w->resize(size);
        in.LayoutSquare();
        const QRect inside = testsupport::drawnBorder(in.frameList).adjusted(1, 1, -1, -1);
        for (const auto& list : lists) {
            in.ShowUpperCase = list.upperCase;
            for (int n : counts) {
                SCOPED_TRACE(QStringLiteral("%1 x %2, %3 words, %4")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(n)
                                 .arg(list.pool.first())
                                 .toStdString());
                in.square.PlacedWords = wordsOf(list.pool, n);
                in.ShowWordList();
                int lines = 0;
                for (Label* l : {in.lblList, in.lblList2}) {
                    if (!l->isVisible())
                        continue;
                    lines += int(l->text().split(u'\n').size());
                    const QRect ink = inkOf(l);
                    ASSERT_FALSE(ink.isEmpty()) << l->objectName().toStdString();
                    // The label shows only what lies in it, and the frame only what lies inside
                    // its border: every row of ink, and every column from where the lines start
                    // (the tail of a j reaches back past the start of its line in any label).
                    const QRect shown = l->geometry() & inside;
                    const int start = l->geometry().left() + l->contentsRect().left() + l->margin();
                    EXPECT_TRUE(ink.top() >= shown.top() && ink.bottom() <= shown.bottom() && start >= shown.left() &&
                                ink.right() <= shown.right())
                        << l->objectName().toStdString() << " at " << l->font().pointSizeF() << " pt: ink in rows "
                        << ink.top() << ".." << ink.bottom() << " and columns " << start << ".." << ink.right()
                        << ", shown rows " << shown.top() << ".." << shown.bottom() << " and columns " << shown.left()
                        << ".." << shown.right();
                }
                EXPECT_EQ(lines, n);
            }
        }
    }
}
