// Speed and memory of the text file reader.
//
// Writes a ~200 MB UTF-8 text (mostly ASCII, some accented letters and other characters) and the
// same text in Windows-1252 into a temporary folder, then times, in one run:
//   - reading the file with plain read() into a buffer (the cost of the reading alone),
//   - the same plus QString::fromUtf8 on each block (Qt's own decoder: the reference),
//   - the reader, in chunks of 65,536 characters, on the UTF-8 and on the Windows-1252 file.
// Then the peak memory growth of reading a 1 MB file and a large one, each in a fresh process.
// Prints "name: value" lines; the ratio of the reader against the reference comes last.
//
// Usage: bench_reader [--gb]   (--gb makes the large file 1 GB; it is 128 MB without it)

#include "platform/TextStream.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using quorvane::TextFileReader;

namespace {

constexpr qsizetype kChunk = 65536;
constexpr qsizetype kMiB = 1024 * 1024;

// About one MiB of text: lines of words, one word in twenty with a letter outside ASCII.
QString textBlock()
{
    const char16_t* plain[] = {u"lorem", u"ipsum", u"dolor",  u"sit",    u"amet", u"consectetur",
                               u"text",  u"the",   u"import", u"window", u"list", u"folder"};
    const char16_t* accented[] = {u"café", u"naïve", u"Grüße", u"señor", u"über", u"façade", u"50 €"};
    QString block;
    block.reserve(kMiB + 100);
    quint32 state = 12345;
    int column = 0;
    while (block.size() < kMiB - 100) {
        state = state * 1103515245u + 12345u;
        const quint32 pick = (state >> 16) % 240;
        const char16_t* word = pick < 7 ? accented[pick] : plain[pick % 12];
        block += QString::fromUtf16(word);
        column += int(std::char_traits<char16_t>::length(word)) + 1;
        if (column > 70) {
            block += QStringLiteral("\r\n");
            column = 0;
        } else {
            block += u' ';
        }
    }
    block += QStringLiteral("\r\n");
    return block;
}

void writeRepeated(const QString& path, const QByteArray& block, qsizetype totalBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    for (qsizetype written = 0; written < totalBytes; written += block.size())
        file.write(block);
}

double mbPerSecond(qint64 bytes, qint64 nanoseconds)
{
    return double(bytes) / double(kMiB) / (double(nanoseconds) / 1e9);
}

// The fastest of three runs, in nanoseconds.
template <typename Run> qint64 best(Run run)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = qMin(fastest, timer.nsecsElapsed());
    }
    return fastest;
}

volatile qsizetype g_sink = 0;

void readPlain(const QString& path, bool decode)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    QByteArray buffer(kMiB, Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer.data(), size_t(buffer.size()));
        if (n <= 0)
            break;
        total += decode ? QString::fromUtf8(buffer.constData(), n).size() : n;
    }
    ::close(fd);
    g_sink = total;
}

qsizetype readWithReader(const QString& path)
{
    TextFileReader reader(path);
    qsizetype total = 0;
    while (!reader.atEndOfStream())
        total += reader.read(kChunk).size();
    reader.close();
    g_sink = total;
    return total;
}

qint64 statusField(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The growth of the peak resident memory while reading the file, in kB, measured in a child
// process whose peak is reset first.
qint64 peakGrowthKb(const QString& path)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"); // resets the peak to the current size
        clear.close();
        const qint64 before = statusField("VmRSS");
        readWithReader(path);
        const qint64 growth = statusField("VmHWM") - before;
        (void)!::write(pipeFds[1], &growth, sizeof growth);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    qint64 growth = -1;
    (void)!::read(pipeFds[0], &growth, sizeof growth);
    ::close(pipeFds[0]);
    ::waitpid(child, nullptr, 0);
    return growth;
}

} // namespace

int main(int argc, char** argv)
{
    const bool fullGigabyte = argc > 1 && std::strcmp(argv[1], "--gb") == 0;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString block = textBlock();
    const QByteArray utf8Block = block.toUtf8();
    const QByteArray cp1252Block =
        block.toLatin1().replace('?', '\x80'); // the text holds no "?"; "€" is 0x80
    const QString utf8Path = dir.filePath(QStringLiteral("utf8.txt"));
    const QString cp1252Path = dir.filePath(QStringLiteral("cp1252.txt"));
    writeRepeated(utf8Path, utf8Block, 200 * kMiB);
    writeRepeated(cp1252Path, cp1252Block, 200 * kMiB);
    const qint64 utf8Bytes = QFile(utf8Path).size();
    const qint64 cp1252Bytes = QFile(cp1252Path).size();

    // Warm the page cache so every run reads from memory.
    readPlain(utf8Path, false);
    readPlain(cp1252Path, false);

    const qint64 plainRead = best([&] { readPlain(utf8Path, false); });
    const qint64 qtDecode = best([&] { readPlain(utf8Path, true); });
    const qint64 readerUtf8 = best([&] { readWithReader(utf8Path); });
    const qint64 reader1252 = best([&] { readWithReader(cp1252Path); });

    std::printf("file_utf8_MB: %.1f\n", double(utf8Bytes) / kMiB);
    std::printf("file_cp1252_MB: %.1f\n", double(cp1252Bytes) / kMiB);
    std::printf("plain_read_MBps: %.0f\n", mbPerSecond(utf8Bytes, plainRead));
    std::printf("reference_read_plus_qt_fromUtf8_MBps: %.0f\n", mbPerSecond(utf8Bytes, qtDecode));
    std::printf("reader_utf8_MBps: %.0f\n", mbPerSecond(utf8Bytes, readerUtf8));
    std::printf("reader_cp1252_MBps: %.0f\n", mbPerSecond(cp1252Bytes, reader1252));
    QFile::remove(cp1252Path);

    // Memory: a 1 MB file against a large one.
    const qsizetype largeMb = fullGigabyte ? 1024 : 128;
    const QString smallPath = dir.filePath(QStringLiteral("small.txt"));
    const QString largePath = dir.filePath(QStringLiteral("large.txt"));
    writeRepeated(smallPath, utf8Block, 1 * kMiB);
    writeRepeated(largePath, utf8Block, largeMb * kMiB);
    const qint64 smallGrowth = peakGrowthKb(smallPath);
    const qint64 largeGrowth = peakGrowthKb(largePath);
    std::printf("peak_rss_growth_1MB_file_kB: %lld\n", static_cast<long long>(smallGrowth));
    std::printf("peak_rss_growth_%lldMB_file_kB: %lld\n", static_cast<long long>(largeMb),
                static_cast<long long>(largeGrowth));
    std::printf("peak_rss_difference_kB: %lld\n", static_cast<long long>(largeGrowth - smallGrowth));

    std::printf("ratio_reader_utf8_vs_qt_fromUtf8: %.2f\n", double(qtDecode) / double(readerUtf8));
    return 0;
}
