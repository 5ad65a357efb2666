#include "support/ScriptedDialogs.h"
#include "support/TestWindow.h"
#include "wordimport/TextFileReading.h"

#include <QTemporaryDir>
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

TEST(ReadFileToStringFSO, ChunksHoldAtMost65536CharactersAndNeverSplitOne)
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
        const QStringList chunks = ReadFileToStringFSO(path, dialogs);
        EXPECT_EQ(codePointSizes(chunks), row.chunks) << row.characters;
        EXPECT_EQ(chunks.join(QString()).toLatin1(), bytes);
        EXPECT_TRUE(dialogs.shown().isEmpty());
    }

    // A character outside the BMP straddling the boundary stays whole in the second chunk.
    test::ScriptedDialogs dialogs;
    const QByteArray face = QByteArray("\xF0\x9F\x98\x80");
    const QString path =
        test::writeFile(dir.filePath(QStringLiteral("pair.txt")), QByteArray(65535, 'x') + face + face);
    const QStringList chunks = ReadFileToStringFSO(path, dialogs);
    EXPECT_EQ(codePointSizes(chunks), QList<qsizetype>({65536, 1}));
    EXPECT_EQ(chunks[1], QString::fromUtf8(face));
}

TEST(ReadFileToStringFSO, MissingFileIsReportedAtEachStepThatNeedsItThenGivesOneEmptyChunk)
{
    QTemporaryDir dir;
    test::ScriptedDialogs dialogs;
    const QStringList chunks = ReadFileToStringFSO(dir.filePath(QStringLiteral("absent.txt")), dialogs);
    EXPECT_EQ(chunks, QStringList({QString()}));
    QList<int> steps;
    for (const auto& report : dialogs.errorReports()) {
        const auto line = test::parseReport(report.text);
        EXPECT_EQ(line.location, QStringLiteral("in Ombrelith2021/08/31.Main.ReadFileToStringFSO "));
        steps << line.step;
    }
    EXPECT_EQ(steps, QList<int>({102, 104, 108, 122}));
}

TEST(ReadFileToStringFSO, FolderAndFifoAreReportedWithoutBlocking)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(mkfifo(fifo.toUtf8().constData(), 0600), 0);
    for (const QString& path : {dir.path(), fifo}) {
        test::ScriptedDialogs dialogs;
        EXPECT_EQ(ReadFileToStringFSO(path, dialogs), QStringList({QString()}));
        EXPECT_FALSE(dialogs.errorReports().isEmpty());
    }
}
