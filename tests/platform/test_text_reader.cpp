// The text file reader on real files: chunking by characters, byte-order marks, the UTF-8 /
// Windows-1252 decision, and files that must be refused without waiting.

#include "FsTestHelpers.h"

#include "platform/Failure.h"
#include "platform/LogFile.h"
#include "platform/TextDecoding.h"
#include "platform/TextStream.h"

#include <QTemporaryDir>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>

using namespace quorvane;
using namespace quorvane::testing;

namespace {

constexpr qsizetype kChunk = 65536;

// Reads the file the way the import does: until the end, chunk by chunk.
QStringList readChunks(const QString& path, qsizetype chunk = kChunk)
{
    TextFileReader reader(path);
    QStringList chunks;
    while (!reader.atEndOfStream())
        chunks.append(reader.read(chunk));
    reader.close();
    return chunks;
}

qsizetype codePoints(const QString& text)
{
    return text.toUcs4().size();
}

// Text of exactly `count` characters, cycling through the given ones.
QString textOf(qsizetype count, const QString& alphabet)
{
    const QList<uint> characters = alphabet.toUcs4();
    QList<uint> out;
    out.reserve(count);
    for (qsizetype i = 0; i < count; ++i)
        out.append(characters[i % characters.size()]);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(out.constData()), out.size());
}

QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char hi = char(u >> 8), lo = char(u & 0xFF);
        bytes.append(bigEndian ? hi : lo).append(bigEndian ? lo : hi);
    }
    return bytes;
}

using Encoding = TextFileReader::Encoding;

// A file's bytes, the encoding they are read in, and the text they give.
struct DecodingCase
{
    const char* name;
    QByteArray bytes;
    Encoding encoding;
    QString text;
};

void expectReadAs(const DecodingCase& c, const QString& path)
{
    SCOPED_TRACE(c.name);
    TextFileReader reader(path);
    EXPECT_FALSE(reader.evidentlyNotText());
    EXPECT_FALSE(reader.atEndOfStream());
    EXPECT_EQ(reader.encoding(), c.encoding);
    EXPECT_EQ(reader.read(kChunk), c.text);
    EXPECT_TRUE(reader.atEndOfStream());
    // A character at a time: a stray byte never takes the bytes after it along, nor the first byte
    // of a unit the second.
    EXPECT_EQ(readChunks(path, 1).join(QString()), c.text);
}

class TextReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString at(const QString& name) const { return m_dir.path() + u'/' + name; }
    QString file(const QString& name, const QByteArray& bytes)
    {
        writeBytes(at(name), bytes);
        return at(name);
    }
    QTemporaryDir m_dir;
};

// Each case gives a file length in characters and the chunk lengths expected back: an empty file
// yields no chunk at all, 65,537 leaves one character over, and 200,000 = 3 × 65,536 + 3,392.
TEST_F(TextReaderTest, ChunksCountCharacters)
{
    const struct
    {
        qsizetype length;
        QList<qsizetype> chunkLengths;
    } cases[] = {
        {0, {}}, {1, {1}}, {65536, {65536}}, {65537, {65536, 1}}, {200000, {65536, 65536, 65536, 3392}},
    };
    // Plain ASCII, and UTF-8 whose characters take 1 to 4 bytes (so bytes and characters differ).
    const QString alphabets[] = {QStringLiteral("abc XYZ 0123\r\n"),
                                 QStringLiteral("aé€\U0001F600z\U00010348ß\r\n")};
    for (const QString& alphabet : alphabets) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.length) + " characters of " + alphabet.toStdString());
            const QString text = textOf(c.length, alphabet);
            // The same file name is rewritten on every round, so each case reads only its own
            // bytes.
            const QStringList chunks = readChunks(file("t.txt", text.toUtf8()));
            QList<qsizetype> lengths;
            // Lengths are taken in code points, so an emoji counts once even though the chunk
            // holds it as two QChars.
            for (const QString& chunk : chunks)
                lengths.append(codePoints(chunk));
            EXPECT_EQ(lengths, c.chunkLengths);
            EXPECT_EQ(chunks.join(QString()), text);
        }
    }
}

TEST_F(TextReaderTest, NeverSplitsASurrogatePair)
{
    // The 65,536th character is outside the Basic Multilingual Plane.
    const QString text = QString(65535, u'a') + QStringLiteral("\U0001F600b");
    // 65,535 'a' and one emoji make 65,536 characters but 65,537 QChars, so a chunk counted in
    // QChars would end between the two halves of the pair. Each of the five encodings (UTF-8, and
    // UTF-16 in both byte orders, with and without a mark) must put the whole pair in the first
    // chunk.
    const QByteArray encodings[] = {text.toUtf8(), QByteArray("\xFF\xFE") + utf16(text, false),
                                    QByteArray("\xFE\xFF") + utf16(text, true), utf16(text, false),
                                    utf16(text, true)};
    for (const QByteArray& bytes : encodings) {
        const QStringList chunks = readChunks(file("pair.txt", bytes));
        ASSERT_EQ(chunks.size(), 2);
        EXPECT_EQ(chunks[0].size(), 65537);
        EXPECT_TRUE(chunks[0].endsWith(QStringLiteral("\U0001F600")));
        EXPECT_EQ(chunks[1], QStringLiteral("b"));
    }
    // A whole chunk of such characters is 131,072 QChars.
    const QString wide = textOf(65536 + 5, QStringLiteral("\U0001F600\U00010348"));
    const QStringList chunks = readChunks(file("wide.txt", wide.toUtf8()));
    ASSERT_EQ(chunks.size(), 2);
    EXPECT_EQ(chunks[0].size(), 131072);
    EXPECT_EQ(chunks.join(QString()), wide);
}

TEST_F(TextReaderTest, CharactersSplitBetweenReadsOfTheFileComeBackWhole)
{
    // Every multi-byte character size, shifted by 0..3 bytes, across far more than one buffer of the
    // file; read in chunks of several sizes, including one character at a time.
    for (int shift = 0; shift < 4; ++shift) {
        // In UTF-8 the alphabet's characters take 4, 2, 3 and 4 bytes (about 975,000 bytes for
        // 300,000 characters). The 0 to 3 leading dots move every boundary, so sequences and
        // surrogate pairs straddle the reader's buffer edges at each possible offset.
        const QString text = QString(shift, u'.') + textOf(300000, QStringLiteral("\U0001F600é€\U00010348"));
        const QByteArray encodings[] = {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                        QByteArray("\xFF\xFE") + utf16(text, false),
                                        QByteArray("\xFE\xFF") + utf16(text, true)};
        for (const QByteArray& bytes : encodings) {
            SCOPED_TRACE(shift);
            const QString path = file("split.txt", bytes);
            EXPECT_EQ(readChunks(path).join(QString()), text);
            // 7,777 does not divide 65,536, so chunk ends fall at changing positions against the
            // file reads.
            EXPECT_EQ(readChunks(path, 7777).join(QString()), text);
        }
    }
    const QString small = QStringLiteral("a\U0001F600é€b");
    // With a chunk of one character, the emoji comes back as a single two-QChar string, never as
    // two halves.
    const QStringList single = readChunks(file("single.txt", small.toUtf8()), 1);
    EXPECT_EQ(single, QStringList({"a", "\U0001F600", "é", "€", "b"}));
}

// The decoders are called directly here. With positions 0 to 47 and a 40-byte tail, the first
// non-ASCII byte lands at every offset inside and across the copied blocks.
TEST(TextDecoders, ANonAsciiCharacterAtEveryPositionOfARun)
{
    // ASCII runs are copied in blocks; the first other byte may fall anywhere in a block.
    for (const QString& odd : {QStringLiteral("é"), QStringLiteral("€"), QStringLiteral("\U0001F600")}) {
        for (int position = 0; position < 48; ++position) {
            SCOPED_TRACE(position);
            const QString text = QString(position, u'a') + odd + QString(40, u'b');
            const QByteArray utf8 = text.toUtf8();
            // Two output units per input byte is more than any UTF-8 input can need.
            std::vector<char16_t> out(2 * size_t(utf8.size()));
            const auto* in = reinterpret_cast<const uchar*>(utf8.constData());
            const text::DecodeStep step = text::decodeUtf8(in, utf8.size(), true, out.data(), utf8.size());
            EXPECT_EQ(QString::fromUtf16(out.data(), step.written), text);
            EXPECT_EQ(step.consumed, utf8.size());
            // The code points are the leading 'a's, the one odd character and the 40 'b's: for
            // position 10 that is 10 + 1 + 40 = 51.
            EXPECT_EQ(step.codePoints, position + 41);

            text::Utf8Validator validator;
            EXPECT_TRUE(validator.feed(in, utf8.size()) && validator.finish());
            QByteArray broken = utf8;
            // The byte where the non-ASCII character starts becomes 0xFF, which is never valid in
            // UTF-8, and feed alone must already reject it.
            broken[position] = char(0xFF);
            text::Utf8Validator refusing;
            EXPECT_FALSE(refusing.feed(reinterpret_cast<const uchar*>(broken.constData()), broken.size()));

            // 0x80, 0x9D and 0xE9 must come out as U+20AC, U+009D and U+00E9: a remapped byte, one
            // passed through as the same code point, and a Latin-1 one.
            const QByteArray cp1252 = QByteArray(position, 'a') + "\x80\x9D\xE9" + QByteArray(40, 'b');
            const text::DecodeStep single = text::decodeWindows1252(
                reinterpret_cast<const uchar*>(cp1252.constData()), cp1252.size(), out.data(), cp1252.size());
            EXPECT_EQ(QString::fromUtf16(out.data(), single.written),
                      QString(position, u'a') + QStringLiteral("\u20AC\u009D\u00E9") + QString(40, u'b'));
        }
    }
}

TEST_F(TextReaderTest, ByteOrderMarksChooseTheEncodingAndAreNotRead)
{
    // The text mixes 2-, 3- and 4-byte UTF-8 characters with a CRLF, so every mark is tested on
    // characters of each width.
    const QString text = QStringLiteral("Grüße, \U0001F600 — 1\r\n2");
    const struct
    {
        const char* name;
        QByteArray bytes;
        TextFileReader::Encoding encoding;
    } cases[] = {
        {"utf8-bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(), TextFileReader::Encoding::Utf8},
        {"utf16le", QByteArray("\xFF\xFE") + utf16(text, false), TextFileReader::Encoding::Utf16LE},
        {"utf16be", QByteArray("\xFE\xFF") + utf16(text, true), TextFileReader::Encoding::Utf16BE},
        {"utf8", text.toUtf8(), TextFileReader::Encoding::Utf8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextFileReader reader(file(c.name, c.bytes));
        EXPECT_FALSE(reader.atEndOfStream());
        EXPECT_EQ(reader.encoding(), c.encoding);
        EXPECT_EQ(reader.read(kChunk), text);
        EXPECT_TRUE(reader.atEndOfStream());
        // A read after the end gives an empty string rather than throwing.
        EXPECT_EQ(reader.read(kChunk), QString());
    }
    // A mark and nothing else is an empty text.
    for (const QByteArray& mark :
         {QByteArray("\xEF\xBB\xBF"), QByteArray("\xFF\xFE"), QByteArray("\xFE\xFF")})
        EXPECT_EQ(readChunks(file("mark-only", mark)), QStringList());
    // A marked UTF-8 file with a faulty byte stays UTF-8; the byte becomes U+FFFD.
    EXPECT_EQ(readChunks(file("bom-bad", QByteArray("\xEF\xBB\xBF"
                                                    "a\xFF"
                                                    "b\xC3"))),
              QStringList({QStringLiteral("a\uFFFDb\uFFFD")}));
}

TEST_F(TextReaderTest, Utf16NeverGivesALoneSurrogate)
{
    QByteArray bytes("\xFF\xFE");
    // These units are: a high surrogate followed by 'a', a lone low surrogate, a valid pair giving
    // the emoji, 0xDBFF followed by another high surrogate, and 0xD800 0xDC01, which pairs to
    // U+10001.
    for (char16_t unit : {char16_t(0xD800), char16_t(u'a'), char16_t(0xDC00), char16_t(0xD83D),
                          char16_t(0xDE00), char16_t(0xDBFF), char16_t(0xD800), char16_t(0xDC01)})
        bytes.append(char(unit & 0xFF)).append(char(unit >> 8));
    bytes.append(char(0x00)).append(char(0xD8)); // a high surrogate last
    bytes.append('x');                           // and an odd byte
    // One U+FFFD stands for each unpaired unit, one for the high surrogate cut off at the end, and
    // one for the odd byte.
    const QString expected = QStringLiteral("\uFFFDa\uFFFD\U0001F600\uFFFD\U00010001\uFFFD\uFFFD");
    EXPECT_EQ(readChunks(file("lone.txt", bytes)).join(QString()), expected);
}

TEST_F(TextReaderTest, AnythingButUtf8IsReadAsWindows1252)
{
    // The expected text comes from windows1252ToUnicode. The next two checks pin that helper
    // itself: 0x80 to 0x9F against an explicit table, and 0xA0 to 0xFF against Latin-1.
    QByteArray every;
    QString expected;
    for (int b = 0; b < 256; ++b) {
        every.append(char(b));
        expected.append(QChar(text::windows1252ToUnicode(uchar(b))));
    }
    const QString high = QString::fromUtf16(
        u"\u20AC\u0081\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152\u008D\u017D\u008F"
        u"\u0090\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A\u0153\u009D\u017E\u0178");
    EXPECT_EQ(expected.mid(0x80, 32), high);
    EXPECT_EQ(expected.mid(0xA0), QString::fromLatin1(every.mid(0xA0)));
    {
        // All 256 byte values, with no mark and invalid UTF-8 among them, are read as Windows-1252
        // in one read, since the file is far below a chunk.
        TextFileReader reader(file("all-bytes", every));
        EXPECT_FALSE(reader.atEndOfStream());
        EXPECT_EQ(reader.encoding(), TextFileReader::Encoding::Windows1252);
        EXPECT_EQ(reader.read(kChunk), expected);
    }

    // Each case is a byte sequence a lenient UTF-8 decoder might take: an overlong form, an
    // encoded surrogate, a value above U+10FFFF, or a sequence cut at the end. Each is instead
    // read byte by byte, and the lone 0x80 in the first case reads as €.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"latin", QByteArray("caf\xE9 \x80 5"), QStringLiteral("café € 5")},
        {"overlong", QByteArray("\xC0\xAF"), QStringLiteral("À¯")},
        {"surrogate-in-utf8", QByteArray("\xED\xA0\x80"), QStringLiteral("í\u00A0€")},
        {"above-unicode", QByteArray("\xF4\x90\x80\x80"), QStringLiteral("ô\u0090€€")},
        {"cut-at-the-end", QByteArray("ab\xE2\x82"), QStringLiteral("abâ‚")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readChunks(file(c.name, c.bytes)), QStringList({c.text}));
    }
}

// The file holds 700,000 'a'/'é' characters (1,050,000 bytes) and then 0xFF. A fault this late
// keeps the UTF-8 reading, and only that byte becomes ÿ.
TEST_F(TextReaderTest, OneFaultyByteFarIntoAUtf8FileLeavesTheRestUtf8)
{
    // Valid UTF-8 for well over a chunk and over the read buffer, then one byte that is not.
    const QString valid = textOf(700000, QStringLiteral("aé"));
    const QByteArray bytes = valid.toUtf8() + QByteArray("\xFF");
    TextFileReader reader(file("late-fault.txt", bytes));
    QStringList chunks;
    while (!reader.atEndOfStream())
        chunks.append(reader.read(kChunk));
    EXPECT_EQ(reader.encoding(), TextFileReader::Encoding::Utf8WithWindows1252Bytes);
    QList<qsizetype> lengths;
    for (const QString& chunk : chunks)
        lengths.append(chunk.size());
    EXPECT_EQ(lengths.size(), 11);
    // 700,001 characters give 10 full chunks of 65,536 and a last one of 700,001 − 655,360 =
    // 44,641. These are QChar sizes, which match code points because every character is in the
    // BMP.
    EXPECT_EQ(lengths.last(), 700001 - 10 * kChunk);
    EXPECT_EQ(chunks.join(QString()), valid + QStringLiteral("ÿ"));
}

// Which reading a file without a mark gets: UTF-8 apart from a few stray bytes stays UTF-8, each
// stray byte read as its Windows-1252 character; Windows-1252 text stays Windows-1252 even where two
// of its characters happen to form a UTF-8 sequence.
TEST_F(TextReaderTest, StrayBytesInUtf8AndAccidentalUtf8InWindows1252)
{
    // 0xDF 0x94 and 0xC9 0xBB each happen to be a valid two-byte UTF-8 sequence. The other
    // accented bytes are not, and the file must still be read entirely as Windows-1252.
    const QByteArray german1252("Gr\xFC\xDF"
                                "e aus K\xF6ln, Z\xFCrich und Gen\xE8ve: \"Fu\xDF\x94 und \xC9\xBB.\r\n");
    // In "a stray byte before a whole character", 0xE9 announces three bytes but 0xC3 is no
    // continuation, so only 0xE9 is stray and 0xC3 0xA9 still decodes. In "more stray bytes than
    // characters", the single valid é is read as Ã©.
    const DecodingCase cases[] = {
        {"one 0xFF among accented letters", QByteArray("Grüße aus Köln\xFF — café"),
         Encoding::Utf8WithWindows1252Bytes, QStringLiteral("Grüße aus Kölnÿ — café")},
        {"a Windows-1252 line pasted into UTF-8",
         QByteArray("naïve déjà vu, € 5\n") + "caf\xE9 cr\xE8me \x93quoted\x94\n" + "señor niño\n",
         Encoding::Utf8WithWindows1252Bytes,
         QStringLiteral("naïve déjà vu, € 5\ncafé crème “quoted”\nseñor niño\n")},
        {"a character that breaks off", QByteArray("é€ \xE2\x82x é"), Encoding::Utf8WithWindows1252Bytes,
         QStringLiteral("é€ â‚x é")},
        {"a stray byte before a whole character", QByteArray("\xE9\xC3\xA9"),
         Encoding::Utf8WithWindows1252Bytes, QStringLiteral("éé")},
        {"a character cut at the end", QByteArray("éé€ \xF0\x9F\x98"), Encoding::Utf8WithWindows1252Bytes,
         QStringLiteral("éé€ ðŸ˜")},
        {"Windows-1252 with two accidental UTF-8 sequences", german1252.repeated(3), Encoding::Windows1252,
         QStringLiteral("Grüße aus Köln, Zürich und Genève: \"Fuß” und É».\r\n").repeated(3)},
        {"more stray bytes than characters", QByteArray("é caf\xE9 cr\xE8me"), Encoding::Windows1252,
         QStringLiteral("Ã© café crème")},
        {"ASCII with one stray byte", QByteArray("caf\xE9 au lait"), Encoding::Windows1252,
         QStringLiteral("café au lait")},
    };
    for (const DecodingCase& c : cases)
        expectReadAs(c, file("mixed.txt", c.bytes));
}

TEST_F(TextReaderTest, StrayBytesAcrossReadsOfTheFileAndTheirOffsetsInTheLog)
{
    QTemporaryDir logDir;
    const QString savedLog = logfile::path();
    // The log is redirected into a temporary directory for this test and restored before it is
    // read back.
    logfile::setPath(logDir.filePath(QStringLiteral("quorvane.log")));
    // UTF-8 across several reads of the file, with 25 stray bytes, some of them at the edges of
    // the reads and of the chunks (a stray lead byte last in a read waits for the next one).
    QByteArray bytes;
    QString expected;
    QList<qint64> offsets;
    for (int i = 0; i < 25; ++i) {
        // Runs alternate between 65,533 characters (odd i) and 40,000 + i (even i), so the stray
        // bytes drift across the read and chunk edges.
        const qsizetype run = i % 2 ? 65536 - 3 : 40000 + i;
        const QString piece = textOf(run, QStringLiteral("aé€\U0001F600"));
        bytes += piece.toUtf8();
        expected += piece;
        offsets.append(bytes.size());
        // Where i is a multiple of 3 (0, 3, …, 24, nine times), the stray part is F0 9F: a
        // four-byte lead with one continuation and then ASCII, so both bytes are stray and both
        // offsets are logged. That makes 25 + 9 = 34 offsets.
        bytes += i % 3 ? "\xE9" : "\xF0\x9F";
        expected += i % 3 ? QStringLiteral("é") : QStringLiteral("ðŸ");
        if (i % 3 == 0)
            offsets.append(bytes.size() - 1);
    }
    const QString path = file("stray.txt", bytes);
    for (qsizetype chunk : {kChunk, qsizetype(7777)}) {
        SCOPED_TRACE(chunk);
        EXPECT_EQ(readChunks(path, chunk).join(QString()), expected);
    }
    logfile::setPath(savedLog);

    QFile log(logDir.filePath(QStringLiteral("quorvane.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(log.readAll());
    QStringList first;
    for (qsizetype i = 0; i < 20; ++i)
        first.append(QString::number(offsets[i]));
    // With 34 offsets, the entry gives the count, the path, the first 20 offsets and then "and 14
    // more".
    const QString entry =
        QStringLiteral("Read as UTF-8 but for %1 byte(s) that are not, read as Windows-1252: %2\n"
                       "Their offsets in the file (from 0): %3, and %4 more")
            .arg(QString::number(offsets.size()), path, first.join(QStringLiteral(", ")),
                 QString::number(offsets.size() - 20));
    // The file is read twice, once with 65,536-character chunks and once with 7,777, and each
    // reading logs the same entry.
    EXPECT_EQ(written.count(entry), 2) << written.toStdString(); // once for each reading
}

// UTF-16 without a byte-order mark: recognised by the NUL byte in every other place, in either byte
// order, and read whole.
TEST_F(TextReaderTest, Utf16WithoutAMarkIsReadInItsByteOrder)
{
    const QString latin = QStringLiteral("Grüße, \U0001F600 — 1\r\n2 ‘quoted’ and ĀĠ.\r\n");
    const QString cyrillic = QStringLiteral("Съешь же ещё этих мягких французских булок, да выпей чаю.\n");
    const QString mostlyChinese = QStringLiteral("一二三四五六七 八九十\r\n");
    // "one character" is just the two bytes 00 61, and 'x' appended to "odd" leaves an odd byte
    // that becomes U+FFFD.
    const DecodingCase cases[] = {
        {"little-endian", utf16(latin, false), Encoding::Utf16LE, latin},
        {"big-endian", utf16(latin, true), Encoding::Utf16BE, latin},
        {"Cyrillic, little-endian", utf16(cyrillic, false), Encoding::Utf16LE, cyrillic},
        {"Cyrillic, big-endian", utf16(cyrillic, true), Encoding::Utf16BE, cyrillic},
        {"Chinese with spaces and line ends", utf16(mostlyChinese.repeated(4), false), Encoding::Utf16LE,
         mostlyChinese.repeated(4)},
        {"one character", utf16(QStringLiteral("a"), true), Encoding::Utf16BE, QStringLiteral("a")},
        {"an odd last byte", utf16(QStringLiteral("odd"), false) + "x", Encoding::Utf16LE,
         QStringLiteral("odd\uFFFD")},
    };
    for (const DecodingCase& c : cases)
        expectReadAs(c, file("utf16.txt", c.bytes));
}

TEST_F(TextReaderTest, LineEndsAndControlCharactersPassThrough)
{
    // The explicit length of 30 keeps the embedded NUL and everything after it in the file. All
    // the line ends and control bytes come back unchanged.
    const QByteArray bytes("one\r\ntwo\rthree\nfour\r\n\r\n\0five\x0C\t", 30);
    EXPECT_EQ(readChunks(file("lines.txt", bytes)), QStringList({QString::fromUtf8(bytes)}));
}

TEST_F(TextReaderTest, RequestedLengthsOutsideTheUsualRange)
{
    // Zero and negative lengths return nothing. The largest length returns all three characters
    // and ends the stream.
    const QString path = file("abc.txt", "abc");
    TextFileReader reader(path);
    EXPECT_EQ(reader.read(0), QString());
    EXPECT_EQ(reader.read(-5), QString());
    EXPECT_EQ(reader.read(std::numeric_limits<qsizetype>::max()), QStringLiteral("abc"));
    EXPECT_TRUE(reader.atEndOfStream());
}

TEST_F(TextReaderTest, FilesThatCannotBeReadFailAtOnce)
{
    // Each path either does not resolve (missing, under a missing folder, dangling, empty) or is
    // not a regular file. A link to the FIFO is refused like the FIFO itself.
    makeFolder(at("folder"));
    makeFifo(at("fifo"));
    makeSocket(at("sock"));
    makeLink(at("gone"), at("dangling"));
    makeLink(at("fifo"), at("fifolink"));
    const struct
    {
        QString path;
        Failure::Kind kind;
    } cases[] = {
        {at("missing.txt"), Failure::Kind::PathNotFound},
        {at("missing/x.txt"), Failure::Kind::PathNotFound},
        {at("dangling"), Failure::Kind::PathNotFound},
        {QString(), Failure::Kind::PathNotFound},
        {at("folder"), Failure::Kind::Other},
        {at("fifo"), Failure::Kind::Other},
        {at("fifolink"), Failure::Kind::Other},
        {at("sock"), Failure::Kind::Other},
        {QStringLiteral("/dev/zero"), Failure::Kind::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Opening a FIFO for reading would wait for a writer: run it aside, and release it if it waits.
        auto opening = std::async(std::launch::async, [&] {
            try {
                TextFileReader reader(c.path);
            } catch (const Failure& failure) {
                return std::optional<Failure>(failure);
            }
            return std::optional<Failure>();
        });
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "opening waited";
            ::close(::open(QFile::encodeName(at("fifo")).constData(), O_WRONLY | O_NONBLOCK));
        }
        const std::optional<Failure> failure = opening.get();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind(), c.kind);
        EXPECT_FALSE(failure->description().isEmpty());
    }
}

TEST_F(TextReaderTest, AReadErrorIsReportedOnceAndEndsTheStream)
{
    // The process's own memory file reads as an I/O error at offset 0: a real read failure.
    TextFileReader reader(QStringLiteral("/proc/self/mem"));
    try {
        reader.atEndOfStream();
        ADD_FAILURE() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.description(), QString::fromLocal8Bit(strerror(EIO)));
    }
    // After the one report, the stream counts as ended, and later calls neither throw nor return
    // text.
    EXPECT_TRUE(reader.atEndOfStream());
    EXPECT_EQ(reader.read(kChunk), QString());
}

TEST_F(TextReaderTest, AClosedStreamCannotBeRead)
{
    // Once closed, atEndOfStream, read and a second close each throw Failure.
    TextFileReader reader(file("a.txt", "a"));
    reader.close();
    EXPECT_THROW(reader.atEndOfStream(), Failure);
    EXPECT_THROW(reader.read(kChunk), Failure);
    EXPECT_THROW(reader.close(), Failure);
}

} // namespace
