#include "support/ScriptedDialogs.h"
#include "support/TestWindow.h"
#include "wordimport/TextFileReading.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quorvane;

namespace {
QList<qsizetype> codePointSizes(const QStringList& chunks)
{
    QList<qsizetype> sizes;
    for (const QString& chunk : chunks)
        sizes << chunk.toUcs4().size();
    return sizes;
}
} // namespace

TEST(readTextFileInChunks, ChunksHoldAtMost65536CharactersAndNeverSplitOne)
{
    QTemporaryDir dir;
    const struct
    {
        qsizetype characters;
        QList<qsizetype> chunks;
    } table[] = {
        {0, {0}},
        {65536, {65536}},
        {65537, {65536, 1}},
        {200000, {65536, 65536, 65536, 3392}},
    };
    for (const auto& row : table) {
        test::ScriptedDialogs dialogs;
        QByteArray bytes;
        for (qsizetype i = 0; i < row.characters; ++i)
            bytes.append(char('a' + i % 26));
        const QString path =
            test::writeFile(dir.filePath(QStringLiteral("f%1.txt").arg(row.characters)), bytes);
        const QStringList chunks = readTextFileInChunks(path, dialogs);
        EXPECT_EQ(codePointSizes(chunks), row.chunks) << row.characters;
        EXPECT_EQ(chunks.join(QString()).toLatin1(), bytes);
        EXPECT_TRUE(dialogs.shown().isEmpty());
    }

    // A character outside the BMP straddling the boundary stays whole in the second chunk.
    test::ScriptedDialogs dialogs;
    const QByteArray face = QByteArray("\xF0\x9F\x98\x80");
    const QString path =
        test::writeFile(dir.filePath(QStringLiteral("pair.txt")), QByteArray(65535, 'x') + face + face);
    const QStringList chunks = readTextFileInChunks(path, dialogs);
    EXPECT_EQ(codePointSizes(chunks), QList<qsizetype>({65536, 1}));
    EXPECT_EQ(chunks[1], QString::fromUtf8(face));
}

// A file that cannot be read: one report, at the step that met it, naming the file and the reason;
// nothing handed over, no report for the steps that would only fail for the same reason.
TEST(readTextFileInChunks, UnreadableFileIsReportedOnceNamingItAndGivesNothing)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    const struct
    {
        const char* name;
        QString path;
        int step;
        QString reason;
    } cases[] = {
        {"missing", dir.filePath(QStringLiteral("absent.txt")), 102, QStringLiteral("File not found")},
        {"folder", dir.path(), 104, QString::fromLocal8Bit(strerror(EISDIR))},
        {"fifo", fifo, 104, QStringLiteral("Not a regular file")},
        // The process's own memory file reads as an I/O error at its start: a real read failure.
        {"read error", QStringLiteral("/proc/self/mem"), 104, QString::fromLocal8Bit(strerror(EIO))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDialogs dialogs;
        ReadOutcome outcome = ReadOutcome::Read;
        EXPECT_EQ(readTextFileInChunks(c.path, dialogs, &outcome), QStringList());
        EXPECT_EQ(outcome, ReadOutcome::Unreadable);
        ASSERT_EQ(dialogs.shown().size(), 1);
        const auto line = test::parseReport(dialogs.shown().first().text);
        EXPECT_EQ(line.location, QStringLiteral("in Ombrelith2021/08/31.Main.ReadFileToStringFSO "));
        EXPECT_EQ(line.step, c.step);
        EXPECT_EQ(line.description, c.reason + QStringLiteral(": ") + c.path);
    }
}

// What is evidently not text is left alone without a word from the reader (the import says so, once
// for all such files); text with odd characters in it is still text.
TEST(readTextFileInChunks, FileThatIsEvidentlyNotTextGivesNothingAndNoReport)
{
    QTemporaryDir dir;
    QByteArray program;
    {
        QFile ls(QStringLiteral("/bin/ls"));
        ASSERT_TRUE(ls.open(QIODevice::ReadOnly));
        program = ls.readAll();
    }
    QByteArray noisy; // bytes of a compressed stream: no NUL, but control characters everywhere
    for (int i = 0; i < 3000; ++i)
        noisy.append(char(1 + (i * 37) % 255));
    const QByteArray text = QByteArray("plain text\r\n").repeated(6000);
    QByteArray utf16("\xFF\xFE", 2);
    QByteArray unmarkedLE;
    QByteArray unmarkedBE;
    for (char c : QByteArray("UTF-16 text has a zero byte in every other place\r\n")) {
        utf16.append(c).append('\0');
        unmarkedLE.append(c).append('\0');
        unmarkedBE.append('\0').append(c);
    }
    // Binary data with a NUL byte in every other place: small numbers of 16 bits each.
    QByteArray numbers;
    for (int i = 0; i < 3000; ++i)
        numbers.append(char(1 + i % 40)).append('\0');
    QByteArray picture;
    {
        QFile png(QStringLiteral(QUORVANE_RESOURCE_DIR "/icons/quorvane.png"));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        picture = png.readAll();
    }
    QByteArray scrambled; // like compressed data: every byte value, NUL bytes in both places
    quint32 state = 12345;
    for (int i = 0; i < 20000; ++i) {
        state = state * 1103515245u + 12345u;
        scrambled.append(char(state >> 24));
    }
    const struct
    {
        const char* name;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"program", program, false},
        {"NUL after text", QByteArray("looks like text") + QByteArray(1, '\0') + "more", false},
        {"control characters", noisy, false},
        {"UTF-16 with its mark, NUL unit",
         QByteArray("\xFF\xFE"
                    "a\0\0\0b\0",
                    8),
         false},
        {"NUL only after the first 64 KB", text.left(65536) + QByteArray(10, '\0'), true},
        {"empty", QByteArray(), true},
        {"UTF-16 with its mark", utf16, true},
        {"UTF-16 without a mark, little-endian", unmarkedLE.repeated(100), true},
        {"UTF-16 without a mark, big-endian", unmarkedBE.repeated(100), true},
        {"16-bit numbers", numbers, false},
        {"UTF-16 without a mark, then a NUL unit", unmarkedLE + QByteArray(2, '\0') + unmarkedLE, false},
        {"a picture", picture, false},
        {"scrambled bytes", scrambled, false},
        {"terminal colours and overstrike",
         QByteArray("\x1b[1mB\bBo\bold\x1b[0m\tand \f page\v\r\n").repeated(50), true},
        {"a stray control character in text", text.left(2000) + "\x01" + text.left(2000), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedDialogs dialogs;
        const QString path = test::writeFile(dir.filePath(QString::fromUtf8(c.name)), c.bytes);
        ReadOutcome outcome = ReadOutcome::Read;
        const QStringList chunks = readTextFileInChunks(path, dialogs, &outcome);
        EXPECT_EQ(outcome, c.text ? ReadOutcome::Read : ReadOutcome::NotText);
        EXPECT_EQ(chunks.isEmpty(), !c.text);
        EXPECT_TRUE(dialogs.shown().isEmpty());
    }
}

// The receiver learns how much of the file the chunks so far took, and hears from the reader while
// it checks a large file's encoding before the first chunk.
TEST(readTextFileInChunks, ChunksComeWithTheShareOfTheFileRead)
{
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    // Larger than what the first read takes in, so the encoding check reads on past it.
    const QString path =
        test::writeFile(dir.filePath(QStringLiteral("big.txt")), QByteArray(600000, 'a') + "\xC3\xA9");
    QList<double> shares;
    int checks = 0;
    const ReadOutcome outcome = readTextFileInChunks(path, dialogs,
                                                     ChunkReceiver{[&](const QString&, double share) {
                                                                       shares << share;
                                                                       return true;
                                                                   },
                                                                   [&] { ++checks; }});
    EXPECT_EQ(outcome, ReadOutcome::Read);
    ASSERT_EQ(shares.size(), 10);
    for (qsizetype i = 1; i < shares.size(); ++i)
        EXPECT_LT(shares[i - 1], shares[i]);
    EXPECT_NEAR(shares[0], 65536.0 / 600002, 1e-9);
    EXPECT_DOUBLE_EQ(shares.last(), 1.0);
    EXPECT_GT(checks, 0);

    // A receiver that stops after the first chunk gets no more.
    shares.clear();
    readTextFileInChunks(path, dialogs,
                         ChunkReceiver{[&](const QString&, double share) {
                                           shares << share;
                                           return false;
                                       },
                                       {}});
    EXPECT_EQ(shares.size(), 1);
    EXPECT_TRUE(dialogs.shown().isEmpty());
}
