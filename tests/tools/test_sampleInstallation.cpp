// The sample installation the build makes: every file the programs look for is there, the books
// read back with the book reader and agree with their sources, and the generator gives the same
// bytes on every run. Made again over an installation in use, as the build makes it, it keeps
// every record the programs wrote and refreshes what the project ships.
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

#include "BookSource.h"
#include "SentenceMarks.h"
#include "book/BookFile.h"
#include "book/StoryFile.h"
#include "book/WordList.h"
#include "core/Catalogue.h"
#include "core/Globals.h"
#include "core/Log.h"
#include "core/Password.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "core/Users.h"
#include "menu/UserList.h"
#include "platform/Paths.h"
#include "platform/WavFile.h"
#include "platform/WholeFile.h"
#include "support/TestEnv.h"

using namespace mkinstall;

namespace {

// Below the build folder named by KESTROW_BUILD; with the variable unset, the path becomes
// "/installation".
QString installation() {
    return qEnvironmentVariable("KESTROW_BUILD") + QStringLiteral("/installation");
}

// The data folder of the source tree named by KESTROW_SOURCE: the generator's input and the source
// of the copies SampleBuild makes.
QString dataSources() {
    return qEnvironmentVariable("KESTROW_SOURCE") + QStringLiteral("/data");
}

// Empty for a missing or unreadable file as well as for an empty one, so byte comparisons below
// cannot tell these apart.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The installation's file for a stored relative name, found as the programs find it.
QString file(const QString& relative) {
    return resolvePath(installation(), relative);
}

// Every *.book file of the data folder, in name order, each parsed from its bytes.
std::vector<SourceBook> sourceBooks() {
    std::vector<SourceBook> books;
    const QDir dir(dataSources() + QStringLiteral("/books"));
    for (const QString& name : dir.entryList({QStringLiteral("*.book")}, QDir::Files, QDir::Name))
        books.push_back(parseBookSource(dir.filePath(name), readAll(dir.filePath(name))));
    return books;
}

// Bits per pixel of a BMP file, from its info header.
int bmpBits(const QByteArray& bmp) {
    // The bit count is the little-endian 16-bit value at offset 28: the 14-byte file header, then
    // the info header's size, width, height and planes. Bytes 0x18 0x00 there give 24; files of 29
    // bytes or fewer give 0.
    return bmp.size() > 29 ? uchar(bmp[28]) | (uchar(bmp[29]) << 8) : 0;
}

// Every file below a folder, relative to it.
QStringList filesBelow(const QString& root) {
    // Sorted, so two folders made alike compare equal as lists; each path is relative with '/'
    // separators, such as "WAVS/WDS/ZOO.WAV".
    QStringList out;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

QString generator() {
    return qEnvironmentVariable("KESTROW_BUILD") + QStringLiteral("/tools/mkinstall/mkinstall");
}

// Runs the generator into folder; empty on success, else what went wrong.
std::string generate(const QString& folder) {
    // Runs as mkinstall <data folder> <output folder> with two minutes to finish. A crash or a
    // non-zero exit returns the generator's standard error as the failure.
    QProcess run;
    run.start(generator(), {dataSources(), folder});
    if (!run.waitForFinished(120000))
        return "the generator did not finish";
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return run.readAllStandardError().toStdString();
    return {};
}

// A generation of its own, made once. The build's folder is where Kestrow runs (it stores the
// data folder and logs sessions there), so the records as made are checked here.
const QTemporaryDir& freshInstallation() {
    // Function-local statics: the first caller in the process runs the generator, and every later
    // caller gets the same folder, deleted when the process ends. The expectation runs on every
    // call, so each test that uses the generation fails when it could not be made, not only the
    // first.
    static QTemporaryDir dir;
    static const std::string failure = generate(dir.path());
    EXPECT_EQ(failure, "");
    return dir;
}

class SampleInstallation : public ::testing::Test {
protected:
    // Every test of the fixture stops at once when the build made no installation or fewer than
    // three source books exist.
    void SetUp() override {
        ASSERT_TRUE(QFileInfo::exists(installation() + QStringLiteral("/GLOBSET.DAT")))
            << "the build makes the sample installation in " << installation().toStdString();
        books_ = sourceBooks();
        ASSERT_GE(books_.size(), 3u);
    }
    std::vector<SourceBook> books_;
};

}  // namespace

TEST_F(SampleInstallation, RecordsHoldTheSampleSettings) {
    // The build's installation has them all, whatever Kestrow has written into them since.
    EXPECT_EQ(QFileInfo(file(QStringLiteral("GLOBSET.DAT"))).size(), GlobalSettingsRecord::Length);
    EXPECT_EQ(QFileInfo(file(QStringLiteral("TEACHER.DAT"))).size(), ActivitySettingsRecord::Length);
    for (const char* name : {"USERS.DAT", "LOG.DAT", "ANN.DAT", "BEN.DAT"})
        EXPECT_TRUE(QFileInfo(file(QLatin1String(name))).isFile()) << name;
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("TEXT"))).isDir());

    // Contents are checked on the process's own untouched generation; from the build's folder only
    // sizes and presence were taken.
    const QString made = freshInstallation().path();
    auto record = [&](const QString& relative) { return resolvePath(made, relative); };
    const QByteArray globals = readAll(record(QStringLiteral("GLOBSET.DAT")));
    ASSERT_EQ(globals.size(), GlobalSettingsRecord::Length);
    const GlobalSettingsRecord g = GlobalSettingsRecord::decode(globals);
    // The stored password unscrambles, with length 8, to an empty text.
    EXPECT_EQ(DescramblePassword(g.Password.rawText(), 8), QString());
    EXPECT_EQ(g.TrackingOn, 1);
    EXPECT_EQ(g.UserNameFlags, 1);
    EXPECT_EQ(g.NoColourWarning, 0);
    EXPECT_EQ(g.NoFontWarning, 0);
    EXPECT_EQ(g.DataFolder.text(), QString());

    const QByteArray teacher = readAll(record(QStringLiteral("TEACHER.DAT")));
    ASSERT_EQ(teacher.size(), ActivitySettingsRecord::Length);
    const ActivitySettingsRecord t = ActivitySettingsRecord::decode(teacher);
    EXPECT_EQ(t.Book.text(), QStringLiteral("01pip"));
    EXPECT_EQ(t.TextFont.text(), QStringLiteral("Arial"));
    for (int16_t flag : {t.ReadOn, t.ReadHearSentence, t.ReadHearWord, t.ReadPrint, t.ReadTellStory, t.WriteOn,
                         t.WriteStartWithText, t.WritePrint, t.WriteSaveLoad, t.WriteHearSentence, t.WriteTellStory,
                         t.TreasureOn, t.TreasureLoad, t.TreasureSay, t.TreasureChooseGuesses, t.ClozeTypeOn,
                         t.ClozeTypeSound, t.ClozeChooseSound, t.AasAy, t.BookChoice})
        EXPECT_EQ(flag, -1);
    EXPECT_EQ(t.ClozeChoose, 16 + 3);
    EXPECT_EQ(t.SlideFlags, 31);
    EXPECT_EQ(t.TreasureClues, 3);
    EXPECT_GE(t.TreasureFails, 1);
    EXPECT_LE(t.TreasureFails, 10);

    const QByteArray users = readAll(record(QStringLiteral("USERS.DAT")));
    // The whole record is compared as bytes: the user count and the three names, each in a
    // space-padded field.
    EXPECT_EQ(users, QByteArray(" 3              Ann             Ben             Teacher         "));
    // Each child's settings file starts as an exact copy of the teacher's record.
    EXPECT_EQ(readAll(record(QStringLiteral("ANN.DAT"))), teacher);
    EXPECT_EQ(readAll(record(QStringLiteral("BEN.DAT"))), teacher);

    const QByteArray log = readAll(record(QStringLiteral("LOG.DAT")));
    // The log holds two fixed bytes followed by the text LogHeader gives.
    EXPECT_EQ(log, QByteArray("\x1e\x00", 2) + LogHeader().toLatin1());
    EXPECT_TRUE(QFileInfo(record(QStringLiteral("TEXT"))).isDir());
}

TEST_F(SampleInstallation, EffectSoundsArePlayable) {
    // Each effect sound must read as 16-bit audio lasting over 0.02 and under 3 seconds; a sound
    // that does not read stops the test.
    for (const char* name : {"CLICK", "DEATH", "YES", "NO", "CHEER"}) {
        const std::optional<WavData> wav = readWavFile(file(QStringLiteral("WAVS/%1.WAV").arg(QLatin1String(name))));
        ASSERT_TRUE(wav) << name;
        EXPECT_EQ(wav->bitsPerSample, 16) << name;
        EXPECT_GT(wav->seconds(), 0.02) << name;
        EXPECT_LT(wav->seconds(), 3.0) << name;
    }
}

TEST_F(SampleInstallation, BooksReadBackAsTheirSourcesWithAMarkForEveryWord) {
    bool quotes = false;
    bool apostrophes = false;
    for (const SourceBook& source : books_) {
        const QString code = source.code;
        const BookReadResult read = ReadBookFile(file(QStringLiteral("DATA/%1.DAT").arg(code)), BookReadOptions{1, 0, false});
        ASSERT_TRUE(read.ok) << code.toStdString() << " " << read.fatalKind.toStdString();
        const BookData& book = read.book;
        EXPECT_EQ(book.title, source.title);
        EXPECT_EQ(book.BookFontSize, source.fontSize);
        ASSERT_EQ(book.frameCount, int(source.pages.size()));
        for (int f = 1; f <= book.frameCount; ++f) {
            const SourcePage& page = source.pages[size_t(f - 1)];
            const std::string where = code.toStdString() + " frame " + std::to_string(f);
            QStringList texts;
            for (int i = 1; i <= int(page.blocks.size()); ++i) {
                const SourceBlock& b = page.blocks[size_t(i - 1)];
                texts << b.text;
                // The source writes a double quote as '@', so a source block "@Hop!@ said Pip"
                // must read back with real quotation marks around Hop!.
                EXPECT_EQ(book.BlockText(i, f), QString(b.text).replace(u'@', u'"')) << where;
                // BlockRect indices 1, 4 and 5 are compared with the source's left, height and
                // label left, and PictureRect index 3 with a picture's width.
                EXPECT_EQ(book.BlockRect(1, i, f), b.left) << where;
                EXPECT_EQ(book.BlockRect(4, i, f), b.height) << where;
                EXPECT_EQ(book.BlockRect(5, i, f), b.labelLeft) << where;
                quotes = quotes || b.text.contains(u'@');
                apostrophes = apostrophes || b.text.contains(u'\'');
            }
            for (int j = 1; j <= int(page.pictures.size()); ++j) {
                EXPECT_EQ(book.PictureName(j, f), page.pictures[size_t(j - 1)].name) << where;
                EXPECT_EQ(book.PictureRect(3, j, f), page.pictures[size_t(j - 1)].width) << where;
            }
            EXPECT_EQ(book.NextLink(f), page.next) << where;

            // Each frame's sentence sound is SNT followed by the frame number modulo 100 in two
            // digits: frame 7 gives SNT07.WAV, frame 112 SNT12.WAV.
            const std::optional<WavData> sound =
                readWavFile(file(QStringLiteral("WAVS/%1/SNT%2.WAV").arg(code).arg(f % 100, 2, 10, QChar(u'0'))));
            ASSERT_TRUE(sound) << where;
            // Words are counted as pageSpeech counts them over all the frame's blocks together,
            // and the frame needs exactly one timing mark per word.
            const size_t words = pageSpeech(texts).words.size();
            ASSERT_EQ(book.frames[f - 1].marks.size(), qsizetype(words)) << where;
            // Mark times must rise strictly from above zero, and the last may not pass the sound's
            // end: marks at 0.4, 0.9 and 1.3 in a 1.5-second sound pass.
            double previous = 0.0;
            for (int i = 1; i <= int(words); ++i) {
                EXPECT_GT(book.MarkTime(i, f), previous) << where << " word " << i;
                previous = book.MarkTime(i, f);
            }
            EXPECT_LE(previous, sound->seconds()) << where;
        }
    }
    // Set by any block of any book, these make sure the samples contain quotation marks and
    // apostrophes at all.
    EXPECT_TRUE(quotes) << "one sample book speaks in quotation marks";
    EXPECT_TRUE(apostrophes);
}

TEST_F(SampleInstallation, PicturesHaveTheirSizeDepthTwinsAndCover) {
    int depth8 = 0;
    int depth24 = 0;
    for (const SourceBook& source : books_) {
        const QString folder = QStringLiteral("BMPS/") + source.code + u'/';
        // Each book's cover is <code>.DIB in the book's own BMPS folder.
        EXPECT_FALSE(QImage(file(folder + source.code + QStringLiteral(".DIB")), "BMP").isNull()) << source.code.toStdString();
        for (const SourcePage& page : source.pages)
            for (const SourcePicture& p : page.pictures) {
                const QString path = file(folder + p.name + QStringLiteral(".BMP"));
                const QImage image(path, "BMP");
                ASSERT_FALSE(image.isNull()) << path.toStdString();
                // Unstretched, a picture shows at 15 twips to the pixel.
                EXPECT_EQ(image.width() * 15, p.width) << path.toStdString();
                EXPECT_EQ(image.height() * 15, p.height) << path.toStdString();
                // The depth is read from the file's header, since the loaded image's format need
                // not match it. Any depth other than 8 counts as 24, and both counters must end
                // above zero.
                const int bits = bmpBits(readAll(path));
                EXPECT_EQ(bits, p.bits) << path.toStdString();
                (bits == 8 ? depth8 : depth24) += 1;
                // A picture whose name starts with COL, in any case, has a grey twin named after
                // the rest of its name plus BW: COLCAT has CATBW.BMP, of the same size and all
                // grey.
                if (p.name.startsWith(QStringLiteral("COL"), Qt::CaseInsensitive)) {
                    const QImage twin(file(folder + p.name.mid(3) + QStringLiteral("BW.BMP")), "BMP");
                    ASSERT_FALSE(twin.isNull()) << p.name.toStdString();
                    EXPECT_EQ(twin.size(), image.size());
                    EXPECT_TRUE(twin.allGray());
                }
            }
    }
    EXPECT_GT(depth8, 0);
    EXPECT_GT(depth24, 0);
}

TEST_F(SampleInstallation, EveryWordOfEveryBookAndListHasItsSound) {
    // Set before any FileKey call below, so every key is made with the same setting.
    ActiveSettings.AasAy = -1;
    // Each block is split into words on its own, and every word's file key is collected;
    // duplicates are dropped before the sounds are checked.
    QStringList keys;
    for (const SourceBook& source : books_)
        for (const SourcePage& page : source.pages)
            for (const SourceBlock& b : page.blocks)
                for (const PageWord& w : pageSpeech({b.text}).words)
                    keys << FileKey(w.text);
    const QDir lists(file(QStringLiteral("WORDLIST")));
    QStringList stems;
    // Every word list must read and hold at least 20 entries, each all letters and three or more
    // long, whose keys join the rest. Its lower-cased base name is kept to check that each book
    // has a list named after its code, and that _001_030 exists.
    for (const QString& name : lists.entryList({QStringLiteral("*.TXT")}, QDir::Files, QDir::Name)) {
        stems << QFileInfo(name).completeBaseName().toLower();
        const WordListItems items = ReadWordListItems(lists.filePath(name));
        ASSERT_EQ(items.state, WordListItems::Read) << name.toStdString();
        EXPECT_GE(items.items.size(), 20) << name.toStdString();
        for (const QString& w : items.items) {
            EXPECT_GE(w.size(), 3) << name.toStdString();
            EXPECT_TRUE(IsAllLetters(w)) << w.toStdString();
            keys << FileKey(w);
        }
    }
    for (const SourceBook& source : books_)
        EXPECT_TRUE(stems.contains(source.code)) << source.code.toStdString();
    EXPECT_TRUE(stems.contains(QStringLiteral("_001_030")));

    // The lone "a" has both of its sounds.
    keys << QStringLiteral("AY") << QStringLiteral("UH");
    keys.removeDuplicates();
    // Every key needs a readable sound in WAVS/WDS longer than 0.1 s; the first missing one stops
    // the test.
    for (const QString& key : keys) {
        const std::optional<WavData> wav = readWavFile(file(QStringLiteral("WAVS/WDS/") + key + QStringLiteral(".WAV")));
        ASSERT_TRUE(wav) << key.toStdString();
        EXPECT_GT(wav->seconds(), 0.1) << key.toStdString();
    }
}

TEST(SampleGenerator, MakesTheSameBytesEveryTime) {
    ASSERT_TRUE(QFileInfo(generator()).isExecutable());
    // The first generation is the shared one, the second is made now into a folder of its own;
    // both must list the same files, more than 100, with equal bytes in each.
    const QTemporaryDir& first = freshInstallation();
    QTemporaryDir second;
    ASSERT_EQ(generate(second.path()), "");
    const QStringList files = filesBelow(first.path());
    ASSERT_GT(files.size(), 100);
    ASSERT_EQ(files, filesBelow(second.path()));
    for (const QString& f : files)
        EXPECT_EQ(readAll(first.path() + u'/' + f), readAll(second.path() + u'/' + f)) << f.toStdString();
}

namespace {

// A file of the fresh generation, by its stored name.
QByteArray sample(const QString& relative) {
    // The first call anywhere in the process runs the generator, through freshInstallation.
    return readAll(resolvePath(freshInstallation().path(), relative));
}

// Bytes of a record's length that no sample record has.
QByteArray own(int length, char seed) {
    // Byte i is seed + 7i, wrapping as a char: seed 1 gives 1, 8, 15, 22 and so on, so records of
    // different seeds differ from their first byte.
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char(seed + i * 7);
    return b;
}

}  // namespace

TEST(SampleGenerator, WritesARecordOnlyWhereThereIsNone) {
    // A story file in Ann's name with CR LF line ends, which the generator must leave as it is.
    const QString story = QStringLiteral("\"Text for Pip the Pup\"\r\n\"Ann's own words\"\r\n");
    struct Case {
        const char* what;
        std::map<QString, QByteArray> before;
        // What each file must hold afterwards, spelled as it must be found.
        std::map<QString, QByteArray> after;
        // Names that must not be there, spelled exactly.
        QStringList absent;
    };
    // First case: everything is already there in other letter cases. Records keep their bytes
    // under their own names; shipped files take the sample's bytes under the names found; missing
    // shipped files appear in upper case inside the lower-case folders; and no upper-case name may
    // appear beside them. Second: empty files count as missing, and BEN.DAT gets the sample
    // teacher record. Third: with no USERS.DAT the sample list is written, and the missing BEN.DAT
    // is copied from the TEACHER.DAT found.
    const Case cases[] = {
        {"records copied from a Windows disk, in other letter cases, are kept without twins",
         {{"globset.dat", own(313, 1)},
          {"Teacher.Dat", own(216, 2)},
          {"users.dat", own(48, 3)},
          {"log.dat", own(40, 4)},
          {"ann.dat", own(216, 5)},
          {"text/ANN.TXT", story.toLatin1()},
          {"wordlist/01pip.txt", "stale"},
          {"bmps/menu32.bmp", "stale"},
          {"bmps/bookbtnl.bmp", "stale"}},
         {{"globset.dat", own(313, 1)},
          {"Teacher.Dat", own(216, 2)},
          {"users.dat", own(48, 3)},
          {"log.dat", own(40, 4)},
          {"ann.dat", own(216, 5)},
          {"text/ANN.TXT", story.toLatin1()},
          {"wordlist/01pip.txt", sample("WORDLIST/01PIP.TXT")},
          {"bmps/menu32.bmp", sample("BMPS/MENU32.BMP")},
          {"bmps/bookbtnl.bmp", sample("BMPS/BOOKBTNL.BMP")},
          {"bmps/MENUOWL.BMP", sample("BMPS/MENUOWL.BMP")},
          {"bmps/BOOKBTNS.BMP", sample("BMPS/BOOKBTNS.BMP")}},
         // The list is the teacher's, who may have removed Ben (and his file with him).
         {"GLOBSET.DAT", "TEACHER.DAT", "USERS.DAT", "LOG.DAT", "ANN.DAT", "BEN.DAT", "TEXT", "WORDLIST", "BMPS"}},
        {"empty records, as a start that found none leaves them, are made",
         {{"GLOBSET.DAT", {}}, {"USERS.DAT", {}}, {"LOG.DAT", {}}, {"BEN.DAT", {}}},
         {{"GLOBSET.DAT", sample("GLOBSET.DAT")},
          {"USERS.DAT", sample("USERS.DAT")},
          {"LOG.DAT", sample("LOG.DAT")},
          {"BEN.DAT", sample("TEACHER.DAT")}},
         {}},
        {"a new list brings its users' files where missing, copies of the teacher's in force",
         {{"TEACHER.DAT", own(216, 6)}, {"ANN.DAT", own(216, 7)}},
         {{"TEACHER.DAT", own(216, 6)},
          {"ANN.DAT", own(216, 7)},
          {"BEN.DAT", own(216, 6)},
          {"USERS.DAT", sample("USERS.DAT")}},
         {}},
    };
    // Each case runs in a new folder holding only its before files.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const testsupport::TempDir dir;
        for (const auto& [name, bytes] : c.before)
            dir.write(name, bytes);
        // One generator run per case. Afterwards each after file must hold its bytes, and each
        // absent name, spelled exactly, must not exist; on a case-sensitive file system this
        // catches an upper-case twin beside a lower-case file.
        ASSERT_EQ(generate(dir.path()), "");
        for (const auto& [name, bytes] : c.after)
            EXPECT_EQ(dir.read(name), bytes) << name.toStdString();
        for (const QString& name : c.absent)
            EXPECT_FALSE(QFileInfo::exists(dir.path() + u'/' + name)) << name.toStdString();
        // Every file once, whatever its letter case; and every shipped file there.
        QStringList lower = filesBelow(dir.path());
        // Lower-casing every path and dropping duplicates finds twins: with globset.dat and
        // GLOBSET.DAT both present, the count drops by one and the expectation fails.
        for (QString& f : lower)
            f = f.toLower();
        const qsizetype files = lower.size();
        lower.removeDuplicates();
        EXPECT_EQ(lower.size(), files) << lower.join(u' ').toStdString();
        // Every file of the fresh generation must exist here in some letter case; BEN.DAT alone
        // may be missing, as in the first case.
        for (const QString& f : filesBelow(freshInstallation().path()))
            EXPECT_TRUE(lower.contains(f.toLower()) || f == u"BEN.DAT") << f.toStdString();
    }
}

namespace {

struct Ran {
    // -1 when the program ran past its time or did not exit normally; otherwise its exit code.
    int status = -1;
    QString output;
};

Ran run(const QString& program, const QStringList& args) {
    QProcess p;
    // Output and errors merged into one text, used for failure messages and for finding
    // kInstallerRuns.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    // After three minutes the process is killed and waited for before the failure returns.
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return {-1, program + QStringLiteral(" did not finish")};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAll())};
}

// Looked for in build output: its presence means the installation step ran, and its absence means
// the build found the installation up to date.
const QString kInstallerRuns = QStringLiteral("Making the sample installation");

// A build of the sample installation alone, by the project's own rule (data/installation.cmake)
// and a copy of the built generator, from a copy of data/: a test may change either as an
// update would.
class SampleBuild {
public:
    // Lays out a stand-alone CMake project in a temporary folder. data/ holds copies of
    // installation.cmake, the books and the word lists, beside a CMakeLists.txt that imports the
    // generator copy as the mkinstall target and includes the rule. The build goes to build/, so
    // the installation lands in build/installation.
    SampleBuild() {
        const QDir data(dataSources());
        QDir().mkpath(source());
        QFile::copy(generator(), generatorCopy());
        QFile::copy(data.filePath(QStringLiteral("installation.cmake")), source() + QStringLiteral("/installation.cmake"));
        for (const char* folder : {"books", "wordlists"}) {
            QDir().mkpath(source() + u'/' + QLatin1String(folder));
            for (const QString& f : QDir(data.filePath(QLatin1String(folder))).entryList(QDir::Files))
                QFile::copy(data.filePath(QLatin1String(folder) + u'/' + f),
                            source() + u'/' + QLatin1String(folder) + u'/' + f);
        }
        // The imported target points at the copy, not the build's generator, so a test can change
        // the copy's time without touching the real one.
        QFile lists(source() + QStringLiteral("/CMakeLists.txt"));
        if (lists.open(QIODevice::WriteOnly))
            lists.write("cmake_minimum_required(VERSION 3.25)\n"
                        "project(sample LANGUAGES NONE)\n"
                        "add_executable(mkinstall IMPORTED)\n"
                        "set_target_properties(mkinstall PROPERTIES IMPORTED_LOCATION \"" +
                        generatorCopy().toUtf8() +
                        "\")\n"
                        "include(${CMAKE_CURRENT_SOURCE_DIR}/installation.cmake)\n");
    }
    QString source() const { return dir_.path() + QStringLiteral("/data"); }
    QString generatorCopy() const { return dir_.path() + QStringLiteral("/mkinstall"); }
    QString installation() const { return dir_.path() + QStringLiteral("/build/installation"); }
    QString cmake() const { return QStandardPaths::findExecutable(QStringLiteral("cmake")); }

    // Configures with the Ninja generator, which is why the test requires ninja.
    Ran configure() const {
        return run(cmake(), {QStringLiteral("-S"), source(), QStringLiteral("-B"), dir_.path() + QStringLiteral("/build"),
                             QStringLiteral("-G"), QStringLiteral("Ninja")});
    }
    Ran build() const { return run(cmake(), {QStringLiteral("--build"), dir_.path() + QStringLiteral("/build")}); }
    Ran clean() const {
        return run(cmake(), {QStringLiteral("--build"), dir_.path() + QStringLiteral("/build"), QStringLiteral("--target"),
                             QStringLiteral("clean")});
    }

    // Changes a source file as an update of the sources would.
    bool edit(const QString& relative, const QByteArray& from, const QByteArray& to) const {
        // Returns false, changing nothing, when from is absent, so an edit that no longer matches
        // the sources fails the test; every occurrence is replaced.
        const QString path = source() + u'/' + relative;
        QByteArray text = readAll(path);
        if (!text.contains(from))
            return false;
        return wholefile::replace(path, text.replace(from, to));
    }

private:
    QTemporaryDir dir_;
};

// The records of the installation at root, by their stored names, as a program finds them.
std::map<QString, QByteArray> records(const QString& root, const QStringList& names) {
    // A missing record reads as empty, so a file that went missing compares unequal to one that
    // had bytes.
    std::map<QString, QByteArray> out;
    for (const QString& name : names)
        out[name] = readAll(resolvePath(root, name));
    return out;
}

}  // namespace

// A teacher and a child use the installation; then the sources change (a git pull) and the build
// makes the installation again: nothing they changed is lost, and what ships is new.
TEST(SampleInstallationMadeAgain, KeepsWhatTheUsersChangedAndRefreshesWhatShips) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("cmake")).isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("ninja")).isEmpty());
    ASSERT_TRUE(QFileInfo(generator()).isExecutable());
    // Constructing the build copies the sources and writes the project. Configure and build must
    // both succeed, and the first build must run the installer.
    const SampleBuild b;
    const Ran configured = b.configure();
    ASSERT_EQ(configured.status, 0) << configured.output.toStdString();
    Ran built = b.build();
    ASSERT_EQ(built.status, 0) << built.output.toStdString();
    ASSERT_TRUE(built.output.contains(kInstallerRuns)) << built.output.toStdString();
    const QString inst = b.installation();
    ASSERT_TRUE(QFileInfo(inst + QStringLiteral("/GLOBSET.DAT")).isFile());
    // A second build with nothing changed must not run the installer again.
    built = b.build();
    EXPECT_FALSE(built.output.contains(kInstallerRuns)) << "nothing changed: " << built.output.toStdString();

    // A week of use, through the programs' own procedures (a failed write would show a box, which
    // fails the test).
    resetGlobals();
    // The program's globals now point at this installation, with CR LF line ends, so the
    // procedures below write into it.
    gProgramRoot = gDataRoot = inst;
    gCrLf = QStringLiteral("\r\n");
    // Teacher options: Zoe joins with a copy of the teacher's settings; Ben leaves, his file with him.
    LoadUsers();
    // Zoe is inserted at her sorted place and Ben removed from the list. Zoe's file is made from
    // the teacher's record before the list is saved; Ben's file is deleted afterwards.
    userlist::insertSorted(UserNames, QStringLiteral("Zoe"));
    userlist::removeAt(UserNames, int(UserNames.indexOf(QStringLiteral("Ben"))));
    ASSERT_TRUE(wholefile::replace(ProgramFile(QStringLiteral("ZOE.DAT")), readAll(ProgramFile(QStringLiteral("TEACHER.DAT")))));
    ASSERT_TRUE(SaveUsers());
    ASSERT_TRUE(QFile::remove(ProgramFile(QStringLiteral("BEN.DAT"))));
    // A password, and a settings file for each user.
    LoadGlobalSettings();
    // The password is stored scrambled to length 8, and the user name flags changed.
    GlobalSettings.Password.setText(ScramblePassword(QStringLiteral("owl"), 8));
    GlobalSettings.UserNameFlags = 3;
    SaveGlobalSettings(1);
    // Everyone's settings, the word square's among them; and Ann's own.
    LoadSettingsFile(QStringLiteral("TEACHER.DAT"));
    // The teacher's record gets another book, a word-square list and square flags, and Ann's
    // record has one switch turned off, so both differ from the sample.
    SavedSettings.Book.setText(QStringLiteral("08frog"));
    SavedSettings.SquareWordList.setText(QStringLiteral("12bear"));
    SavedSettings.SquareFlags = 6;
    ASSERT_TRUE(SaveSettingsFile(QStringLiteral("TEACHER.DAT"), 1));
    LoadSettingsFile(QStringLiteral("ANN.DAT"));
    SavedSettings.ReadPrint = 0;
    ASSERT_TRUE(SaveSettingsFile(QStringLiteral("ANN.DAT"), 1));
    // Zoe's session in the log, and the story she wrote.
    gUserName = QStringLiteral("Zoe");
    // StartSession sets gSessionStart, from which the activity line's start and end are taken
    // before the session is written to LOG.DAT.
    StartSession();
    gActivityLog = ActivityLine(QStringLiteral("   Writing  Pip the Pup"), gSessionStart, gSessionStart + 300);
    ASSERT_TRUE(WriteSessionToLog());
    // Zoe's story is a sample book read from the installation with one block's text changed,
    // encoded as a story file in TEXT/ZOE.TXT.
    BookReadResult book = ReadBookFile(ProgramFile(QStringLiteral("DATA/01PIP.DAT")), BookReadOptions{2, -1, false});
    ASSERT_TRUE(book.ok);
    book.book.setBlockText(1, 2, QStringLiteral("Pip has a blue ball now."));
    ASSERT_TRUE(wholefile::replace(ProgramFile(QStringLiteral("TEXT/ZOE.TXT")),
                                   storyfile::encode(book.book.title, book.book, book.book.MaxBlocks)));
    // Reset, so nothing later runs against this installation through the globals.
    resetGlobals();

    const QStringList names = {"GLOBSET.DAT", "TEACHER.DAT", "USERS.DAT", "LOG.DAT", "ANN.DAT", "ZOE.DAT", "TEXT/ZOE.TXT"};
    const std::map<QString, QByteArray> used = records(inst, names);
    // Each record the users touched must differ from the sample, or the later checks that it
    // survives would prove nothing. ZOE.DAT and the story have no sample counterpart; the story is
    // checked by its text.
    for (const QString name : {"GLOBSET.DAT", "TEACHER.DAT", "USERS.DAT", "LOG.DAT", "ANN.DAT"})
        ASSERT_NE(used.at(name), sample(name)) << name.toStdString() << " was changed";
    ASSERT_TRUE(used.at(QStringLiteral("TEXT/ZOE.TXT")).contains("blue ball"));

    // The sources are updated: a book's title, a word list; and a shipped file was spoilt by hand.
    ASSERT_TRUE(b.edit(QStringLiteral("books/01pip.book"), "title Pip the Pup\n", "title Pip the Pup Again\n"));
    // This edit and the title edit are source changes that must make the installer run again; the
    // spoilt DATA/08FROG.DAT lets its refresh be seen.
    ASSERT_TRUE(b.edit(QStringLiteral("wordlists/01pip.words"), "peck", "peck zoo"));
    ASSERT_TRUE(wholefile::replace(resolvePath(inst, QStringLiteral("DATA/08FROG.DAT")), "spoilt"));
    built = b.build();
    ASSERT_EQ(built.status, 0) << built.output.toStdString();
    EXPECT_TRUE(built.output.contains(kInstallerRuns)) << "a source changed: " << built.output.toStdString();

    const std::map<QString, QByteArray> after = records(inst, names);
    // All seven user records must come through byte for byte, and BEN.DAT must not be made again.
    for (const QString& name : names)
        EXPECT_EQ(after.at(name), used.at(name)) << name.toStdString() << " was written over";
    EXPECT_FALSE(QFileInfo::exists(inst + QStringLiteral("/BEN.DAT"))) << "Ben was removed with his file";
    // The shipped files come from the new sources: the new title, the new word with its sound, and
    // the spoilt book replaced by the sample's bytes.
    const BookReadResult pip = ReadBookFile(resolvePath(inst, QStringLiteral("DATA/01PIP.DAT")), BookReadOptions{});
    ASSERT_TRUE(pip.ok);
    EXPECT_EQ(pip.book.title, QStringLiteral("Pip the Pup Again"));
    EXPECT_TRUE(ReadWordListItems(resolvePath(inst, QStringLiteral("WORDLIST/01PIP.TXT"))).items.contains(QStringLiteral("zoo")));
    EXPECT_TRUE(QFileInfo(resolvePath(inst, QStringLiteral("WAVS/WDS/ZOO.WAV"))).isFile());
    EXPECT_EQ(readAll(resolvePath(inst, QStringLiteral("DATA/08FROG.DAT"))), sample(QStringLiteral("DATA/08FROG.DAT")));

    // Once made, the installation is left alone until something changes again.
    built = b.build();
    EXPECT_FALSE(built.output.contains(kInstallerRuns)) << "nothing changed: " << built.output.toStdString();

    // A new generator, as a change of its code builds one, makes the installation again too.
    {
        // Opening the copy read-write and setting its modification time a second ahead makes it
        // newer than the last run, as a rebuilt generator would be, without changing its bytes.
        // The block closes the file before the build.
        QFile made(b.generatorCopy());
        ASSERT_TRUE(made.open(QIODevice::ReadWrite));
        ASSERT_TRUE(made.setFileTime(QDateTime::currentDateTime().addSecs(1), QFileDevice::FileModificationTime));
    }
    built = b.build();
    ASSERT_EQ(built.status, 0) << built.output.toStdString();
    EXPECT_TRUE(built.output.contains(kInstallerRuns)) << "a new generator: " << built.output.toStdString();
    for (const auto& [name, bytes] : records(inst, names))
        EXPECT_EQ(bytes, used.at(name)) << name.toStdString() << " was written over by a new generator";

    // Cleaning the build takes away what the build made, and no record with it.
    const Ran cleaned = b.clean();
    ASSERT_EQ(cleaned.status, 0) << cleaned.output.toStdString();
    // The records must survive a clean; the build after it runs the installer again and leaves
    // them as they were.
    for (const QString& name : names)
        EXPECT_TRUE(QFileInfo::exists(resolvePath(inst, name))) << name.toStdString() << " was cleaned away";
    built = b.build();
    ASSERT_EQ(built.status, 0) << built.output.toStdString();
    EXPECT_TRUE(built.output.contains(kInstallerRuns)) << "after a clean: " << built.output.toStdString();
    for (const auto& [name, bytes] : records(inst, names))
        EXPECT_EQ(bytes, used.at(name)) << name.toStdString() << " is not as the users left it after a clean";

    // A removed installation folder is made again, with the sample records.
    ASSERT_TRUE(QDir(inst).removeRecursively());
    built = b.build();
    ASSERT_EQ(built.status, 0) << built.output.toStdString();
    EXPECT_TRUE(built.output.contains(kInstallerRuns)) << built.output.toStdString();
    // With no records left, the sample ones are written, equal to the fresh generation's.
    EXPECT_EQ(readAll(inst + QStringLiteral("/GLOBSET.DAT")), sample(QStringLiteral("GLOBSET.DAT")));
    EXPECT_EQ(readAll(inst + QStringLiteral("/USERS.DAT")), sample(QStringLiteral("USERS.DAT")));
}
