#include "cli/OutputFile.h"

#include "platform/Failure.h"
#include "platform/NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quorvane::cli {

namespace {

QString systemError(int error)
{
    return Failure::fromErrno(error).description();
}

// The permission bits a new file gets from this process: 0666 less the umask.
mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(0666 & ~mask);
            }
        }
    }
    return 0644;
}

// The file the document is stored into first, beside its place: ".NAME.XXXXXX".
constexpr char kTemporaryPrefix[] = ".";
constexpr char kTemporarySuffix[] = ".XXXXXX";
constexpr qsizetype kTemporaryExtraBytes = sizeof kTemporaryPrefix - 1 + sizeof kTemporarySuffix - 1;

// The output's name as it goes into the temporary name: readable (UTF-8), since the office is handed
// that name, and an office takes file names as UTF-8. The rename gives the document its own bytes.
QByteArray temporaryNamePart(const QString& name)
{
    return fs::readablePath(name).toUtf8();
}

// The file being stored into, as the system names it, for a signal handler: written only while
// g_temporaryHeld is false.
char g_temporary[PATH_MAX];
std::atomic<bool> g_temporaryHeld{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void holdTemporary(const QByteArray& native) noexcept
{
    g_temporaryHeld.store(false);
    if (native.size() >= qsizetype(sizeof g_temporary))
        return;
    std::memcpy(g_temporary, native.constData(), std::size_t(native.size()) + 1);
    g_temporaryHeld.store(true);
}

} // namespace

OutputFile::OutputFile(QString path, const OutputFormat* format, bool replace)
    : m_path(std::move(path)), m_format(format), m_replace(replace)
{
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_format(other.m_format), m_replace(other.m_replace),
      m_temporary(std::exchange(other.m_temporary, QString()))
{
}

OutputFile::~OutputFile()
{
    discard();
}

std::optional<OutputFile> OutputFile::check(const QString& path, bool replace, QString* refusal)
{
    // Made absolute by the program's own rule: Qt's would lose a name's bytes that are not UTF-8.
    const QString absolute = fs::absolutePath(path);
    const QString folderPath = fs::folderOf(absolute);
    const QFileInfo info(path);
    const OutputFormat* format = formatForFile(info.fileName());
    if (!format) {
        *refusal = QStringLiteral("%1: cannot tell which kind of document to store (the name must end in "
                                  "one of %2)")
                       .arg(path, knownExtensions().join(QStringLiteral(", ")));
        return std::nullopt;
    }
    // The name the document is first stored under must fit the system's limit on a name too (it is
    // no shorter than the name itself).
    const qsizetype nameBytes = temporaryNamePart(info.fileName()).size();
    if (nameBytes + kTemporaryExtraBytes > NAME_MAX) {
        *refusal = QStringLiteral("%1: the name is too long (at most %2 bytes here)")
                       .arg(path, QString::number(NAME_MAX - kTemporaryExtraBytes));
        return std::nullopt;
    }
    const QByteArray native = fs::encodePath(absolute);
    const QByteArray folder = fs::encodePath(folderPath);
    struct stat st;
    const int folderError = ::stat(folder.constData(), &st) != 0             ? errno
                            : !S_ISDIR(st.st_mode)                           ? ENOTDIR
                            : ::access(folder.constData(), W_OK | X_OK) != 0 ? errno
                                                                             : 0;
    if (folderError != 0) {
        *refusal = QStringLiteral("%1: cannot store there: %2").arg(folderPath, systemError(folderError));
        return std::nullopt;
    }
    if (::lstat(native.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            *refusal = QStringLiteral("%1: is a folder").arg(path);
            return std::nullopt;
        }
        if (!replace) {
            *refusal = QStringLiteral("%1: already exists (--force replaces it)").arg(path);
            return std::nullopt;
        }
    }
    OutputFile file(absolute, format, replace);
    try {
        file.prepareTemporary();
    } catch (const Failure& failure) {
        *refusal = failure.description();
        return std::nullopt;
    }
    return file;
}

QString OutputFile::prepareTemporary()
{
    discard();
    const QString folder = fs::folderOf(m_path);
    QByteArray pattern = fs::encodePath(folder) + '/' + kTemporaryPrefix +
                         temporaryNamePart(fs::lastName(m_path)) + kTemporarySuffix;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw Failure(QStringLiteral("%1: cannot store there: %2").arg(folder, systemError(errno)));
    ::close(fd);
    holdTemporary(pattern);
    m_temporary = fs::decodePath(pattern);
    return m_temporary;
}

void OutputFile::publish()
{
    if (m_temporary.isEmpty())
        throw Failure(QStringLiteral("Nothing has been stored yet."));
    const QByteArray from = fs::encodePath(m_temporary);
    const QByteArray to = fs::encodePath(m_path);
    mode_t mode = newFileMode();
    struct stat existing;
    if (m_replace && ::stat(to.constData(), &existing) == 0 && S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;
    if (::chmod(from.constData(), mode) != 0)
        throw Failure(QStringLiteral("%1: %2").arg(m_temporary, systemError(errno)));

    if (m_replace) {
        if (::rename(from.constData(), to.constData()) != 0)
            throw Failure(QStringLiteral("%1: %2").arg(m_path, systemError(errno)));
    } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system that cannot rename without replacing: a second name, then the first goes.
            error = ::link(from.constData(), to.constData()) == 0 ? 0 : errno;
            if (error == 0)
                ::unlink(from.constData());
        }
        if (error == EEXIST)
            throw Failure(
                QStringLiteral("%1: appeared while the document was made; it was left as it is").arg(m_path));
        if (error != 0)
            throw Failure(QStringLiteral("%1: %2").arg(m_path, systemError(error)));
    }
    g_temporaryHeld.store(false);
    m_temporary.clear();
}

void OutputFile::discard() noexcept
{
    // A file moved from holds none, and must not let go of the one its successor holds.
    if (m_temporary.isEmpty())
        return;
    g_temporaryHeld.store(false);
    ::unlink(fs::encodePath(m_temporary).constData());
    m_temporary.clear();
}

void OutputFile::removeTemporaryOnSignal() noexcept
{
    if (g_temporaryHeld.exchange(false))
        ::unlink(g_temporary);
}

} // namespace quorvane::cli
