#include "platform/TextStream.h"

#include "platform/LogFile.h"
#include "platform/NativePath.h"
#include "platform/TextDecoding.h"

#include <QStringList>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane {

namespace {

constexpr qsizetype kBufferSize = 256 * 1024;

Failure notARegularFile(mode_t mode)
{
    if (S_ISDIR(mode))
        return Failure::fromErrno(EISDIR);
    return Failure(QStringLiteral("Not a regular file"));
}

ssize_t readRetrying(int fd, void* into, size_t size)
{
    ssize_t n;
    do
        n = ::read(fd, into, size);
    while (n < 0 && errno == EINTR);
    return n;
}

ssize_t preadRetrying(int fd, void* into, size_t size, off_t at)
{
    ssize_t n;
    do
        n = ::pread(fd, into, size, at);
    while (n < 0 && errno == EINTR);
    return n;
}

} // namespace

TextFileReader::TextFileReader(const QString& path) : m_path(path)
{
    QByteArray native;
    if (!fs::toNativePath(path, &native))
        throw Failure::fromErrno(ENOENT);
    // Only regular files are opened: a FIFO would wait for a writer, a device could do anything.
    struct stat st;
    if (::stat(native.constData(), &st) != 0)
        throw Failure::fromErrno(errno);
    if (!S_ISREG(st.st_mode))
        throw notARegularFile(st.st_mode);
    // O_NONBLOCK in case the path was swapped for a FIFO since: the open still cannot wait.
    m_fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (m_fd < 0)
        throw Failure::fromErrno(errno);
    struct stat opened;
    const bool statted = ::fstat(m_fd, &opened) == 0;
    const int error = errno;
    if (!statted || !S_ISREG(opened.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        throw statted ? notARegularFile(opened.st_mode) : Failure::fromErrno(error);
    }
    m_size = qint64(opened.st_size);
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    m_buffer.resize(kBufferSize);
}

TextFileReader::~TextFileReader()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void TextFileReader::close()
{
    ensureOpen();
    ::close(m_fd);
    m_fd = -1;
    m_buffer = QByteArray();
    m_begin = m_end = 0;
}

void TextFileReader::ensureOpen() const
{
    if (m_fd < 0)
        throw Failure::fromErrno(EBADF);
}

void TextFileReader::compact()
{
    if (m_begin == 0)
        return;
    std::memmove(m_buffer.data(), m_buffer.constData() + m_begin, size_t(available()));
    m_end -= m_begin;
    m_begin = 0;
}

// Reads more of the file behind what the buffer holds; false when nothing more came (the end).
bool TextFileReader::fill()
{
    if (m_eof)
        return false;
    compact();
    const ssize_t n = readRetrying(m_fd, m_buffer.data() + m_end, size_t(m_buffer.size() - m_end));
    if (n < 0) {
        const int error = errno;
        m_failed = true;
        throw Failure::fromErrno(error);
    }
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_end += n;
    m_filePosition += n;
    return true;
}

void TextFileReader::decideEncoding()
{
    // The start of the file, as much as the not-text check looks at.
    while (available() < text::kTextCheckBytes && fill()) {
    }
    const auto* head = reinterpret_cast<const uchar*>(m_buffer.constData()) + m_begin;
    const qsizetype size = available();
    if (size >= 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
        m_encoding = Encoding::Utf8;
        m_begin += 3;
        return;
    }
    if (size >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
        m_encoding = Encoding::Utf16LE;
        m_begin += 2;
        return;
    }
    if (size >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
        m_encoding = Encoding::Utf16BE;
        m_begin += 2;
        return;
    }
    switch (text::unmarkedUtf16(head, size)) {
    case text::Utf16Order::LittleEndian:
        m_encoding = Encoding::Utf16LE;
        return;
    case text::Utf16Order::BigEndian:
        m_encoding = Encoding::Utf16BE;
        return;
    case text::Utf16Order::None:
        break;
    }
    m_encoding = surveyedEncoding();
}

// No mark: the whole file is surveyed for UTF-8. The survey reads the rest of the file into a
// scratch buffer with pread, so what the buffer holds and the read position stay put.
TextFileReader::Encoding TextFileReader::surveyedEncoding()
{
    text::Utf8Survey survey;
    survey.feed(reinterpret_cast<const uchar*>(m_buffer.constData()) + m_begin, available());
    if (!m_eof) {
        QByteArray scratch(kBufferSize, Qt::Uninitialized);
        off_t at = off_t(m_end);
        for (;;) {
            const ssize_t n = preadRetrying(m_fd, scratch.data(), size_t(scratch.size()), at);
            if (n < 0) {
                const int error = errno;
                m_failed = true;
                throw Failure::fromErrno(error);
            }
            if (n == 0)
                break;
            survey.feed(reinterpret_cast<const uchar*>(scratch.constData()), n);
            at += n;
            if (m_whileChecking)
                m_whileChecking();
        }
    }
    survey.finish();
    switch (survey.verdict()) {
    case text::Utf8Survey::Verdict::Utf8:
        return Encoding::Utf8;
    case text::Utf8Survey::Verdict::Utf8WithStrayBytes:
        logStrayBytes(survey);
        return Encoding::Utf8WithWindows1252Bytes;
    case text::Utf8Survey::Verdict::Windows1252:
        break;
    }
    return Encoding::Windows1252;
}

void TextFileReader::logStrayBytes(const text::Utf8Survey& survey) const
{
    QStringList offsets;
    for (qint64 offset : survey.firstStrayOffsets())
        offsets.append(QString::number(offset));
    const qint64 more = survey.strayBytes() - survey.firstStrayOffsets().size();
    if (more > 0)
        offsets.append(QStringLiteral("and %1 more").arg(more));
    logfile::append(
        QStringLiteral("Read as UTF-8 but for %1 byte(s) that are not, read as Windows-1252: %2\n"
                       "Their offsets in the file (from 0): %3")
            .arg(QString::number(survey.strayBytes()), m_path, offsets.join(QStringLiteral(", "))));
}

bool TextFileReader::evidentlyNotText()
{
    ensureOpen();
    QByteArray head(text::kTextCheckBytes, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < head.size()) {
        const ssize_t n = preadRetrying(m_fd, head.data() + got, size_t(head.size() - got), off_t(got));
        if (n < 0)
            throw Failure::fromErrno(errno);
        if (n == 0)
            break;
        got += n;
    }
    return text::evidentlyNotText(reinterpret_cast<const uchar*>(head.constData()), got);
}

bool TextFileReader::atEndOfStream()
{
    ensureOpen();
    if (m_failed)
        return true;
    if (m_encoding == Encoding::Undecided)
        decideEncoding();
    return available() == 0 && !fill();
}

QString TextFileReader::read(qsizetype maxCodePoints)
{
    ensureOpen();
    if (m_failed || maxCodePoints <= 0)
        return QString();
    if (m_encoding == Encoding::Undecided)
        decideEncoding();
    return decodeChunk(maxCodePoints);
}

QString TextFileReader::decodeChunk(qsizetype maxCodePoints)
{
    // The text grows as needed: room for one unit per character first (most text), more when
    // characters outside the Basic Multilingual Plane take two.
    QString result;
    result.resize(qMin<qsizetype>(maxCodePoints, 1 << 20) + 1);
    qsizetype length = 0;
    qsizetype budget = maxCodePoints;
    bool needInput = available() == 0;
    while (budget > 0) {
        if (needInput) {
            fill();
            if (available() == 0)
                break;
            needInput = false;
        }
        qsizetype room = result.size() - length;
        if (room < 2) {
            result.resize(length + qBound<qsizetype>(2, 2 * budget, qMax<qsizetype>(length, 1 << 16)));
            room = result.size() - length;
        }
        const qsizetype step = qMin(budget, qMax<qsizetype>(room / 2, 1));
        const auto* in = reinterpret_cast<const uchar*>(m_buffer.constData()) + m_begin;
        auto* out = reinterpret_cast<char16_t*>(result.data()) + length;
        text::DecodeStep done;
        switch (m_encoding) {
        case Encoding::Utf8:
        case Encoding::Utf8WithWindows1252Bytes:
            done = text::decodeUtf8(in, available(), m_eof, out, step,
                                    m_encoding == Encoding::Utf8WithWindows1252Bytes
                                        ? text::StrayBytes::Windows1252
                                        : text::StrayBytes::Replaced);
            break;
        case Encoding::Utf16LE:
        case Encoding::Utf16BE:
            done = text::decodeUtf16(in, available(), m_encoding == Encoding::Utf16BE, m_eof, out, step);
            break;
        case Encoding::Windows1252:
        case Encoding::Undecided:
            done = text::decodeWindows1252(in, available(), out, step);
            break;
        }
        m_begin += done.consumed;
        length += done.written;
        budget -= done.codePoints;
        if (done.codePoints < step) {
            // The decoder ran out of input, or stopped before a character that is only partly there.
            if (m_eof && available() == 0)
                break;
            needInput = true;
        }
    }
    result.resize(length);
    return result;
}

} // namespace quorvane
