/*
 * Reports a command-line run on a stdio stream. Failures become "quorvane: ..." lines, and on a
 * terminal a progress line is redrawn in place with a carriage return and an erase-to-end-of-line
 * sequence. Each ordinary line first erases the progress line, so the two never share a row. The
 * number of the stream showing progress is kept in a lock-free atomic, so that writeOnSignal,
 * running in a signal handler, can end that line and then write its own with plain write calls.
 */
#include "cli/ExportReport.h"

#include "platform/NativePath.h"
#include "wordimport/ImportRun.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quorvane::cli {

namespace {
constexpr int kBarWidth = 24;
// The stream a progress line is shown on, as the system numbers it; -1 while none is shown.
std::atomic<int> g_progressShownOn{-1};
static_assert(std::atomic<int>::is_always_lock_free);

// The progress line is redrawn at most this often (a terminal that scrolls a line per file would
// slow a large run down).
constexpr qint64 kRedrawMilliseconds = 50;
} // namespace

ConsoleReport::ConsoleReport(std::FILE* stream, bool terminal, int columns)
    : m_stream(stream), m_terminal(terminal), m_columns(columns)
{
}

ConsoleReport ConsoleReport::forStandardError()
{
    const bool terminal = ::isatty(STDERR_FILENO) == 1;
    int columns = 80;
    struct winsize size;
    if (terminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        columns = size.ws_col;
    return ConsoleReport(stderr, terminal, columns);
}

QString ConsoleReport::progressLine(int done, int count, const QString& text, int columns)
{
    // The bar counts done files clamped to 0..count, in 64-bit to avoid overflow; for example, 3
    // of 8 gives 3*24/8 = 9 '#' and 15 '-'. A count of 0 gives an empty bar.
    const int filled = count > 0 ? int(qint64(qBound(0, done, count)) * kBarWidth / count) : 0;
    QString line = QLatin1Char('[') + QString(filled, QLatin1Char('#')) +
                   QString(kBarWidth - filled, QLatin1Char('-')) + QStringLiteral("] ") + text;
    // One column is kept free so that the cursor never wraps onto a new row; a width of 0 or less
    // leaves no room at all.
    const int room = qMax(columns - 1, 0);
    if (line.size() > room) {
        line.truncate(room);
        // A cut between a surrogate pair would leave half a character, so its high half is dropped
        // too.
        if (room > 0 && line.back().isHighSurrogate())
            line.chop(1);
    }
    return line;
}

void ConsoleReport::drawProgress(const QString& line)
{
    std::fputs("\r", m_stream);
    std::fputs(fs::readablePath(line).toUtf8().constData(), m_stream);
    std::fputs("\033[K", m_stream);
    std::fflush(m_stream);
    m_progressShown = true;
    g_progressShownOn.store(::fileno(m_stream));
    m_sinceDrawn.start();
}

void ConsoleReport::clearProgress()
{
    if (!m_progressShown)
        return;
    std::fputs("\r\033[K", m_stream);
    m_progressShown = false;
    g_progressShownOn.store(-1);
}

void ConsoleReport::writeOnSignal(const char* line) noexcept
{
    // Taking the stream and leaving -1 in one step means a second signal writes to standard error
    // without ending the line again.
    const int shownOn = g_progressShownOn.exchange(-1);
    const auto write = [](int fd, const char* text) {
        for (std::size_t left = std::strlen(text); left > 0;) {
            const ssize_t written = ::write(fd, text, left);
            // An interrupted write is retried; a zero write or any other error gives up, since a
            // handler has no way to report it.
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            text += written;
            left -= std::size_t(written);
        }
    };
    if (shownOn >= 0)
        write(shownOn, "\n");
    write(shownOn >= 0 ? shownOn : STDERR_FILENO, line);
}

void ConsoleReport::writeLine(const QString& text)
{
    clearProgress();
    std::fputs(("quorvane: " + fs::readablePath(text) + u'\n').toUtf8().constData(), m_stream);
    std::fflush(m_stream);
}

void ConsoleReport::stage(const QString& text, int done, int count)
{
    if (m_terminal)
        drawProgress(progressLine(done, count, text, m_columns));
}

void ConsoleReport::fileStarted(int position, int count, const QString& path)
{
    if (!m_terminal)
        return;
    // Redrawn for the first and last file, after a failure line, and otherwise now and then.
    if (m_progressShown && position != 1 && position != count && m_sinceDrawn.isValid() &&
        m_sinceDrawn.elapsed() < kRedrawMilliseconds)
        return;
    // The bar shows the files finished before this one, hence position - 1.
    drawProgress(progressLine(
        position - 1, count,
        QStringLiteral("file %1 of %2: %3").arg(position).arg(count).arg(fileNameFromPath(path)), m_columns));
}

void ConsoleReport::fileFailed(const QString& path, const QString& reason)
{
    writeLine(path + QStringLiteral(": ") + reason);
}

void ConsoleReport::problem(const QString& text)
{
    writeLine(text);
}

void ConsoleReport::stored(const QString& path, int typed, int failed)
{
    // On a stream that is not a terminal, a success prints nothing; only failures are written.
    if (!m_terminal)
        return;
    QString text =
        QStringLiteral("stored %1 (%2 %3")
            .arg(path, QString::number(typed), typed == 1 ? QStringLiteral("file") : QStringLiteral("files"));
    if (failed > 0)
        text += QStringLiteral("; %1 could not be read").arg(failed);
    writeLine(text + u')');
}

} // namespace quorvane::cli
