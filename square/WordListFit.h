#pragma once
// How the pupil's word list fits its frame: in one column or two side by side, and at which
// font size. Decided from the room inside the column labels and the size a text takes at a font
// size as the label paints it, so it needs no window.
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>

// The list as the labels show it: every word, and the two halves of two columns (the first takes
// the odd word), each a word a line.
struct WordListText {
    QString all, first, second;
};
WordListText wordListText(const QStringList& words, const QString& lineEnd);

// A column label: the room inside its margin (pixels) and the size a text of lines takes in it
// at a font size in points.
struct WordListColumn {
    QSize room;
    std::function<QSizeF(const QString& text, double points)> measure;
};

// Where the list may stand. A list whose one column is narrower than twoColumnWidth (pixels)
// would fit the narrower columns side by side.
struct WordListRoom {
    WordListColumn one;            // the list in one column
    WordListColumn first, second;  // two columns; the second as tall as the first
    int twoColumnWidth = 0;
};

struct WordListFit {
    int columns = 1;
    double points = 0;
    bool operator==(const WordListFit&) const = default;
};

// A text fits a column when it is narrower and lower than the room (two columns: each half within
// its own column's width, the first half within the second's height). Starting at startPoints in
// one column, the size comes down 10 points at a time to 4; a list that does not fit takes two
// columns, back at startPoints, as soon as its words would fit them side by side. A list still
// too long at 4 points would be cut at the frame's edge, its last words lost: it comes down point
// by point as far as the toolkit goes, 1 point, and takes that even when it does not fit.
WordListFit fitWordList(const WordListText& text, double startPoints, const WordListRoom& room);
