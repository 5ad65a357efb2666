#include "platform/MountNames.h"

#include <QByteArray>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace quorvane::fs {

namespace {

// A field of the table, with its octal escapes ("\040" for a space, "\012" for a newline...) undone.
std::string unescaped(QByteArrayView field)
{
    std::string text;
    text.reserve(std::size_t(field.size()));
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field[i];
        if (c == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' &&
            field[i + 2] >= '0' && field[i + 2] <= '7' && field[i + 3] >= '0' && field[i + 3] <= '7') {
            text.push_back(
                char(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) | (field[i + 3] - '0')));
            i += 3;
        } else {
            text.push_back(c);
        }
    }
    return text;
}

// Reads the whole table from the start; false when it cannot be read.
bool readTable(int fd, QByteArray* table)
{
    if (::lseek(fd, 0, SEEK_SET) != 0)
        return false;
    table->clear();
    char chunk[16384];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (got == 0)
            return true;
        table->append(chunk, qsizetype(got));
    }
}

} // namespace

MountNames MountNames::fromMountInfo(QByteArrayView table)
{
    MountNames names;
    names.m_known = true;
    qsizetype at = 0;
    while (at < table.size()) {
        qsizetype end = table.indexOf('\n', at);
        if (end < 0)
            end = table.size();
        const QByteArrayView line = table.sliced(at, end - at);
        at = end + 1;
        // Fields: mount id, parent id, device, root, mount point, ...
        qsizetype start = 0;
        QByteArrayView mountPoint;
        for (int field = 0; field < 5; ++field) {
            const qsizetype space = line.indexOf(' ', start);
            const qsizetype stop = space < 0 ? line.size() : space;
            if (field == 4)
                mountPoint = line.sliced(start, stop - start);
            if (space < 0)
                break;
            start = space + 1;
        }
        const std::string path = unescaped(mountPoint);
        const std::size_t slash = path.rfind('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        if (!name.empty())
            names.m_names.push_back(name);
    }
    std::sort(names.m_names.begin(), names.m_names.end());
    names.m_names.erase(std::unique(names.m_names.begin(), names.m_names.end()), names.m_names.end());
    return names;
}

MountNames MountNames::unknown()
{
    return MountNames();
}

bool MountNames::mayBeMountPoint(const char* name) const
{
    if (!m_known)
        return true;
    const std::string_view wanted(name);
    const auto found = std::lower_bound(m_names.begin(), m_names.end(), wanted,
                                        [](const std::string& a, std::string_view b) { return a < b; });
    return found != m_names.end() && *found == wanted;
}

std::shared_ptr<const MountNames> MountNames::current()
{
    // The table stays open: the system marks it (POLLPRI) whenever a mount or unmount changed it since
    // it was last asked, so most calls cost one poll.
    static std::mutex mutex;
    static int fd = -1;
    static pid_t openedBy = 0;
    static std::shared_ptr<const MountNames> names;
    const std::lock_guard<std::mutex> lock(mutex);
    // A child process may have a mount table of its own: it reads its own.
    if (fd >= 0 && openedBy != ::getpid()) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0) {
        openedBy = ::getpid();
        fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        names.reset();
        if (fd < 0)
            return std::make_shared<const MountNames>(unknown());
    }
    pollfd changed{fd, POLLPRI, 0};
    const bool stale = !names || (::poll(&changed, 1, 0) != 0 && (changed.revents & (POLLPRI | POLLERR)));
    if (stale) {
        QByteArray table;
        if (readTable(fd, &table)) {
            names = std::make_shared<const MountNames>(fromMountInfo(table));
        } else {
            ::close(fd);
            fd = -1;
            names.reset();
            return std::make_shared<const MountNames>(unknown());
        }
    }
    return names;
}

} // namespace quorvane::fs
