#include <gtest/gtest.h>

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <chrono>

#include "platform/Journal.h"
#include "platform/Speech.h"
#include "support/SoundFiles.h"
#include "support/SoundServer.h"
#include "support/TestEnv.h"

namespace {

struct Word {
    int position;
    int length;
};

std::vector<Word> wordsOf(const SpeechSamples& s) {
    std::vector<Word> out;
    for (const SpeechWordEvent& e : s.words)
        out.push_back({e.textPosition, e.length});
    return out;
}

bool operator==(const Word& a, const Word& b) {
    return a.position == b.position && a.length == b.length;
}

void PrintTo(const Word& w, std::ostream* os) { *os << "{" << w.position << "," << w.length << "}"; }

}  // namespace

TEST(Speech, SynthesisesASentenceWithItsWordsInOrder) {
    const auto s = synthesize(QStringLiteral("The cat sat on the mat."));
    ASSERT_TRUE(s) << "espeak-ng could not be used";
    ASSERT_GT(s->sampleRate, 0);
    EXPECT_GT(double(s->samples.size()) / s->sampleRate, 0.5);
    int peak = 0;
    for (int16_t v : s->samples)
        peak = std::max(peak, std::abs(int(v)));
    EXPECT_GT(peak, 2000);

    // Every word has its event, also the "the" that the engine runs into "on".
    const std::vector<Word> expected = {{0, 3}, {4, 3}, {8, 3}, {12, 2}, {15, 3}, {19, 3}};
    EXPECT_EQ(wordsOf(*s), expected);
    const double total = double(s->samples.size()) / s->sampleRate;
    EXPECT_LT(s->words.front().seconds, 0.2);
    for (size_t i = 1; i < s->words.size(); ++i) {
        EXPECT_GT(s->words[i].seconds, s->words[i - 1].seconds) << i;
        EXPECT_GT(s->words[i].textPosition, s->words[i - 1].textPosition) << i;
    }
    EXPECT_LT(s->words.back().seconds, total - 0.1);
}

TEST(Speech, PositionsAreCharacterIndicesOfTheTextGiven) {
    struct Case {
        QString text;
        std::vector<Word> words;
    };
    const Case cases[] = {
        // Accented letters are two bytes in UTF-8 but one character for us.
        {QStringLiteral("Café naïve déjà vu."), {{0, 4}, {5, 5}, {11, 4}, {16, 2}}},
        // Quotes and punctuation stay outside the word; blanks of every kind separate words.
        {QStringLiteral("\u201CHello,\u201D said Sam - the dog."),
         {{1, 5}, {9, 4}, {14, 3}, {18, 1}, {20, 3}, {24, 3}}},
        {QStringLiteral("  One dog.\r\nTwo\tcats."), {{2, 3}, {6, 3}, {12, 3}, {16, 4}}},
        // A number is one word however many the engine says.
        {QStringLiteral("Tom's dog is 25 in 1999."), {{0, 5}, {6, 3}, {10, 2}, {13, 2}, {16, 2}, {19, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto s = synthesize(c.text);
        ASSERT_TRUE(s);
        EXPECT_EQ(wordsOf(*s), c.words);
        for (size_t i = 1; i < s->words.size(); ++i)
            EXPECT_GE(s->words[i].seconds, s->words[i - 1].seconds) << i;
    }
}

TEST(Speech, SameTextSameSound) {
    const QString text = QStringLiteral("Look at the big red bus.");
    const auto a = synthesize(text);
    const auto b = synthesize(text);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->samples, b->samples);
    ASSERT_EQ(a->words.size(), b->words.size());
    for (size_t i = 0; i < a->words.size(); ++i)
        EXPECT_EQ(a->words[i].seconds, b->words[i].seconds);

    // The text ends at a NUL, as the book window passes it (text & Chr(0)).
    const auto c = synthesize(text + QChar(0) + QStringLiteral("never said"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->samples, a->samples);
    EXPECT_EQ(c->words.size(), a->words.size());

    const auto empty = synthesize(QString());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->words.empty());
}

TEST(Speech, SpeakIsJournalledAndReturnsWhenDone) {
    auto voice = SpeechVoice::create();
    ASSERT_TRUE(voice) << "espeak-ng could not be started";
    testsupport::TempDir dir;
    qputenv("KESTROW_JOURNAL", dir.file("journal.txt").toUtf8());
    journal::reset();
    voice->Speak(QStringLiteral("Hello there.\r\nBye.") + QChar(0));
    qunsetenv("KESTROW_JOURNAL");
    journal::reset();
    const QString line = QString::fromUtf8(dir.read("journal.txt")).trimmed();
    EXPECT_EQ(line.section('\t', 1), "speak\tHello there.\\r\\nBye.");
}

// The real output of the test's own sound server, taken in turns with the other real sound
// tests, with KESTROW_AUDIO as the programs start.
class RealOutput {
public:
    RealOutput() { lock_.setStaleLockTime(0); }
    ::testing::AssertionResult take() {
        if (auto server = testsupport::useOwnSoundServer(); !server)
            return server;
        if (!lock_.lock())
            return ::testing::AssertionFailure() << "the lock of the sound tests cannot be taken";
        return ::testing::AssertionSuccess();
    }

private:
    testsupport::AudioSwitchedOn audio_;
    QLockFile lock_{QDir::tempPath() + "/kestrow-sound-tests.lock"};
};

double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Through the real output, Speak does not return before the sound has been played, and it is
// heard.
TEST(Speech, SpeakWaitsForTheSoundOnARealOutput) {
    RealOutput output;
    ASSERT_TRUE(output.take());
    auto voice = SpeechVoice::create();
    ASSERT_TRUE(voice);
    const QString text = QStringLiteral("One, two, three.");
    const auto s = synthesize(text);
    ASSERT_TRUE(s);
    const double length = double(s->samples.size()) / s->sampleRate;

    QProcess rec;
    ASSERT_TRUE(testsupport::startRecording(rec));
    const auto t0 = std::chrono::steady_clock::now();
    voice->Speak(text);
    const double took = secondsSince(t0);
    EXPECT_GE(took, length);
    EXPECT_LT(took, length + 2.0);
    rec.waitForReadyRead(300);
    const QByteArray heard = rec.readAllStandardOutput();
    rec.kill();
    rec.waitForFinished(3000);
    EXPECT_GT(testsupport::peakOf(heard), 2000) << "the speech was not heard";
}

// A sound server that hangs does not hold Speak: the speech cannot start, and Speak returns
// soon, as it does with no output.
TEST(Speech, SpeakDoesNotWaitForAHungServer) {
    RealOutput output;
    ASSERT_TRUE(output.take());
    auto voice = SpeechVoice::create();
    ASSERT_TRUE(voice);
    testsupport::HeldSoundServer held(5.0);
    const auto t0 = std::chrono::steady_clock::now();
    voice->Speak(QStringLiteral("One, two, three."));
    // A generous bound, for a busy machine: held, Speak would wait the 5 s.
    EXPECT_LT(secondsSince(t0), 2.0) << "Speak waited for the hung server";
}
