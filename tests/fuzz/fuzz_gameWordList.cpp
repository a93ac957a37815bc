// Random bytes as the word games' word list. What the reader promises:
// - The list is the items after a first item "*WORDLIST*" and before the first item "*END*"
//   (both in any case, blanks around any item ignored), or before the end of the file when no
//   "*END*" comes: nothing after "*END*" is taken, the last item of the file is taken whether a
//   line end follows it or not, and no item is taken twice.
// - Of those items it keeps, in file order, the ones of 3 to 11 letters A-Z in either case
//   (an item beginning with "*" never counts); a list loads with at least four of them, and only
//   a loaded list keeps words. The message goes with the outcome.
// - Reading the file gives what reading its bytes gives.
// The items are cut by the shared item reader; its own rules are not what this target checks.
// The words of a loaded list, written out as a list of their own, also read back as they were:
// with and without a line end after the last word, and with an "*END*" and more words after it.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "games/GameRound.h"
#include "platform/ItemInput.h"
#include "platform/Lang.h"

using wordgame::GameWordList;

namespace {

bool isWord(const QString& item) {
    if (item.size() < 3 || item.size() > 11)
        return false;
    return std::all_of(item.begin(), item.end(),
                       [](QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); });
}

// What the reader should make of the bytes: the outcome and, for a loaded list, its words.
struct Expected {
    GameWordList::Outcome outcome;
    QStringList words;
};

Expected expected(const QByteArray& bytes) {
    QStringList items;
    ItemInput in(bytes);
    for (QString item; in.next(item);)
        items << lang::Trim(item);
    if (items.isEmpty())
        return {GameWordList::TooFewWords, {}};
    if (lang::UCase(items.first()) != QLatin1String("*WORDLIST*"))
        return {GameWordList::NotAList, {}};
    QStringList words;
    for (qsizetype i = 1; i < items.size() && lang::UCase(items[i]) != QLatin1String("*END*"); ++i)
        if (isWord(items[i]))
            words << items[i];
    if (words.size() < 4)
        return {GameWordList::TooFewWords, {}};
    return {GameWordList::Loaded, words};
}

void sameWords(const QByteArray& bytes, const QStringList& words) {
    if (wordgame::ParseGameWordList(bytes, QStringLiteral("LIST.TXT")).words != words)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfolder::setUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("WORDLIST/GAME.TXT");
    const GameWordList r = wordgame::ParseGameWordList(bytes, fuzzfolder::path(name));

    const Expected want = expected(bytes);
    if (r.outcome != want.outcome || r.words != want.words)
        __builtin_trap();
    int longest = 0;
    for (const QString& w : r.words)
        longest = std::max(longest, int(w.size()));
    if (r.maxWordLen != longest)
        __builtin_trap();
    switch (r.outcome) {
    case GameWordList::Loaded:
        if (!r.message.isEmpty())
            __builtin_trap();
        break;
    case GameWordList::NotAList:
    case GameWordList::TooFewWords:
        if (!r.message.contains(fuzzfolder::path(name)))
            __builtin_trap();
        break;
    case GameWordList::Unreadable: __builtin_trap();  // bytes in hand can always be read
    }

    fuzzfolder::write(name, bytes);
    const GameWordList fromFile = wordgame::ReadGameWordList(fuzzfolder::path(name));
    if (fromFile.outcome != r.outcome || fromFile.words != r.words || fromFile.maxWordLen != r.maxWordLen ||
        fromFile.message != r.message)
        __builtin_trap();

    if (r.outcome == GameWordList::Loaded) {
        // The line end and the spelling of "*END*" are the input's choice.
        const QByteArray lineEnds[] = {"\r\n", "\n", "\r", ","};
        const QByteArray ends[] = {"*END*", "*end*", "  *End*  "};
        const QByteArray lineEnd = lineEnds[data[0] % 4];
        const QByteArray end = ends[data[size - 1] % 3];
        const QByteArray list = "*WORDLIST*" + lineEnd + r.words.join(QString::fromLatin1(lineEnd)).toLatin1();
        sameWords(list, r.words);
        sameWords(list + lineEnd, r.words);
        sameWords(list + lineEnd + end + lineEnd + "after" + lineEnd + "more" + lineEnd, r.words);
    }
    return 0;
}
