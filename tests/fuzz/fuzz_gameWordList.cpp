// Random bytes as the word games' word list: every word kept has 3 to 11 letters A-Z, only a
// loaded list keeps words and it keeps at least four, the message goes with the outcome, and
// reading the file gives what reading its bytes gives.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FuzzFolder.h"
#include "games/GameRound.h"

using wordgame::GameWordList;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzfolder::setUp();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString name = QStringLiteral("WORDLIST/GAME.TXT");
    const GameWordList r = wordgame::ParseGameWordList(bytes, fuzzfolder::path(name));
    int longest = 0;
    for (const QString& w : r.words) {
        if (w.size() < 3 || w.size() > 11)
            __builtin_trap();
        for (QChar c : w)
            if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
                __builtin_trap();
        longest = std::max(longest, int(w.size()));
    }
    if (r.maxWordLen != longest)
        __builtin_trap();
    switch (r.outcome) {
    case GameWordList::Loaded:
        if (r.words.size() < 4 || !r.message.isEmpty())
            __builtin_trap();
        break;
    case GameWordList::NotAList:
    case GameWordList::TooFewWords:
        if (!r.words.isEmpty() || !r.message.contains(fuzzfolder::path(name)))
            __builtin_trap();
        break;
    case GameWordList::Unreadable: __builtin_trap();  // bytes in hand can always be read
    }
    fuzzfolder::write(name, bytes);
    const GameWordList fromFile = wordgame::ReadGameWordList(fuzzfolder::path(name));
    if (fromFile.outcome != r.outcome || fromFile.words != r.words || fromFile.maxWordLen != r.maxWordLen ||
        fromFile.message != r.message)
        __builtin_trap();
    return 0;
}
