/*
 * Splits a word list into one full text and two halves, then searches for the column count and
 * font size at which the text fits the labels. Each trial is measured through the callbacks that
 * the room carries.
 */
#include "square/WordListFit.h"

#include <algorithm>

WordListText wordListText(const QStringList& words, const QString& lineEnd) {
    // h rounds up, so with 5 words the first column takes 3 and the second takes 2.
    const qsizetype h = (words.size() + 1) / 2;
    return {words.join(lineEnd), words.mid(0, h).join(lineEnd), words.mid(h).join(lineEnd)};
}

WordListFit fitWordList(const WordListText& text, double startPoints, const WordListRoom& room) {
    WordListFit fit{1, startPoints};
    auto fits = [&] {
        if (fit.columns == 1) {
            const QSizeF s = room.one.measure(text.all, fit.points);
            return room.one.room.width() > s.width() && room.one.room.height() > s.height();
        }
        const QSizeF s1 = room.first.measure(text.first, fit.points);
        const QSizeF s2 = room.second.measure(text.second, fit.points);
        return room.first.room.width() > s1.width() && room.second.room.width() > s2.width() &&
               room.second.room.height() > s1.height();
    };
    while (!fits()) {
        // The switch to two columns can happen only once. Once columns is 2 this branch is never
        // taken again, and the search starts over from startPoints.
        if (fit.columns == 1 && room.one.measure(text.all, fit.points).width() < room.twoColumnWidth) {
            fit = {2, startPoints};
            continue;
        }
        if (fit.points > 4)
            fit.points = std::max(4.0, fit.points - 10);
        else if (fit.points > 1)
            fit.points -= 1;
        else
            break;
    }
    return fit;
}
